#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "surface/support/types.h"
#include "surface/tin/triangle_mesh.h"
#include "surface/triangulation/triangle_corners.h"

namespace qorven {

// A corner of the plan overlay: its plan position and the elevations of the two
// surfaces there.
struct OverlayVertex {
  double X = 0;
  double Y = 0;
  double ZA = 0;  // on the first surface
  double ZB = 0;  // on the second surface
};

// The common area of two surfaces in plan, cut into triangles each of which lies
// inside one triangle of either surface, so that both surfaces are planar over it.
struct PlanOverlay {
  std::vector<OverlayVertex> Vertices;                // those of the triangles, from 0, by X and then Y
  std::vector<std::array<std::int32_t, 3>> Triangles;  // vertex indexes, corners clockwise
};

// The overlay of two surfaces' triangles (their own coordinates; triangles without plan
// area, or with a coordinate that is not a finite number, take no part). Each pair of
// triangles that overlap in plan meets in a convex polygon, whose corners are the
// corners of either triangle inside the other and the points where their sides cross;
// each polygon is triangulated by the Delaunay rule. Which corners lie inside and which
// sides cross is decided exactly, and each crossing point is computed once from the two
// sides, so neighbouring polygons share their corners and the triangles cover the
// common area once. A corner of a surface keeps its own elevation; a crossing takes the
// elevations along the two sides, any other corner the plane of the triangle it lies on.
PlanOverlay OverlayInPlan(const TriangleMesh& a, const TriangleMesh& b);

// The plan area of one of the overlay's triangles.
double PlanArea(const PlanOverlay& overlay, const std::array<std::int32_t, 3>& triangle);

// Triangles clipped to the area that others cover (no two of those overlapping).
struct AreaClip {
  std::vector<bool> Whole;  // per triangle of the first set: it lies in the area whole
  PlanOverlay Pieces;       // the overlay of the others with the area, elevations ZA theirs
};

// Triangles of `a` clipped to the area of the triangles of `b`, as OverlayInPlan would
// cut them, except that a triangle the pieces cover whole, up to the rounding of their
// areas, is flagged rather than cut.
AreaClip ClipToArea(std::span<const TriangleCorners> a, std::span<const TriangleCorners> b);

// One surface of the overlay: its corners as points with the first surface's elevations
// (`first`) or the second's, and its triangles, each corner's point index in T.
std::shared_ptr<TriangleMesh> OverlaySurface(const PlanOverlay& overlay, bool first);

}  // namespace qorven
