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

}  // namespace qorven
