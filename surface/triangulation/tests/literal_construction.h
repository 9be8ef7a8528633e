#pragma once

#include <cstdint>

#include "surface/triangulation/work_tables.h"

namespace qorven {

// The construction as first written: every vertex tests every triangle whose circle
// has not yet fallen behind the sweep. The reference that the product's faster
// insertion must match triangle for triangle (no progress, no cancel).
void LiteralInsertVertices(const VertexTable& vertices, std::int32_t n, WorkTriangleTable& triangles);

}  // namespace qorven
