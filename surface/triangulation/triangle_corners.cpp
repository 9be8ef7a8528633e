/*
 * Copies a surface's triangles into corner triples and reads plan facts from them: their box, and
 * their turn, which is left to the Orientation predicate only when every plan coordinate is
 * finite.
 */
#include "surface/triangulation/triangle_corners.h"

#include <algorithm>
#include <cmath>

#include "surface/triangulation/exact_predicates.h"

namespace qorven {

std::vector<TriangleCorners> CornersOf(const TriangleMesh& mesh) {
  // A negative TriangleCount gives an empty table.
  std::vector<TriangleCorners> corners(static_cast<std::size_t>(std::max(mesh.TriangleCount, 0)));
  for (std::size_t i = 0; i < corners.size(); ++i) {
    TriangleCorners& t = corners[i];
    // Triangles count from 1, so element i holds triangle i + 1.
    mesh.GetTriangle(static_cast<std::int32_t>(i) + 1, t[0].X, t[0].Y, t[0].Z, t[1].X, t[1].Y, t[1].Z, t[2].X, t[2].Y,
                     t[2].Z);
  }
  return corners;
}

PlanBox BoxOf(const TriangleCorners& t) {
  return PlanBox{std::min({t[0].X, t[1].X, t[2].X}), std::min({t[0].Y, t[1].Y, t[2].Y}),
                 std::max({t[0].X, t[1].X, t[2].X}), std::max({t[0].Y, t[1].Y, t[2].Y})};
}

int TurnOf(const TriangleCorners& t) {
  for (const VertexRecord& v : t) {
    if (!std::isfinite(v.X) || !std::isfinite(v.Y)) return 0;
  }
  return Orientation(t[0], t[1], t[2]);
}

}  // namespace qorven
