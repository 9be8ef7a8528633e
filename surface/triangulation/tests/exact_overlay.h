#pragma once

#include <array>
#include <span>
#include <vector>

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

// A plan overlay line: the part of a side of one surface that lies in a triangle of the
// other, of some length, with both surfaces' elevations at its ends.
struct ExactOverlayLine {
  PlanPoint Start;
  PlanPoint End;
  std::array<double, 2> FirstZ{};   // the first surface's elevations at Start and End
  std::array<double, 2> SecondZ{};  // the second's
  bool OnFirst = false;             // part of a side of the first surface
  bool OnSecond = false;            // part of a side of the second
};

// The plan overlay lines of the two surfaces, each once: every side of each surface cut
// to every closed triangle of the other, the parts of some length kept, a part that
// both surfaces' sides give counted once. All of it with the coordinates taken as exact
// rationals, rounded only at the end.
std::vector<ExactOverlayLine> ExactOverlayLines(const TriangleMesh& a, const TriangleMesh& b);

// Whether every corner of either surface lies on each side of the other or at least
// `clearance` from it: then no tolerance of the plan clipping applies to the pair.
bool ClearOfTolerances(const TriangleMesh& a, const TriangleMesh& b, double clearance);

}  // namespace qorven::test
