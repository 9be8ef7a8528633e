#pragma once

#include "surface/support/types.h"

namespace qorven {

// Signs of the two plan tests the triangulation decides with, always right: a
// floating-point evaluation decides when its error bound allows, and an exact
// evaluation in expansion arithmetic (sums of non-overlapping doubles) otherwise.
// Coordinates must stay clear of overflow and underflow of their products.

// The turn a -> b -> c: 1 to the left (counter-clockwise), -1 to the right, 0
// collinear.
int Orientation(const VertexRecord& a, const VertexRecord& b, const VertexRecord& c);

// Where d lies against the circle through a, b and c: 1 strictly inside, -1 strictly
// outside, 0 on it or when a, b and c are collinear (no circle).
int InCircle(const VertexRecord& a, const VertexRecord& b, const VertexRecord& c, const VertexRecord& d);

// Whether u-v and a-b cross at a point inside both.
bool ProperlyCross(const VertexRecord& a, const VertexRecord& b, const VertexRecord& u, const VertexRecord& v);

}  // namespace qorven
