#pragma once

#include <cstdint>

#include "surface/geometry/point_list.h"
#include "surface/support/collection.h"
#include "surface/tin/triangle_mesh.h"

namespace qorven {

// The triangles of a surface that lie outside every boundary polygon, found by
// their centroids (the means of their vertices' x and of their y).
struct OutsideTriangles {
  // One vertex (cx, cy, 0) per triangle whose centroid no polygon contains, in
  // triangle order.
  PointList Centroids;
  // The inside tests that failed: each triangle adds one per polygon tested before
  // the first that contains its centroid, or one per polygon when none does.
  std::int64_t FailedTests = 0;
};

// Tests the centroid of every triangle against the polygons in collection order, as
// PointList::IsPointInside does (a point on an edge is inside), stopping at the first
// that contains it. The message loop runs once per triangle.
OutsideTriangles MarkOutsideTriangles(const TriangleMesh& surface, const Collection<PointList>& boundaries);

// Removes, for each centroid in order, the triangle that contains it at that moment
// (the first by index; none when no triangle does), with the results of
// TriangleMesh::RemoveTriangle one removal after the other. The message loop runs
// once per centroid.
void RemoveTrianglesAt(TriangleMesh& surface, const PointList& centroids);

}  // namespace qorven
