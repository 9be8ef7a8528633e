#pragma once

#include <cstdint>

#include "surface/triangulation/work_tables.h"

namespace qorven {

// Marks removed (all corners 0) every triangle among 1..count whose centroid is not
// strictly inside the boundary ring (on a vertex or a side counts as outside).
// Reports progress for every triangle, with the timer check off.
void RemoveTrianglesOutsideHull(WorkTriangleTable& triangles, std::int32_t count, const PlanRing& ring,
                                const VertexTable& vertices);

// Marks removed every triangle among 1..count whose centroid is strictly inside the
// hole ring (on the ring keeps it). No progress.
void RemoveTrianglesInHole(WorkTriangleTable& triangles, std::int32_t count, const PlanRing& ring,
                           const VertexTable& vertices);

}  // namespace qorven
