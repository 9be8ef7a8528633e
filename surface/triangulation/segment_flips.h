#pragma once

#include <cstdint>
#include <vector>

#include "surface/triangulation/work_tables.h"

namespace qorven {

// Makes the segment between vertices a and b an edge of the triangles at the given
// positions (every triangle that the segment crosses), by flipping the edges it
// crosses one after the other, each once its two triangles form a convex
// quadrilateral; then flips the edges made on the way, but never a-b, while the
// circle of a triangle holds the far corner of its neighbour, so that the triangles
// are constrained Delaunay again. Each triangle stays in its own position, no vertex
// is lost and the outline of the positions' triangles stays as it was. Tests are
// exact. Returns false, with the table as it was, when a crossed edge never becomes
// flippable (the positions miss a crossed triangle).
bool FlipSegmentIn(std::int32_t a, std::int32_t b, const std::vector<std::int32_t>& positions,
                   WorkTriangleTable& triangles, const VertexTable& vertices);

}  // namespace qorven
