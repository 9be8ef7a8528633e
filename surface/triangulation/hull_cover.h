#pragma once

#include <cstdint>

#include "surface/triangulation/work_tables.h"

namespace qorven {

// The triangles that the enclosing triangle's circles keep out of the Delaunay
// triangulation of vertices 1..n although they lie inside the convex hull of those
// vertices: thin triangles along the hull whose circles reach the enclosing vertices.
//
// `triangles` holds positions 1..count of a triangulation of the enclosing triangle
// (its vertices n + 1..n + 3) as the insertion left it. The triangles touching an
// enclosing vertex are worked on apart: every side of the convex hull (collinear
// vertices on it kept) is made an edge of them by flipping the edges it crosses, and
// the triangles they then form inside the hull are flipped until they are Delaunay,
// the triangles of vertices 1..n staying as they are. Those inside the hull are
// returned (corners from 1..n, in no set turn), so that the triangulation of 1..n
// with them covers the hull: they are exactly the Delaunay triangles whose circles
// hold an enclosing vertex. Tests are exact; nothing is returned where there is no
// hull (fewer than three vertices not on one line).
WorkTriangleTable CoverConvexHull(const WorkTriangleTable& triangles, std::int32_t n, const VertexTable& vertices);

}  // namespace qorven
