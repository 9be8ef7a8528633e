#include "surface/geometry/triangle_intersection.h"

#include <cmath>

#include "surface/support/automation_error.h"

namespace qorven {

namespace {

// Largest relative distance at which a cut segment still lies on the other's line.
constexpr double onLineTolerance = 1E-10;
// Relative distance of a point off a segment of length 0.
constexpr double offDegenerateSegment = 1E+38;

// Where a parameter falls against the closed interval 0 to 1 of the first segment.
enum class Span { before, inside, beyond };

Span spanOf(double t) {
  if (t > 1) return Span::beyond;
  if (t < 0) return Span::before;
  return Span::inside;
}

}  // namespace

const SpacePoint& CutPointList::Point(std::int32_t i) const {
  if (i < 1 || i > count || i > Capacity) Raise(errSubscriptOutOfRange);
  return points_[i - 1];
}

void CutPointList::Append(const SpacePoint& P) {
  if (count < 0 || count >= Capacity) Raise(errSubscriptOutOfRange);
  points_[count] = P;
  ++count;
}

std::int16_t TriTriIntersect(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
                             double z3, double x4, double y4, double z4, double x5, double y5, double z5, double x6,
                             double y6, double z6, double& xInt1, double& yInt1, double& zInt1, double& xInt2,
                             double& yInt2, double& zInt2) {
  const SpacePoint a1{x1, y1, z1}, a2{x2, y2, z2}, a3{x3, y3, z3};
  const SpacePoint b1{x4, y4, z4}, b2{x5, y5, z5}, b3{x6, y6, z6};

  CutPointList firstCut, secondCut;
  CutTriangleByPlane(a1, a2, a3, TrianglePlane(b1, b2, b3), firstCut);
  CutTriangleByPlane(b1, b2, b3, TrianglePlane(a1, a2, a3), secondCut);

  if (firstCut.count == 3 || secondCut.count == 3) return 2;
  SpacePoint end1, end2;
  if (!OverlapCutSegments(firstCut, secondCut, end1, end2)) return 0;
  xInt1 = end1.X;
  yInt1 = end1.Y;
  zInt1 = end1.Z;
  xInt2 = end2.X;
  yInt2 = end2.Y;
  zInt2 = end2.Z;
  return 1;
}

SpacePlane TrianglePlane(const SpacePoint& P1, const SpacePoint& P2, const SpacePoint& P3) {
  SpacePlane plane;
  plane.A = (P2.Y - P1.Y) * (P3.Z - P1.Z) - (P2.Z - P1.Z) * (P3.Y - P1.Y);
  plane.B = (P2.Z - P1.Z) * (P3.X - P1.X) - (P3.Z - P1.Z) * (P2.X - P1.X);
  plane.C = (P2.X - P1.X) * (P3.Y - P1.Y) - (P2.Y - P1.Y) * (P3.X - P1.X);
  plane.D = -(plane.A * P2.X + plane.B * P2.Y + plane.C * P2.Z);
  return plane;
}

void CutTriangleByPlane(const SpacePoint& P1, const SpacePoint& P2, const SpacePoint& P3, const SpacePlane& plane,
                        CutPointList& list) {
  list = CutPointList{};
  const double d1 = plane.ValueAt(P1);
  const double d2 = plane.ValueAt(P2);
  const double d3 = plane.ValueAt(P3);

  if (d1 == 0) list.Append(P1);
  if (d2 == 0) list.Append(P2);
  if (d3 == 0) list.Append(P3);
  if (list.count >= 2) return;

  if (list.count == 1) {
    // The edge opposite the vertex on the plane may cross it; if not, the triangle
    // only touches the plane at that vertex.
    if (d1 == 0) {
      EdgePlaneCrossing(P2, P3, d2, d3, list);
    } else if (d2 == 0) {
      EdgePlaneCrossing(P1, P3, d1, d3, list);
    } else {
      EdgePlaneCrossing(P1, P2, d1, d2, list);
    }
    return;
  }

  // No vertex on the plane: the vertex alone on its side goes first on both of its
  // edges, so each crossing is measured from the other vertex towards it.
  if (d1 * d2 < 0 && d1 * d3 < 0) {
    EdgePlaneCrossing(P1, P2, d1, d2, list);
    EdgePlaneCrossing(P1, P3, d1, d3, list);
  } else if (d1 * d2 < 0 && d2 * d3 < 0) {
    EdgePlaneCrossing(P2, P1, d2, d1, list);
    EdgePlaneCrossing(P2, P3, d2, d3, list);
  } else if (d1 * d3 < 0 && d2 * d3 < 0) {
    EdgePlaneCrossing(P3, P1, d3, d1, list);
    EdgePlaneCrossing(P3, P2, d3, d2, list);
  }
}

void EdgePlaneCrossing(const SpacePoint& P, const SpacePoint& Q, double dP, double dQ, CutPointList& list) {
  if (dP == 0) {
    list.Append(P);
  } else if (dQ == 0) {
    list.Append(Q);
  } else if (dP * dQ < 0) {
    const double t = dQ / (dQ - dP);
    list.Append(SpacePoint{(1 - t) * Q.X + t * P.X, (1 - t) * Q.Y + t * P.Y, (1 - t) * Q.Z + t * P.Z});
  }
}

void PointSegmentParam(const SpacePoint& S, const SpacePoint& E, const SpacePoint& P, double& t, double& dist) {
  const double ex = E.X - S.X, ey = E.Y - S.Y, ez = E.Z - S.Z;
  const double length = std::sqrt(ex * ex + ey * ey + ez * ez);
  if (length == 0) {
    t = 0.5;
    dist = (P == S) ? 0 : offDegenerateSegment;
    return;
  }
  t = (ex * (P.X - S.X) + ey * (P.Y - S.Y) + ez * (P.Z - S.Z)) / (length * length);
  const double fx = S.X + t * ex, fy = S.Y + t * ey, fz = S.Z + t * ez;
  dist = std::sqrt((P.X - fx) * (P.X - fx) + (P.Y - fy) * (P.Y - fy) + (P.Z - fz) * (P.Z - fz)) / length;
}

bool OverlapCutSegments(const CutPointList& first, const CutPointList& second, SpacePoint& end1, SpacePoint& end2) {
  if (first.count != 2 || second.count != 2) return false;
  const SpacePoint& P = first.Point(1);
  const SpacePoint& Q = first.Point(2);
  const SpacePoint& U = second.Point(1);
  const SpacePoint& V = second.Point(2);

  double tU = 0, dU = 0, tV = 0, dV = 0;
  PointSegmentParam(P, Q, U, tU, dU);
  PointSegmentParam(P, Q, V, tV, dV);
  if (dU > onLineTolerance || dV > onLineTolerance) return false;

  // The shared part of PQ and UV, read off where U and V fall along PQ.
  const Span u = spanOf(tU), v = spanOf(tV);
  if (u == v && u != Span::inside) return false;  // both beyond the same end
  if (u == Span::inside && v == Span::inside) {
    end1 = U;
    end2 = V;
  } else if (u == Span::inside) {
    end1 = (v == Span::beyond) ? U : P;
    end2 = (v == Span::beyond) ? Q : U;
  } else if (v == Span::inside) {
    end1 = (u == Span::beyond) ? V : P;
    end2 = (u == Span::beyond) ? Q : V;
  } else {  // U and V beyond opposite ends: PQ lies within UV
    end1 = P;
    end2 = Q;
  }
  return true;
}

}  // namespace qorven
