#pragma once

#include <span>

#include "surface/tin/triangle_mesh.h"

// The reference for the overlay of two surfaces, in exact rational arithmetic.
namespace qorven::test {

struct ExactOverlayResult {
  double Area = 0;   // the plan area both surfaces cover
  double Above = 0;  // the volume where the first surface lies above the second
  double Below = 0;  // and where it lies below
};

// Every triangle of the first surface clipped to every triangle of the second by their
// sides' half-planes, the difference of their two planes integrated over each piece
// where it is positive and where it is negative: all of it with the coordinates taken
// as exact rationals, rounded only at the end.
ExactOverlayResult ExactOverlay(const TriangleMesh& a, const TriangleMesh& b);

}  // namespace qorven::test
