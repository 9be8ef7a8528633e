#pragma once

#include <span>

#include "surface/support/types.h"
#include "surface/tin/triangle_mesh.h"

namespace qorven {

// A four-point piece of a triangle cut at a level is convex, and triangulated on its
// own. The triangulation takes a ring point within 0.001 in plan of another as that
// one, and makes no triangle of points on one line: this completes the piece's surface
// with the triangle it lacks (the remaining ring point with the diagonal of the
// triangle kept) or, when the triangulation kept no point at all, enters the points
// and splits the piece along its first diagonal; each triangle only where the
// triangulation's own filters would keep it (no coincident corners, no side of
// longestSide or more, no corner at -999), corners clockwise. Other pieces and
// complete triangulations are left as they are.
void CompleteQuadrilateral(TriangleMesh& piece, std::span<const VertexRecord> ring, double longestSide);

}  // namespace qorven
