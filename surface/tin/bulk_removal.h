#pragma once

#include <functional>

#include "surface/geometry/point_list.h"
#include "surface/tin/triangle_mesh.h"

namespace qorven {

// For each point of `points` in order, removes the triangle under it at that moment:
// the surface ends as RemoveTriangle(TriangleAt(x, y)) point after point would leave
// it, point table, indexes and extents included. Where every triangle vertex stands
// exactly on its point and no two points lie within the welding tolerance, each
// re-indexing renumbers the same points in the same way, so the triangles are found
// through the surface's index, the re-indexings that the removals would run are
// counted, and only the last runs; on other surfaces the removals run one by one.
// afterEach runs after each point.
void RemoveTrianglesUnder(TriangleMesh& mesh, const PointList& points, const std::function<void()>& afterEach);

}  // namespace qorven
