#pragma once

#include <array>
#include <cstdint>

#include "surface/support/types.h"

// The segment in which two triangles in space meet. Each triangle cut by the plane
// of the other gives a segment; both lie on the line where the planes meet, and the
// part they share is the intersection of the triangles. The tests against a plane
// are exact (no tolerance); the routines keep no state.
namespace qorven {

// The points with A x + B y + C z + D = 0. The normal (A, B, C) is not normalised.
struct SpacePlane {
  double A = 0;
  double B = 0;
  double C = 0;
  double D = 0;

  // The signed value A x + B y + C z + D of P, summed in that order: the distance
  // of P from the plane times the length of the normal.
  double ValueAt(const SpacePoint& P) const { return A * P.X + B * P.Y + C * P.Z + D; }
};

// The points where a triangle meets a plane, 1-based: point i for i = 1..count.
// A triangle gives at most three.
class CutPointList {
 public:
  static constexpr std::int32_t Capacity = 3;

  std::int32_t count = 0;

  // Point i; raises Subscript out of range (9) unless 1 <= i <= count.
  const SpacePoint& Point(std::int32_t i) const;
  // Appends P; raises Subscript out of range (9) when the list already holds
  // Capacity points or count is negative.
  void Append(const SpacePoint& P);

 private:
  std::array<SpacePoint, Capacity> points_{};
};

// Meets triangle T1 = (x1, y1, z1)..(x3, y3, z3) with triangle T2 = (x4, y4, z4)..
// (x6, y6, z6). Returns
//   0 when they do not meet in a segment (apart, touching at one point, or with no
//     common part on the common line);
//   1 when they meet in a segment: its ends go to (xInt1, yInt1, zInt1) and
//     (xInt2, yInt2, zInt2), copied from the cut points (the first from T1's cut
//     unless the shared part starts at a point of T2's);
//   2 when all three vertices of one triangle lie exactly in the plane of the other
//     (coplanar, overlapping or not; a triangle whose vertices are collinear or
//     coincide has a plane that every point satisfies).
// The six outputs are written only with code 1.
std::int16_t TriTriIntersect(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
                             double z3, double x4, double y4, double z4, double x5, double y5, double z5, double x6,
                             double y6, double z6, double& xInt1, double& yInt1, double& zInt1, double& xInt2,
                             double& yInt2, double& zInt2);

// The plane through P1, P2, P3: the normal (P2 - P1) x (P3 - P1), and D placing
// the plane through P2. Collinear or coincident vertices give (0, 0, 0, 0).
SpacePlane TrianglePlane(const SpacePoint& P1, const SpacePoint& P2, const SpacePoint& P3);

// Empties list, then fills it with the points where triangle P1 P2 P3 meets the
// plane: two or three vertices with value exactly 0 (an edge or the whole triangle
// in the plane); one such vertex and, when the opposite edge crosses the plane, its
// crossing; or the crossings of the two edges at the vertex that lies alone on its
// side. An empty list means the triangle lies on one side.
void CutTriangleByPlane(const SpacePoint& P1, const SpacePoint& P2, const SpacePoint& P3, const SpacePlane& plane,
                        CutPointList& list);

// Appends to list the point where edge PQ meets the plane, given the signed values
// dP and dQ of its ends: P when dP is exactly 0, else Q when dQ is exactly 0, else
// the interpolated point when the signs are strictly opposite; otherwise nothing.
void EdgePlaneCrossing(const SpacePoint& P, const SpacePoint& Q, double dP, double dQ, CutPointList& list);

// The foot of P on the line through S and E: t its position (0 at S, 1 at E) and
// dist the distance of P from the line divided by the length of SE. A segment of
// length exactly 0 gives t = 0.5 and dist = 0 when P equals S, else 1E+38.
void PointSegmentParam(const SpacePoint& S, const SpacePoint& E, const SpacePoint& P, double& t, double& dist);

// The part that two cut segments share. Each list must hold exactly 2 points, and
// the second segment must lie on the first one's line (relative distances up to
// 1E-10); the shared part is then found on the first segment, its ends counting as
// inside. Returns true and writes the two ends, copied from the lists, when there
// is a shared part; otherwise returns false and writes nothing.
bool OverlapCutSegments(const CutPointList& first, const CutPointList& second, SpacePoint& end1, SpacePoint& end2);

}  // namespace qorven
