#pragma once

#include <initializer_list>
#include <vector>

#include "surface/geometry/point_list.h"

// Builds and reads point lists for the tests.
namespace qorven::testing_support {

// A list of the given kind with the vertices appended in order (a T of 0 becomes
// the ordinal).
inline PointList makeList(cEnumModel model, std::initializer_list<VertexRecord> vertices) {
  PointList list;
  list.Model = model;
  for (const VertexRecord& v : vertices) list.AddVertex(v.X, v.Y, v.Z, v.T);
  return list;
}

}  // namespace qorven::testing_support
