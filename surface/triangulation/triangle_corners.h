#pragma once

#include <array>
#include <vector>

#include "surface/support/types.h"
#include "surface/tin/triangle_mesh.h"
#include "surface/triangulation/plan_box_grid.h"

namespace qorven {

// A triangle by its corners.
using TriangleCorners = std::array<VertexRecord, 3>;

// The corners of a surface's triangles 1..TriangleCount, from index 0.
std::vector<TriangleCorners> CornersOf(const TriangleMesh& mesh);

// The plan box of a triangle.
PlanBox BoxOf(const TriangleCorners& t);

// The turn of a triangle's corners, or 0 for one without plan area or with a coordinate
// that is not a finite number.
int TurnOf(const TriangleCorners& t);

}  // namespace qorven
