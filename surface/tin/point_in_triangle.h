#pragma once

#include "surface/support/types.h"

// The two rules by which a surface's triangle takes a point, and the plane through it.
// Each judges the triangle by its own vertex coordinates.
namespace qorven {

// The rule of the triangle queries: PointInPolygon on the open ring V1, V2, V3 gives 2
// (within 0.001 of a vertex), 3 (on the side V1-V2 or V2-V3) or 4 (inside).
bool InsideOpenRing(const TriangleRecord& t, double x, double y);

// The rule of the elevation queries: (x, y) lies in the triangle's plan box, bounds
// included, and PointInPolygon on the closed ring V1, V2, V3, V1 gives a code above 1.
bool InsideBoxAndRing(const TriangleRecord& t, double x, double y);

// The Z component of (V2 - V3) x (V1 - V3): twice the signed plan area, 0 for a
// triangle without plan area.
double PlanCross(const TriangleRecord& t);

// The elevation at (x, y) on the plane through V1, V2, V3; 0 when PlanCross is 0.
double PlaneElevation(const TriangleRecord& t, double x, double y);

}  // namespace qorven
