#include "surface/geometry/ring_classifier.h"

#include <algorithm>
#include <cmath>

#include "surface/geometry/plane_geometry.h"
#include "surface/support/automation_error.h"

namespace qorven {

namespace {

// Beyond a vertex's 0.001 box (whose corners lie 0.0014 away) with room to spare.
constexpr double vertexReach = 0.002;
// An edge is seen at an angle within 0.001 of pi only from within about a
// four-thousandth of its length; a thousandth leaves room to spare.
constexpr double edgeReach = 0.001;

}  // namespace

RingClassifier::RingClassifier(std::span<const PlanPoint> V, std::int32_t n) : ring_(V), n_(n) {
  if (n >= 3 && static_cast<std::size_t>(n) > V.size()) Raise(errSubscriptOutOfRange);
  if (n < 3) return;
  closed_ = V[0] == V[static_cast<std::size_t>(n - 1)];
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (std::int32_t j = 0; j + 1 < n; ++j) {
    const PlanPoint& a = V[static_cast<std::size_t>(j)];
    const PlanPoint& b = V[static_cast<std::size_t>(j + 1)];
    const double band = edgeReach * std::hypot(b.X - a.X, b.Y - a.Y) + vertexReach;
    if (!std::isfinite(band)) closed_ = false;
    if (a == b) continue;  // adds nothing to the sum; its vertex still counts through its neighbours
    edges_.push_back(Edge{a, b, band});
    minX = std::min({minX, a.X - band, b.X - band});
    maxX = std::max({maxX, a.X + band, b.X + band});
    minY = std::min({minY, a.Y - band, b.Y - band});
    maxY = std::max({maxY, a.Y + band, b.Y + band});
  }
  if (!closed_ || edges_.empty()) {
    closed_ = false;
    return;
  }
  // Vertices of zero-length edges only: every vertex also ends a real edge, whose band
  // covers its 0.002 neighbourhood, unless the ring is one point repeated.
  const auto cells = static_cast<double>(std::max<std::size_t>(edges_.size(), 16));
  const double side = std::max(maxX - minX, maxY - minY);
  cell_ = side / std::sqrt(cells);
  if (!(cell_ > 0) || !std::isfinite(cell_)) {
    closed_ = false;
    return;
  }
  minX_ = minX;
  minY_ = minY;
  columns_ = std::max<std::int64_t>(1, static_cast<std::int64_t>((maxX - minX) / cell_) + 1);
  rows_ = std::max<std::int64_t>(1, static_cast<std::int64_t>((maxY - minY) / cell_) + 1);
  cellEdges_.resize(static_cast<std::size_t>(columns_ * rows_));
  rowEdges_.resize(static_cast<std::size_t>(rows_));
  for (std::size_t e = 0; e < edges_.size(); ++e) {
    const Edge& edge = edges_[e];
    const auto index = static_cast<std::int32_t>(e);
    const std::int64_t c0 = column(std::min(edge.a.X, edge.b.X) - edge.band);
    const std::int64_t c1 = column(std::max(edge.a.X, edge.b.X) + edge.band);
    const std::int64_t r0 = row(std::min(edge.a.Y, edge.b.Y) - edge.band);
    const std::int64_t r1 = row(std::max(edge.a.Y, edge.b.Y) + edge.band);
    for (std::int64_t r = r0; r <= r1; ++r) {
      rowEdges_[static_cast<std::size_t>(r)].push_back(index);
      for (std::int64_t c = c0; c <= c1; ++c) cellEdges_[static_cast<std::size_t>(r * columns_ + c)].push_back(index);
    }
  }
}

std::int64_t RingClassifier::row(double y) const {
  return std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor((y - minY_) / cell_)), 0, rows_ - 1);
}

std::int64_t RingClassifier::column(double x) const {
  return std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor((x - minX_) / cell_)), 0, columns_ - 1);
}

bool RingClassifier::isNear(double x, double y) const {
  for (const std::int32_t e : cellEdges_[static_cast<std::size_t>(row(y) * columns_ + column(x))]) {
    const Edge& edge = edges_[static_cast<std::size_t>(e)];
    if (PointSegmentDistance(x, y, edge.a.X, edge.a.Y, edge.b.X, edge.b.Y) <= edge.band) return true;
  }
  return false;
}

// Crossings of the ray from (x, y) towards +X: upward edges passing left of the point
// count +1, downward ones -1. The point is outside every edge's band, so no test is
// close.
std::int32_t RingClassifier::windingNumber(double x, double y) const {
  std::int32_t winding = 0;
  for (const std::int32_t e : rowEdges_[static_cast<std::size_t>(row(y))]) {
    const PlanPoint& a = edges_[static_cast<std::size_t>(e)].a;
    const PlanPoint& b = edges_[static_cast<std::size_t>(e)].b;
    const double left = (b.X - a.X) * (y - a.Y) - (x - a.X) * (b.Y - a.Y);
    if (a.Y <= y && y < b.Y && left > 0) ++winding;
    if (b.Y <= y && y < a.Y && left < 0) --winding;
  }
  return winding;
}

bool RingClassifier::outsideGrid(double x, double y) const {
  return !(x >= minX_ && y >= minY_ && x <= minX_ + static_cast<double>(columns_) * cell_ &&
           y <= minY_ + static_cast<double>(rows_) * cell_);
}

void RingClassifier::Classify(double x, double y, std::int16_t& code) const {
  if (n_ < 3) {
    code = 0;
    return;
  }
  if (!closed_ || !std::isfinite(x) || !std::isfinite(y)) {
    PointInPolygon(ring_, n_, x, y, code);
  } else if (outsideGrid(x, y)) {
    code = 1;
  } else if (isNear(x, y)) {
    PointInPolygon(ring_, n_, x, y, code);
  } else {
    code = windingNumber(x, y) != 0 ? 4 : 1;
  }
}

void RingClassifier::ClassifyOnSidesExactly(double x, double y, std::int16_t& code) const {
  if (n_ < 3 || !closed_ || !std::isfinite(x) || !std::isfinite(y) || outsideGrid(x, y)) {
    Classify(x, y, code);
    return;
  }
  if (!isNear(x, y)) {
    code = windingNumber(x, y) != 0 ? 4 : 1;
    return;
  }
  // Every vertex ends an edge whose band reaches the point's cell.
  const auto& near = cellEdges_[static_cast<std::size_t>(row(y) * columns_ + column(x))];
  const auto atVertex = [x, y](const PlanPoint& p) {
    return std::fabs(x - p.X) < PointTolerance && std::fabs(y - p.Y) < PointTolerance;
  };
  for (const std::int32_t e : near) {
    const Edge& edge = edges_[static_cast<std::size_t>(e)];
    if (atVertex(edge.a) || atVertex(edge.b)) {
      code = 2;
      return;
    }
  }
  for (const std::int32_t e : near) {
    const Edge& edge = edges_[static_cast<std::size_t>(e)];
    if (PointSegmentDistance(x, y, edge.a.X, edge.a.Y, edge.b.X, edge.b.Y) == 0) {
      code = 3;
      return;
    }
  }
  code = windingNumber(x, y) != 0 ? 4 : 1;
}

}  // namespace qorven
