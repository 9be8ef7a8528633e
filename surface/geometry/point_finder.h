#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "surface/geometry/cell_hash.h"
#include "surface/geometry/point_list.h"
#include "surface/support/position_counts.h"

namespace qorven {

// Answers FindPoint(x, y, 0.001, 0) of one point list through a cell hash instead of
// a scan, while the list changes only through the finder: the vertices it appends and
// the ones it removes. Each answer is the one FindPoint would give: the first vertex
// in index order within 0.001 of (x, y) in X and in Y, bounds included.
class PointFinder {
 public:
  // Learns the list's vertices. `expected` holds the positions that may later be looked
  // up or appended (they fix the hash's extent); `room` is how many may be appended.
  PointFinder(PointList& points, const std::vector<VertexRecord>& expected, std::int32_t room);

  // The first vertex of the list within 0.001 of (x, y) in plan, or 0.
  std::int32_t Find(double x, double y) const;

  // Appends (x, y, z) with the list's own tag (AddVertex with t 0); returns its index.
  std::int32_t Append(double x, double y, double z);

  // Removes vertex `index` of the list (RemovePoint), which must be 1..count.
  void Remove(std::int32_t index);

 private:
  // Positions and removals are kept by the order vertices came in; a vertex's index in
  // the list is the number of vertices still there up to it.
  std::int32_t indexOf(std::int32_t arrival) const;
  std::int32_t arrivalAt(std::int32_t index) const;
  void count(std::int32_t arrival, std::int32_t change);

  PointList& points_;
  std::vector<VertexRecord> positions_;  // by arrival, from 1
  std::vector<char> present_;            // by arrival
  PositionCounts presentCounts_{std::vector<std::int32_t>()};  // present_ counted, for indexes
  std::int32_t arrivals_ = 0;
  std::optional<CellHash> hash_;
};

}  // namespace qorven
