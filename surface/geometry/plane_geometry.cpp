/*
 * Stateless plan geometry built on three local helpers: the half-angle formula turns three side
 * lengths into an angle, a cross-product sign test tells which side of a line a point lies on, and
 * planPoint builds results whose Z and T are 0. Angles pass through grads and degrees in single
 * precision, and TriangleAngles feeds RotatePoint inside TriangleVertexAngle, so their rounding
 * compounds. PointInPolygon sums the signed angles its edges subtend at the point. InscribedCircle
 * crosses two angle bisectors built with StretchSegment and MidPoint, then drops perpendiculars
 * with IncirclePoint.
 */
#include "surface/geometry/plane_geometry.h"

#include <algorithm>
#include <cmath>

#include "surface/support/automation_error.h"
#include "surface/support/host_services.h"

namespace qorven {

namespace {

constexpr double pi = 3.14159265358979;
// 200 / pi here and 10 / 9 below, each cut to the digits shown; with this pi they fix the last
// bits of every float angle.
constexpr double radiansToGrads = 63.6619772367582;
constexpr double gradsPerDegree = 1.11111111111111;

// The half-angle formula for the angle at the vertex between sides b and c, in
// grads as a single-precision value; a failing step (a zero divisor, a root of a
// negative number, an overflow) leaves 0, as the angle routines require.
float halfAngleGrads(double s, double b, double c, double opposite) {
  const double divisor = s - opposite;
  if (divisor == 0 || s == 0) return 0;
  // tan²(A/2) = (s - b)(s - c) / (s (s - a)). For an equilateral triangle of side 1, s = 1.5 and
  // the quotient is 0.25 / 1.5 / 0.5 = 1/3; its root 0.57735 is tan 30°, so the result is 60° =
  // 66.667 grads.
  const double quotient = (s - b) * (s - c) / s / divisor;
  if (!(quotient >= 0) || !std::isfinite(quotient)) return 0;
  const double grads = 2 * std::atan(std::sqrt(quotient)) * radiansToGrads;
  return std::isfinite(grads) ? static_cast<float>(grads) : 0.0f;
}

// Whether U and W lie on different sides of the line through A and B (or on it).
bool straddle(double ax, double ay, double bx, double by, double ux, double uy, double wx, double wy) {
  // For a vertical AB, sides are told by X alone; a point exactly on the line fits either branch,
  // so touching counts as straddling.
  if (ax == bx) return (ux <= ax && wx >= ax) || (ux >= ax && wx <= ax);
  if (ay == by) return (uy <= ay && wy >= ay) || (uy >= ay && wy <= ay);
  // pU - qU is the cross product of AB and AU; comparing its two terms avoids the subtraction, and
  // equal terms satisfy both branches below.
  const double pU = (ux - ax) * (by - ay);
  const double qU = (uy - ay) * (bx - ax);
  const double pW = (wx - ax) * (by - ay);
  const double qW = (wy - ay) * (bx - ax);
  return (pU >= qU && pW <= qW) || (pU <= qU && pW >= qW);
}

VertexRecord planPoint(double x, double y) { return VertexRecord{x, y, 0, 0}; }

}  // namespace

bool SamePoint(const VertexRecord& A, const VertexRecord& B, bool is3D) {
  // Strict bounds: a difference of exactly 0.001 is a different point, and a NaN difference never
  // matches.
  if (!(std::fabs(A.X - B.X) < PointTolerance && std::fabs(A.Y - B.Y) < PointTolerance)) return false;
  return !is3D || std::fabs(A.Z - B.Z) < PointTolerance;
}

bool SamePoint3D(const VertexRecord& A, const VertexRecord& B) { return SamePoint(A, B, true); }

bool SamePoint2D(const VertexRecord& A, const VertexRecord& B) {
  return std::fabs(A.X - B.X) <= PointTolerance && std::fabs(A.Y - B.Y) <= PointTolerance;
}

double Distance2D(double x1, double y1, double x2, double y2) {
  return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
}

double PointDistance2D(const VertexRecord& A, const VertexRecord& B) { return Distance2D(A.X, A.Y, B.X, B.Y); }

double Distance3D(double x1, double y1, double z1, double x2, double y2, double z2) {
  return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2) + (z1 - z2) * (z1 - z2));
}

void InitExtents(ExtentsRecord& E) {
  E.Min = VertexRecord{NoValue, NoValue, NoValue, 0};
  E.Max = VertexRecord{-NoValue, -NoValue, -NoValue, 0};
}

void GrowExtents(ExtentsRecord& E, const VertexRecord& P) {
  // Separate tests, not else-if, so the first point after InitExtents sets both the minimum and
  // the maximum.
  if (P.X < E.Min.X) E.Min.X = P.X;
  if (P.X > E.Max.X) E.Max.X = P.X;
  if (P.Y < E.Min.Y) E.Min.Y = P.Y;
  if (P.Y > E.Max.Y) E.Max.Y = P.Y;
  if (P.Z < E.Min.Z) E.Min.Z = P.Z;
  if (P.Z > E.Max.Z) E.Max.Z = P.Z;
}

double MinD(double a, double b) { return a < b ? a : b; }

double MaxD(double a, double b) { return a > b ? a : b; }

double SafeDivide(double a, double b) { return b == 0 ? 0 : a / b; }

float DegToRad(float degrees) { return static_cast<float>(degrees * pi / 180); }

float GradToDeg(float grads) { return grads == 0 ? 0.0f : static_cast<float>(grads / gradsPerDegree); }

float Atan2(double dy, double dx) {
  // Axis cases return fixed float constants without atan; a vector along -X gives +pi, never -pi.
  if (dx == 0) {
    if (dy > 0) return 1.5707964f;
    return dy < 0 ? -1.5707964f : 0.0f;
  }
  if (dy == 0) return dx > 0 ? 0.0f : 3.1415927f;
  const double t = std::atan(dy / dx);
  if (dx > 0) return static_cast<float>(t);
  // atan covers only (-pi/2, pi/2); for dx < 0 the result moves by pi toward dy's side. For (dx,
  // dy) = (-1, 1), atan(-1) = -pi/4, and adding pi gives 3pi/4.
  return static_cast<float>(dy > 0 ? t + pi : t - pi);
}

VertexRecord RotatePoint(const VertexRecord& P, float angle) {
  if (angle == 0) return P;
  const double r = DegToRad(angle);
  const double c = std::cos(r);
  const double s = std::sin(r);
  return planPoint(c * P.X - s * P.Y, s * P.X + c * P.Y);
}

VertexRecord MidPoint(const VertexRecord& A, const VertexRecord& B) {
  // Both coordinates differ: each is the larger minus half the span. A = (2, 5), B = (6, 1) gives
  // X = 6 - 4 x 0.5 = 4 and Y = 5 - 4 x 0.5 = 3.
  if (A.X != B.X && A.Y != B.Y) {
    const double hiX = MaxD(A.X, B.X);
    const double hiY = MaxD(A.Y, B.Y);
    return planPoint(hiX - (hiX - MinD(A.X, B.X)) * 0.5, hiY - (hiY - MinD(A.Y, B.Y)) * 0.5);
  }
  if (A.X != B.X) return planPoint(MaxD(A.X, B.X) - std::fabs(A.X - B.X) * 0.5, B.Y);
  return planPoint(B.X, MaxD(A.Y, B.Y) - std::fabs(A.Y - B.Y) * 0.5);
}

double PlaneZ(double xp, double yp, double x1, double y1, double z1, double x2, double y2, double z2, double x3,
              double y3, double z3) {
  // e, u, f are the negated cross product of (P1 - P3) and (P2 - P3), a normal to the plane; f,
  // its Z part, is 0 exactly when the points are collinear in plan.
  const double e = (y2 - y3) * (z1 - z3) - (z2 - z3) * (y1 - y3);
  const double u = (x1 - x3) * (z2 - z3) - (x2 - x3) * (z1 - z3);
  const double f = (x2 - x3) * (y1 - y3) - (x1 - x3) * (y2 - y3);
  if (f == 0) return 0;
  // From e(x - x1) + u(y - y1) + f(z - z1) = 0. Through (0, 0, 0), (1, 0, 1), (0, 1, 2): e = 1, u
  // = 2, f = -1, so z = x + 2y.
  return z1 - ((xp - x1) * e + (yp - y1) * u) / f;
}

bool InTriangleBox(double x, double y, const VertexRecord& A, const VertexRecord& B, const VertexRecord& C) {
  return MinD(MinD(A.X, B.X), C.X) <= x && x <= MaxD(MaxD(A.X, B.X), C.X) && MinD(MinD(A.Y, B.Y), C.Y) <= y &&
         y <= MaxD(MaxD(A.Y, B.Y), C.Y);
}

double PointLineDistance(double px, double py, double x1, double y1, double x2, double y2) {
  // Axis-parallel lines take an exact shortcut; when both ends coincide this branch applies and
  // gives |x1 - px|.
  if (x1 == x2) return std::fabs(x1 - px);
  if (y1 == y2) return std::fabs(y1 - py);
  return std::fabs((y2 - y1) * px - (x2 - x1) * py + y1 * x2 - x1 * y2) /
         std::sqrt((y2 - y1) * (y2 - y1) + (x2 - x1) * (x2 - x1));
}

double PointSegmentDistance(double px, double py, double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  const double length2 = dx * dx + dy * dy;
  // t is P's projection as a fraction of the segment, clamped to the ends. Segment (0, 0)-(2, 0)
  // with P = (3, 1): t = 6 / 4 = 1.5, clamped to 1, distance hypot(1, 1) = 1.414.
  const double t = length2 > 0 ? std::clamp(((px - x1) * dx + (py - y1) * dy) / length2, 0.0, 1.0) : 0;
  return std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
}

std::int16_t SegmentRelation(double x1, double y1, double x2, double y2, double px, double py) {
  const double cross = (px - x1) * (y2 - y1) - (py - y1) * (x2 - x1);
  // cross is P's distance from the line times the segment's length, and max(|dx|, |dy|) lies
  // between length / sqrt 2 and length, so P is rejected once its distance reaches 0.707 to 1
  // unit. When A = B both sides are 0 and the result is 0.
  if (std::fabs(cross) >= MaxD(std::fabs(x2 - x1), std::fabs(y2 - y1))) return 0;
  // Fixed order: the tests for beyond A come first, so a point passing an A test and a B test gets
  // 1. A = (0, 0), B = (10, 0), P = (12, 0.05) passes the coarse test (|cross| 0.5 < 10) and
  // reaches 3.
  if ((x2 < x1 && x1 < px) || (y2 < y1 && y1 < py)) return 1;
  if ((px < x1 && x1 < x2) || (py < y1 && y1 < y2)) return 1;
  if ((x1 < x2 && x2 < px) || (y1 < y2 && y2 < py)) return 3;
  if ((px < x2 && x2 < x1) || (py < y2 && y2 < y1)) return 3;
  return PointLineDistance(px, py, x1, y1, x2, y2) < PointTolerance ? 2 : 0;
}

bool SegmentsIntersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
  return straddle(x1, y1, x2, y2, x3, y3, x4, y4) && straddle(x3, y3, x4, y4, x1, y1, x2, y2);
}

std::int16_t SegmentIntersection(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                 double y4, double& X, double& Y) {
  // Two vertical lines are parallel; a single vertical line fixes X, and the other line's equation
  // gives Y.
  if (x1 == x2 && x3 == x4) return -1;
  if (x1 == x2) {
    X = x1;
    Y = y3 + (x1 - x3) * (y4 - y3) / (x4 - x3);
    return 0;
  }
  if (x3 == x4) {
    X = x3;
    Y = y1 + (x3 - x1) * (y2 - y1) / (x2 - x1);
    return 0;
  }
  const double m1 = (y2 - y1) / (x2 - x1);
  const double b1 = y1 - m1 * x1;
  const double m2 = (y4 - y3) / (x4 - x3);
  const double b2 = y3 - m2 * x3;
  if (m1 == m2) return -1;
  X = (b2 - b1) / (m1 - m2);
  Y = b1 + m1 * X;
  return 0;
}

void PointInPolygon(std::span<const PlanPoint> V, std::int32_t n, double x, double y, std::int16_t& code) {
  if (n < 3) {
    code = 0;
    return;
  }
  // Checked before any vertex is read.
  if (static_cast<std::size_t>(n) > V.size()) Raise(errSubscriptOutOfRange);
  for (std::int32_t i = 0; i < n; ++i) {
    if (std::fabs(x - V[i].X) < PointTolerance && std::fabs(y - V[i].Y) < PointTolerance) {
      code = 2;
      return;
    }
  }
  double sum = 0;
  // Each step turns the frame by V[j]'s bearing so that V[j] lies on +X, and w is the signed angle
  // from V[j] to V[j + 1] seen from the point. Around the ring (0,0) (1,0) (1,1) (0,1) (0,0), the
  // point (0.5, 0.5) sees four turns of pi/2, sum 2pi, so code 4.
  for (std::int32_t j = 0; j + 1 < n; ++j) {
    const double a = Atan2(V[j].Y - y, V[j].X - x);
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double dx = V[j + 1].X - x;
    const double dy = V[j + 1].Y - y;
    const double w = Atan2(dy * c - dx * s, dx * c + dy * s);
    // An angle near +pi is on the edge. A point exactly on an edge may see it at -pi
    // instead, by rounding (the single-precision bearing of an edge running due south,
    // say); but points just outside every edge of an anticlockwise ring see -pi too, so
    // -pi counts only within 0.001 of the edge itself.
    const bool nearPlusPi = std::fabs(w - pi) < PointTolerance;
    const bool nearMinusPi = std::fabs(w + pi) < PointTolerance;
    if (nearPlusPi ||
        (nearMinusPi && PointSegmentDistance(x, y, V[j].X, V[j].Y, V[j + 1].X, V[j + 1].Y) < PointTolerance)) {
      code = 3;
      return;
    }
    sum += w;
  }
  // A sum between 0.001 and pi fits neither case and leaves code as the caller set it.
  if (std::fabs(sum) < PointTolerance) {
    code = 1;
  } else if (std::fabs(sum) > pi) {
    code = 4;
  }
}

void SegmentDirection(double x1, double y1, double x2, double y2, double& sx, double& sy, double& n) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  // The +1 keeps n positive for coincident points and |sx|, |sy| below 1. dx = 3, dy = -4: n = 5,
  // sx = 0.6, sy = -0.8.
  n = MaxD(std::fabs(dx), std::fabs(dy)) + 1;
  sx = dx / n;
  sy = dy / n;
}

void StretchSegment(const VertexRecord& P1, VertexRecord& P2, double d) {
  const double a = PointDistance2D(P1, P2);
  if (a <= 0) return;
  double sx = 0;
  double sy = 0;
  double n = 0;
  SegmentDirection(P1.X, P1.Y, P2.X, P2.Y, sx, sy, n);
  // k = n (a + d) / a, so the new length is a + d. P1 = (0, 0), P2 = (3, 4), d = 5: a = 5, n = 5,
  // k = 10, P2 = (6, 8). A d below -a puts P2 on the other side of P1.
  const double k = d != 0 ? (a + d) / a * n : n;
  P2.X = sx * k + P1.X;
  P2.Y = sy * k + P1.Y;
}

float TriangleAngles(const VertexRecord& A, const VertexRecord& B, const VertexRecord& C) {
  const double ab = PointDistance2D(A, B);
  const double ac = PointDistance2D(A, C);
  const double bc = PointDistance2D(B, C);
  float theta = 0;
  if (ab != 0 && ac != 0 && bc != 0) {
    const double s = (bc + ab + ac) * 0.5;
    // Rounding can break the triangle inequality for nearly flat triangles; the result is then 0
    // in every quadrant.
    if (s < ac || s < bc || s < ab) return 0;
    theta = GradToDeg(halfAngleGrads(s, ab, ac, bc));
  }
  double result = 0;
  if (B.X == A.X && B.Y == A.Y) {
    result = theta;
  } else if (B.X == A.X) {
    result = B.Y < A.Y ? 270 : 90;
  } else if (B.Y == A.Y) {
    result = B.X < A.X ? 180 : 0;
  } else if (B.X > A.X && B.Y > A.Y) {
    result = theta;
  } else if (B.X < A.X && B.Y > A.Y) {
    result = 90 - double{theta} + 90;
  } else if (B.X < A.X) {
    result = double{theta} + 180;
  } else {
    result = 90 - double{theta} + 270;
  }
  return static_cast<float>(result);
}

float TriangleVertexAngle(const VertexRecord& A, VertexRecord& B, const VertexRecord& C) {
  // After this B is never level with A, so the direction at 298 never takes the B.Y == A.Y branch
  // of TriangleAngles.
  if (A.Y == B.Y) B.Y += 0.01;
  const double ab = PointDistance2D(A, B);
  const double ac = PointDistance2D(A, C);
  const double cb = PointDistance2D(C, B);
  if (ab == 0 || ac == 0 || cb == 0) return 0;
  const double s = (cb + ab + ac) * 0.5;
  if (s < ac || s < cb || s < ab) return 0;
  float theta = GradToDeg(halfAngleGrads(s, ab, ac, cb));
  if (theta == 0) return 0;
  const float direction = TriangleAngles(A, B, planPoint(B.X, A.Y));
  VertexRecord turned;
  if (direction != 0) {
    // C relative to A is turned back by B's direction so that AB lies along +X; C below A then
    // means AC is over 180 degrees counterclockwise. A = (0, 0), B = (0, 1), C = (1, 0): direction
    // 90, C turns to (0, -1), result 270.
    turned = RotatePoint(planPoint(C.X - A.X, C.Y - A.Y), -direction);
    turned.X += A.X;
    turned.Y += A.Y;
  } else {
    turned = planPoint(B.X, A.Y);
  }
  if (turned.Y < A.Y) theta = static_cast<float>(360 - double{theta});
  return theta;
}

VertexRecord IncirclePoint(double xa, double ya, double xb, double yb, double px, double py) {
  const double d = std::sqrt((xa - xb) * (xa - xb) + (ya - yb) * (ya - yb));
  if (d == 0) return VertexRecord{};
  const double h = std::fabs((xb - px) * ya + (px - xa) * yb + (xa - xb) * py) / d;
  if (h < 0.01) return planPoint(px, py);
  // A root of a negative number is a failing step: the value stays 0.
  const auto rootOrZero = [](double value) { return value >= 0 ? std::sqrt(value) : 0.0; };
  // tA and tB are distances along the line from A and from B to the foot, by Pythagoras.
  const double tA = rootOrZero((px - xa) * (px - xa) + (py - ya) * (py - ya) - h * h);
  if (tA < 0.01) return planPoint(xa, ya);
  const double tB = rootOrZero((px - xb) * (px - xb) + (py - yb) * (py - yb) - h * h);
  if (tB < 0.01) return planPoint(xb, yb);
  // Foot between the ends: interpolate by tA / d. A = (0, 0), B = (10, 0), P = (3, 4): h = 4, tA =
  // 3, tB = 7, foot (3, 0).
  if (d > tA && d > tB) {
    const double f = tA / d;
    return planPoint(f * (xb - xa) + xa, f * (yb - ya) + ya);
  }
  // Foot beyond an end; with tA = tB the division fails and the member stays 0.
  const double divisor = tA - tB;
  if (divisor == 0) return VertexRecord{};
  return planPoint((xb - xa) * tA / divisor + xa, (yb - ya) * tA / divisor + ya);
}

void InscribedCircle(const VertexRecord& A, const VertexRecord& B, const VertexRecord& C, VertexRecord& Centre,
                     double& Radius, VertexRecord& TangentAB, VertexRecord& TangentBC, VertexRecord& TangentCA,
                     bool centreOnly) {
  const double ab = PointDistance2D(A, B);
  const double ac = PointDistance2D(A, C);
  VertexRecord c1 = C;
  // c1 is C moved along AC until A c1 has length ab; triangle B A c1 is then isosceles, so the
  // midpoint m1 of B c1 lies on the bisector of the angle at A.
  StretchSegment(A, c1, ab - ac);
  const VertexRecord m1 = MidPoint(B, c1);
  const double bc = PointDistance2D(B, C);
  VertexRecord a1 = A;
  // Likewise a1 lies on CA at distance bc from C, putting m2 on the bisector at C.
  StretchSegment(C, a1, bc - ac);
  const VertexRecord m2 = MidPoint(B, a1);
  SegmentIntersection(A.X, A.Y, m1.X, m1.Y, C.X, C.Y, m2.X, m2.Y, Centre.X, Centre.Y);
  if (centreOnly) return;
  TangentAB = IncirclePoint(A.X, A.Y, B.X, B.Y, Centre.X, Centre.Y);
  TangentBC = IncirclePoint(B.X, B.Y, C.X, C.Y, Centre.X, Centre.Y);
  TangentCA = IncirclePoint(C.X, C.Y, A.X, A.Y, Centre.X, Centre.Y);
  // The tangent points are feet of perpendiculars from the centre, so the radius is its distance
  // to one of them.
  Radius = PointDistance2D(Centre, TangentAB);
}

std::string GetTempFolder() { return Host().TempFolder(); }

}  // namespace qorven
