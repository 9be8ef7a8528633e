#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "surface/support/types.h"

namespace qorven {

// Narrows the vertices that a gift-wrapping walk can choose to those near the
// boundary of the convex hull, and proves step by step that the walk would never
// have chosen one of the others.
//
// A walk step from `from` chooses the vertex of least clockwise bearing from a
// reference ray (north, or south once the walk has passed the rightmost vertex).
// Computed bearings lie within 2E-14 rad of the true ones (rounding of the
// differences, the quotient and atan, and the 15-digit pi of the walk), so a vertex
// that lies clockwise of the chosen direction by more than 1E-12 rad, and does not
// reach round to the reference ray, has a larger computed bearing and loses. ClearOf
// checks that on the convex hull of the vertices left out, widened by how far the
// floating-point hull may miss one of them.
class HullCandidates {
 public:
  // Which side of `from` the vertices left out must lie on, past the reference ray.
  enum class Side { Any, West, East };

  // vertices: a vertex table, vertex i at [i], element 0 unused; finite coordinates.
  explicit HullCandidates(std::span<const VertexRecord> vertices);

  // The 1-based indexes of the candidates, ascending.
  const std::vector<std::int32_t>& Indexes() const { return indexes_; }
  // Whether any vertex was left out.
  bool LeavesOut() const { return !restHull_.empty(); }

  // Whether every vertex left out lies clockwise of the ray from `from` through `to`
  // by the margin and, for West or East, that far beyond the line x = from.X.
  bool ClearOf(const VertexRecord& from, const VertexRecord& to, Side side) const;

 private:
  std::vector<std::int32_t> indexes_;
  std::vector<PlanPoint> restHull_;  // hull vertices of the vertices left out
  double restMinX_ = 0;
  double restMaxX_ = 0;
  double restSlack_ = 0;  // how far a vertex left out may lie outside restHull_
  double diagonal_ = 0;   // of the bounding box of all vertices
};

}  // namespace qorven
