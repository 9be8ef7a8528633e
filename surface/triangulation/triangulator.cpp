/*
 * Small geometric services of the triangulator: the elevation of a point on the plane through
 * three others, the segment two triangles share in space, a plan distance and the version text.
 * None of them reads or writes the triangulation tables.
 */
#include "surface/triangulation/triangulator.h"

#include <cmath>

#include "qorven_version.h"
#include "surface/geometry/triangle_intersection.h"
#include "surface/support/automation_error.h"

namespace qorven {

double Triangulator::GetZFromPlane(double x1, double y1, double z1, double x2, double y2, double z2, double x3,
                                   double y3, double z3, double xp, double yp) const {
  // (nx, ny, nz) is a normal of the plane, from the edges P1-P3 and P2-P3; nz is twice the signed
  // plan area, so it is zero exactly when the three points are collinear in plan.
  const double nx = (y2 - y3) * (z1 - z3) - (z2 - z3) * (y1 - y3);
  const double ny = (x1 - x3) * (z2 - z3) - (z1 - z3) * (x2 - x3);
  const double nz = (x2 - x3) * (y1 - y3) - (y2 - y3) * (x1 - x3);
  if (nz == 0) Raise(errDivisionByZero);
  // Solves n·(P - P1) = 0 for z: points (0,0,0), (1,0,0), (0,1,1) give n = (0, 1, -1), and at
  // (0.5, 0.5) z = 0 - 0.5 / -1 = 0.5.
  return z1 - ((xp - x1) * nx + (yp - y1) * ny) / nz;
}

std::int32_t Triangulator::TriangleIntersectTriangle(double t1x1, double t1y1, double t1z1, double t1x2, double t1y2,
                                                     double t1z2, double t1x3, double t1y3, double t1z3, double t2x1,
                                                     double t2y1, double t2z1, double t2x2, double t2y2, double t2z2,
                                                     double t2x3, double t2y3, double t2z3, double& xInt1,
                                                     double& yInt1, double& zInt1, double& xInt2, double& yInt2,
                                                     double& zInt2) const {
  return TriTriIntersect(t1x1, t1y1, t1z1, t1x2, t1y2, t1z2, t1x3, t1y3, t1z3, t2x1, t2y1, t2z1, t2x2, t2y2, t2z2,
                         t2x3, t2y3, t2z3, xInt1, yInt1, zInt1, xInt2, yInt2, zInt2);
}

double Triangulator::distp1p2(double x1, double y1, double x2, double y2) const {
  return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
}

std::string Triangulator::Version() const { return QORVEN_VERSION_TEXT; }

}  // namespace qorven
