#include "surface/tin/point_in_triangle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "surface/geometry/plane_geometry.h"

namespace qorven {

namespace {

PlanPoint planOf(const VertexRecord& v) { return PlanPoint{v.X, v.Y}; }

std::int16_t ringCode(const TriangleRecord& t, bool closed, double x, double y) {
  const std::array<PlanPoint, 4> ring = {planOf(t.V1), planOf(t.V2), planOf(t.V3), planOf(t.V1)};
  std::int16_t code = 0;
  PointInPolygon(ring, closed ? 4 : 3, x, y, code);
  return code;
}

enum class Placement { Inside, Outside, Undecided };

// Where (x, y) lies against the triangle when plain geometry tells, so that the angle
// sums of PointInPolygon are needed only near its sides and vertices. Both rings take a
// point only within 0.001 of a vertex in X and in Y (within 0.0015 of it), in the lens
// around a side where the side subtends an angle within 0.001 of pi (no wider than
// 0.00026 of the side's length), or inside, where the angle sums are near 2 pi. So a
// point more than `margin` inside every side's line is taken by both rings, and one more
// than `margin` beyond a side's line is taken by neither. The margin leaves room far
// above the rounding of these sums for triangles up to 1E+9 across at coordinates up to
// 1E+150; larger ones, triangles of too little area for their orientation to be sure, and
// points near the sides are left undecided.
Placement placementOf(const TriangleRecord& t, double x, double y) {
  constexpr double largest = 1e150;
  if (!(std::fabs(x) <= largest && std::fabs(y) <= largest)) return Placement::Undecided;
  const double ax = t.V1.X, ay = t.V1.Y, bx = t.V2.X, by = t.V2.Y, cx = t.V3.X, cy = t.V3.Y;
  const double width = std::max({ax, bx, cx}) - std::min({ax, bx, cx});
  const double height = std::max({ay, by, cy}) - std::min({ay, by, cy});
  if (!(width + height <= 1e9) || !(std::fabs(ax) <= largest && std::fabs(ay) <= largest)) {
    return Placement::Undecided;
  }
  const double ab = std::sqrt((bx - ax) * (bx - ax) + (by - ay) * (by - ay));
  const double bc = std::sqrt((cx - bx) * (cx - bx) + (cy - by) * (cy - by));
  const double ca = std::sqrt((ax - cx) * (ax - cx) + (ay - cy) * (ay - cy));
  // Twice the signed area, whose rounding stays below 2^-50 x ab x ca.
  const double area = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
  if (!(std::fabs(area) > 0x1p-40 * ab * ca)) return Placement::Undecided;
  const double inward = area > 0 ? 1 : -1;
  // Each side's length times the distance of the point from its line, positive inside.
  const double sideAB = inward * ((bx - ax) * (y - ay) - (by - ay) * (x - ax));
  const double sideBC = inward * ((cx - bx) * (y - by) - (cy - by) * (x - bx));
  const double sideCA = inward * ((ax - cx) * (y - cy) - (ay - cy) * (x - cx));
  const double margin = 0.0015 + 0.0003 * (width + height);
  if (sideAB < -margin * ab || sideBC < -margin * bc || sideCA < -margin * ca) return Placement::Outside;
  if (sideAB > margin * ab && sideBC > margin * bc && sideCA > margin * ca) return Placement::Inside;
  return Placement::Undecided;
}

}  // namespace

bool InsideOpenRing(const TriangleRecord& t, double x, double y) {
  const Placement placement = placementOf(t, x, y);
  if (placement != Placement::Undecided) return placement == Placement::Inside;
  return ringCode(t, false, x, y) >= 2;
}

bool InsideBoxAndRing(const TriangleRecord& t, double x, double y) {
  if (!InTriangleBox(x, y, t.V1, t.V2, t.V3)) return false;
  const Placement placement = placementOf(t, x, y);
  if (placement != Placement::Undecided) return placement == Placement::Inside;
  return ringCode(t, true, x, y) > 1;
}

double PlanCross(const TriangleRecord& t) {
  return (t.V2.X - t.V3.X) * (t.V1.Y - t.V3.Y) - (t.V2.Y - t.V3.Y) * (t.V1.X - t.V3.X);
}

double PlaneElevation(const TriangleRecord& t, double x, double y) {
  return PlaneZ(x, y, t.V1.X, t.V1.Y, t.V1.Z, t.V2.X, t.V2.Y, t.V2.Z, t.V3.X, t.V3.Y, t.V3.Z);
}

}  // namespace qorven
