#pragma once

#include <cstdint>
#include <memory>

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

// The polygon as a break line closed on its first vertex, so that its sides become
// edges of the surface and the clipping by centroids follows them.
std::shared_ptr<PointList> ClosedBreakLine(const PointList& polygon);

// Tests the centroid of every triangle against the polygons in collection order, as
// PointList::IsPointInside does (a point on an edge is inside), stopping at the first
// that contains it; a point is on an edge only when it lies on it, since the sides
// are edges of the surface and the triangles beside a long side have their centroids
// nearer it than the angle test of IsPointInside resolves. The message loop runs once
// per triangle.
OutsideTriangles MarkOutsideTriangles(const TriangleMesh& surface, const Collection<PointList>& boundaries);

// Removes, for each centroid in order, the triangle that contains it at that moment
// (the first by index; none when no triangle does), with the results of
// TriangleMesh::RemoveTriangle one removal after the other. The message loop runs
// once per centroid.
void RemoveTrianglesAt(TriangleMesh& surface, const PointList& centroids);

}  // namespace qorven
