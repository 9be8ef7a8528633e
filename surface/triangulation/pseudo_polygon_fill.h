#pragma once

#include <cstdint>
#include <vector>

#include "surface/triangulation/work_tables.h"

namespace qorven {

// The constrained Delaunay triangulation of a pseudo-polygon: the vertices on one
// side of a segment that crossed triangles had, in order along the cavity's outline
// from one end of the segment (chain.front()) to the other (chain.back()), every one
// seeing the segment. Appends chain.size() - 2 triangles to `triangles`: for the
// base, the chain vertex whose circle through the base holds no other vertex of the
// chain (the first such in chain order), then the same for the two shorter chains on
// either side of it. Circles are tested exactly.
void FillPseudoPolygon(const std::vector<std::int32_t>& chain, const VertexTable& vertices,
                       std::vector<WorkTriangle>& triangles);

// Adds vertices that lie inside a filled cavity (every triangle around them was
// crossed) to its triangles: each splits the triangle that holds it in three, or the
// two beside the edge it lies on in four, and edges are then flipped while the circle
// of a triangle holds the far corner of its neighbour. The edge a-b is never flipped;
// the cavity's outline has no neighbour to flip with. Tests are exact.
void AddInnerVertices(const std::vector<std::int32_t>& inner, std::int32_t a, std::int32_t b,
                      const VertexTable& vertices, std::vector<WorkTriangle>& triangles);

}  // namespace qorven
