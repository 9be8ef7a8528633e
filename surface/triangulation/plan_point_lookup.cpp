/*
 * Answers whether a mirrored point list holds a vertex inside FindPoint's box around (x, y). Each
 * added vertex is copied into vertices_ with a present_ flag and filed in a cell hash built over
 * the reach. Remove clears only the flag and leaves the hash entry, so every probe checks
 * present_. Queries beyond the reach's largest coordinate scan all entries instead.
 */
#include "surface/triangulation/plan_point_lookup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "surface/geometry/point_list.h"
#include "surface/support/automation_error.h"

namespace qorven {

namespace {

// Skips element 0 and any coordinate that is not a finite number; with none left it returns 0.
double largestPlanCoordinate(const std::vector<VertexRecord>& reach) {
  double largest = 0;
  for (std::size_t i = 1; i < reach.size(); ++i) {
    for (const double c : {reach[i].X, reach[i].Y}) {
      if (std::isfinite(c)) largest = std::max(largest, std::fabs(c));
    }
  }
  return largest;
}

}  // namespace

PlanPointLookup::PlanPointLookup(const std::vector<VertexRecord>& reach)
    : vertices_(std::max<std::size_t>(reach.size(), 1)),
      present_(vertices_.size(), false),
      largest_(largestPlanCoordinate(reach)),
      cells_(reach, static_cast<std::int32_t>(vertices_.size()) - 1, PointTolerance, PointTolerance, std::nullopt) {
  // Entries are int32, so room beyond its maximum could not be numbered.
  if (vertices_.size() - 1 > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) Raise(errOverflow);
}

void PlanPointLookup::Add(std::int32_t entry, const VertexRecord& v) {
  if (entry < 1 || static_cast<std::size_t>(entry) >= vertices_.size()) Raise(errSubscriptOutOfRange);
  vertices_[static_cast<std::size_t>(entry)] = v;
  present_[static_cast<std::size_t>(entry)] = true;
  cells_.Insert(entry, v);
}

void PlanPointLookup::Remove(std::int32_t entry) {
  if (entry < 1 || static_cast<std::size_t>(entry) >= vertices_.size()) Raise(errSubscriptOutOfRange);
  present_[static_cast<std::size_t>(entry)] = false;
}

bool PlanPointLookup::Finds(double x, double y) const {
  const auto found = [&](std::int32_t i) {
    return present_[static_cast<std::size_t>(i)] &&
           InFindPointBox(vertices_[static_cast<std::size_t>(i)], x, y, PointTolerance, 0);
  };
  // The hash holds no vertex whose X or Y is not a finite number, and names cells only
  // within its reach.
  if (!(std::fabs(x) <= largest_ && std::fabs(y) <= largest_)) {
    for (std::int32_t i = 1; i < static_cast<std::int32_t>(vertices_.size()); ++i) {
      if (found(i)) return true;
    }
    return false;
  }
  // Within the reach, the hash probe calls found on candidate entries, so removed ones are passed
  // by.
  return cells_.Search(VertexRecord{x, y, 0, 0}, found);
}

}  // namespace qorven
