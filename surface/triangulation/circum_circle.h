#pragma once

#include "surface/support/types.h"

namespace qorven {

// Centre and radius of the circle through three corners (plan positions, in this
// order: the floating-point result depends on it). Collinear or coincident corners
// give r = 0 and leave xc and yc unwritten: such a triangle never holds a vertex
// strictly inside its circle.
void CircumCircle(const VertexRecord& c1, const VertexRecord& c2, const VertexRecord& c3, double& xc, double& yc,
                  double& r);

}  // namespace qorven
