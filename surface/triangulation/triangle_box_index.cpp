#include "surface/triangulation/triangle_box_index.h"

#include <algorithm>
#include <cmath>

namespace qorven {

namespace {

// A little more than the rounding of the boxes' own edges.
constexpr double slack = 1e-9;

// A changed triangle whose box meets more cells than this goes to the list that every
// search examines.
constexpr std::int64_t wideCells = 64;

}  // namespace

TriangleBoxIndex::TriangleBoxIndex(const WorkTriangleTable& triangles, std::int32_t count,
                                   const VertexTable& vertices)
    : triangles_(triangles), vertices_(vertices) {
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (std::int32_t slot = 1; slot <= count; ++slot) {
    const Box b = boxOf(slot);
    minX = std::min(minX, b.minX), minY = std::min(minY, b.minY);
    maxX = std::max(maxX, b.maxX), maxY = std::max(maxY, b.maxY);
  }
  const double side = std::max(maxX - minX, maxY - minY);
  const double cells = std::max(1.0, std::sqrt(static_cast<double>(count) / 2));
  cell_ = side > 0 && std::isfinite(side) ? side / cells : 1;
  minX_ = std::isfinite(minX) ? minX : 0;
  minY_ = std::isfinite(minY) ? minY : 0;
  columns_ = std::isfinite(side) ? static_cast<std::int64_t>((maxX - minX_) / cell_) + 1 : 1;
  rows_ = std::isfinite(side) ? static_cast<std::int64_t>((maxY - minY_) / cell_) + 1 : 1;
  columns_ = std::max<std::int64_t>(columns_, 1);
  rows_ = std::max<std::int64_t>(rows_, 1);
  seen_.assign(triangles.size(), 0);
  // Count each cell's positions, then place them.
  starts_.assign(static_cast<std::size_t>(columns_ * rows_) + 1, 0);
  for (std::int32_t slot = 1; slot <= count; ++slot) {
    forCells(boxOf(slot), [this](std::int64_t cell) { ++starts_[static_cast<std::size_t>(cell) + 1]; });
  }
  for (std::size_t c = 1; c < starts_.size(); ++c) starts_[c] += starts_[c - 1];
  entries_.resize(static_cast<std::size_t>(starts_.back()));
  std::vector<std::int64_t> next(starts_.begin(), starts_.end() - 1);
  for (std::int32_t slot = 1; slot <= count; ++slot) {
    forCells(boxOf(slot), [&](std::int64_t cell) { entries_[static_cast<std::size_t>(next[static_cast<std::size_t>(cell)]++)] = slot; });
  }
}

template <class Visit>
void TriangleBoxIndex::forCells(const Box& box, Visit&& visit) const {
  for (std::int64_t r = row(box.minY); r <= row(box.maxY); ++r) {
    for (std::int64_t c = column(box.minX); c <= column(box.maxX); ++c) visit(r * columns_ + c);
  }
}

// A triangle that A-B crosses, or whose corner lies within `reach` of it, has a box
// that meets a cell the segment passes within `reach` of: row by row, the columns that
// the part of the segment in the row's band (widened by `reach`) spans.
template <class Visit>
void TriangleBoxIndex::forSegmentCells(const PlanPoint& A, const PlanPoint& B, double reach, Visit&& visit) const {
  const double dx = B.X - A.X, dy = B.Y - A.Y;
  for (std::int64_t r = row(std::min(A.Y, B.Y) - reach); r <= row(std::max(A.Y, B.Y) + reach); ++r) {
    double t0 = 0, t1 = 1;
    if (dy != 0) {
      // Rows at the grid's edge take everything beyond it.
      const double low = r == 0 ? -INFINITY : minY_ + static_cast<double>(r) * cell_ - reach;
      const double high = r == rows_ - 1 ? INFINITY : minY_ + static_cast<double>(r + 1) * cell_ + reach;
      t0 = std::clamp((low - A.Y) / dy, 0.0, 1.0);
      t1 = std::clamp((high - A.Y) / dy, 0.0, 1.0);
      if (t0 > t1) std::swap(t0, t1);
    }
    const double x0 = A.X + t0 * dx, x1 = A.X + t1 * dx;
    for (std::int64_t c = column(std::min(x0, x1) - reach); c <= column(std::max(x0, x1) + reach); ++c) {
      visit(r * columns_ + c);
    }
  }
}

TriangleBoxIndex::Box TriangleBoxIndex::boxOf(std::int32_t slot) const {
  const WorkTriangle& t = triangles_[static_cast<std::size_t>(slot)];
  const VertexRecord& a = vertices_[static_cast<std::size_t>(t.V1)];
  const VertexRecord& b = vertices_[static_cast<std::size_t>(t.V2)];
  const VertexRecord& c = vertices_[static_cast<std::size_t>(t.V3)];
  return Box{std::min({a.X, b.X, c.X}), std::min({a.Y, b.Y, c.Y}), std::max({a.X, b.X, c.X}),
             std::max({a.Y, b.Y, c.Y})};
}

// Cells clamp to the grid: positions off it share its border cells.
std::int64_t TriangleBoxIndex::column(double x) const {
  const double c = std::floor((x - minX_) / cell_);
  if (!(c >= 0)) return 0;
  return c >= static_cast<double>(columns_) ? columns_ - 1 : static_cast<std::int64_t>(c);
}

std::int64_t TriangleBoxIndex::row(double y) const {
  const double r = std::floor((y - minY_) / cell_);
  if (!(r >= 0)) return 0;
  return r >= static_cast<double>(rows_) ? rows_ - 1 : static_cast<std::int64_t>(r);
}

void TriangleBoxIndex::Changed(std::int32_t slot) {
  const Box box = boxOf(slot);
  const std::int64_t cells = (column(box.maxX) - column(box.minX) + 1) * (row(box.maxY) - row(box.minY) + 1);
  if (cells > wideCells) {
    wide_.push_back(slot);
    return;
  }
  forCells(box, [&](std::int64_t cell) { changed_[cell].push_back(slot); });
}

void TriangleBoxIndex::Near(const PlanPoint& A, const PlanPoint& B, double margin,
                            std::vector<std::int32_t>& positions) {
  positions.clear();
  const double reach = 2 * margin + slack * (std::fabs(A.X) + std::fabs(A.Y) + std::fabs(B.X) + std::fabs(B.Y) + 1);
  const double minX = std::min(A.X, B.X) - reach, maxX = std::max(A.X, B.X) + reach;
  const double minY = std::min(A.Y, B.Y) - reach, maxY = std::max(A.Y, B.Y) + reach;
  if (!(minX <= maxX && minY <= maxY)) return;  // a coordinate that is not a number meets nothing
  ++query_;
  const auto consider = [&](std::int32_t slot) {
    if (seen_[static_cast<std::size_t>(slot)] == query_) return;
    seen_[static_cast<std::size_t>(slot)] = query_;
    const Box b = boxOf(slot);
    if (b.maxX >= minX && b.minX <= maxX && b.maxY >= minY && b.minY <= maxY) positions.push_back(slot);
  };
  forSegmentCells(A, B, reach, [&](std::int64_t cell) {
    const auto c = static_cast<std::size_t>(cell);
    for (std::int64_t e = starts_[c]; e < starts_[c + 1]; ++e) consider(entries_[static_cast<std::size_t>(e)]);
    if (changed_.empty()) return;
    const auto found = changed_.find(cell);
    if (found != changed_.end()) {
      for (const std::int32_t slot : found->second) consider(slot);
    }
  });
  for (const std::int32_t slot : wide_) consider(slot);
  std::sort(positions.begin(), positions.end());
}

}  // namespace qorven
