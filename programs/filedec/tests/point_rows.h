#pragma once

#include <vector>

#include "surface/geometry/point_list.h"

namespace qorven::testing_support {

// A point as the tests compare them: x, y and z, T left at 0.
inline VertexRecord Xyz(double x, double y, double z) { return VertexRecord{x, y, z, 0}; }

// The points of a list in order, without their T.
inline std::vector<VertexRecord> XyzOf(const PointList& list) {
  std::vector<VertexRecord> points = VerticesOf(list);
  for (VertexRecord& point : points) point.T = 0;
  return points;
}

}  // namespace qorven::testing_support
