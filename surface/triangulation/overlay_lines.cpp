#include "surface/triangulation/overlay_lines.h"

#include <cmath>
#include <limits>

#include "surface/geometry/plane_geometry.h"
#include "surface/support/automation_error.h"

namespace qorven {

namespace {

// Cells are many times the tolerance wide, so the points within it of a point lie in at
// most two cells per axis and a search mostly reads one cell; they are a power of two
// wide, so a cell number is exact.
constexpr double cellWidth = 0x1p-5;
// Coordinates up to this size have an exact cell number.
constexpr double largestCelled = 0x1p40 * cellWidth;
// Widening of a search box: more than the rounding of a coordinate difference.
constexpr double searchSlack = 0x1p-50;

bool celled(const PlanPoint& p) { return std::fabs(p.X) <= largestCelled && std::fabs(p.Y) <= largestCelled; }

std::int64_t cellOf(double v) { return static_cast<std::int64_t>(std::floor(v / cellWidth)); }

std::uint64_t mix(std::int64_t column, std::int64_t row) {
  std::uint64_t h = static_cast<std::uint64_t>(column) * 0x9E3779B97F4A7C15u + static_cast<std::uint64_t>(row);
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9u;
  h ^= h >> 29;
  return h;
}

VertexRecord planVertex(const PlanPoint& p) { return VertexRecord{p.X, p.Y, 0, 0}; }

bool samePlanPoint(const PlanPoint& a, const PlanPoint& b) { return SamePoint2D(planVertex(a), planVertex(b)); }

}  // namespace

bool OverlayLineList::joinSamePoints(const Line& a, const Line& b) const {
  return (samePlanPoint(a.start, b.start) && samePlanPoint(a.end, b.end)) ||
         (samePlanPoint(a.end, b.start) && samePlanPoint(a.start, b.end));
}

bool OverlayLineList::Add(const VertexRecord& start, const VertexRecord& end) {
  if (lines_.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 2)) Raise(errOverflow);
  const Line line{PlanPoint{start.X, start.Y}, PlanPoint{end.X, end.Y}};
  const auto index = static_cast<std::int64_t>(lines_.size());
  lines_.push_back(line);
  previousEnd_.resize(previousEnd_.size() + 2, -1);
  // A line with an end that is not a finite number joins the same points as no line.
  if (!std::isfinite(start.X) || !std::isfinite(start.Y) || !std::isfinite(end.X) || !std::isfinite(end.Y)) {
    dropsNext_.push_back(0);
    return true;
  }
  const std::int32_t by = dropper(line);
  if (by >= 0) dropsNext_[static_cast<std::size_t>(by)] = 0;
  dropsNext_.push_back(1);
  enter(line.start, 2 * index);
  enter(line.end, 2 * index + 1);
  return by < 0;
}

std::int32_t OverlayLineList::dropper(const Line& line) const {
  std::int32_t first = -1;
  const auto consider = [&](std::int32_t a) {
    if ((first < 0 || a < first) && dropsNext_[static_cast<std::size_t>(a)] != 0 &&
        joinSamePoints(lines_[static_cast<std::size_t>(a)], line)) {
      first = a;
    }
  };
  // The line itself is the last one and has not been entered yet.
  const auto earlier = static_cast<std::int32_t>(lines_.size()) - 1;
  const PlanPoint& p = line.start;
  // Every line that joins the same points has an end near this line's start; one that
  // is too far out for the cells is found by reading them all.
  const double reach = PointTolerance + 2 * cellWidth;
  if (std::fabs(p.X) > largestCelled - reach || std::fabs(p.Y) > largestCelled - reach) {
    for (std::int32_t a = 0; a < earlier; ++a) consider(a);
    return first;
  }
  if (slots_.empty()) return first;
  const double rx = PointTolerance + (std::fabs(p.X) + PointTolerance) * searchSlack;
  const double ry = PointTolerance + (std::fabs(p.Y) + PointTolerance) * searchSlack;
  for (std::int64_t column = cellOf(p.X - rx); column <= cellOf(p.X + rx); ++column) {
    for (std::int64_t row = cellOf(p.Y - ry); row <= cellOf(p.Y + ry); ++row) {
      const Slot& slot = slots_[slotIndex(column, row)];
      for (std::int32_t e = slot.head; e >= 0; e = previousEnd_[static_cast<std::size_t>(e)]) consider(e / 2);
    }
  }
  return first;
}

void OverlayLineList::enter(const PlanPoint& p, std::int64_t end) {
  // An end too far out for the cells can only be near a start that the search above
  // compares with every line.
  if (!celled(p)) return;
  if (2 * (usedSlots_ + 1) > slots_.size()) growSlots();
  const std::int64_t column = cellOf(p.X);
  const std::int64_t row = cellOf(p.Y);
  Slot& slot = slots_[slotIndex(column, row)];
  if (slot.head < 0) {
    slot.column = column;
    slot.row = row;
    ++usedSlots_;
  }
  previousEnd_[static_cast<std::size_t>(end)] = slot.head;
  slot.head = static_cast<std::int32_t>(end);
}

// The slot of the cell, or the free slot where it would go.
std::size_t OverlayLineList::slotIndex(std::int64_t column, std::int64_t row) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t k = mix(column, row) & mask;
  while (slots_[k].head >= 0 && (slots_[k].column != column || slots_[k].row != row)) k = (k + 1) & mask;
  return k;
}

void OverlayLineList::growSlots() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 1024 : 2 * old.size(), Slot{});
  for (const Slot& s : old) {
    if (s.head >= 0) slots_[slotIndex(s.column, s.row)] = s;
  }
}

std::shared_ptr<PointList> BreakLineOf(const SpaceSegment& line) {
  auto list = std::make_shared<PointList>();
  list->Model = cspath;
  list->Reserve(2);
  list->AddVertex(line.Start.X, line.Start.Y, line.Start.Z, 0);
  list->AddVertex(line.End.X, line.End.Y, line.End.Z, 0);
  return list;
}

std::shared_ptr<Collection<PointList>> BreakLinesOf(std::span<const SpaceSegment> lines) {
  auto collection = std::make_shared<Collection<PointList>>();
  collection->Reserve(lines.size());
  for (const SpaceSegment& line : lines) collection->Add(BreakLineOf(line));
  return collection;
}

}  // namespace qorven
