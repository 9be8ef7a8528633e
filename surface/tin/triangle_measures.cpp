/*
 * Computes plan and space measures of one triangle at a time from the triangle's own vertex
 * copies, never from the point table: orientation, unit normal, slope, corner angles, incircle,
 * circumcircle, and area, perimeter and prism volume. Most methods test the index against
 * 1..TriangleCount and write nothing outside it. GetTriangleSlope, GetTriDegrees and DebugTriangle
 * go straight to triangle(), whose table check is their only guard. TriangleInfo adds to totals
 * the caller holds, and Volume runs it over every triangle, keeping only the volume.
 */
#include "surface/tin/triangle_mesh.h"

#include <cmath>

#include "surface/geometry/plane_geometry.h"
#include "surface/support/automation_error.h"

namespace qorven {

std::int32_t TriangleMesh::GetTriangleOrientation(std::int32_t Index) const {
  if (Index < 1 || Index > TriangleCount) return 0;
  const TriangleRecord& t = triangle(Index);
  // Twice the signed plan area, positive when V1, V2, V3 run anticlockwise: for (0,0), (1,0),
  // (0,1) it is 1*1 - 0*0 = 1, giving 1; collinear vertices give 0 and so also 1.
  const double cross = (t.V2.X - t.V1.X) * (t.V3.Y - t.V1.Y) - (t.V3.X - t.V1.X) * (t.V2.Y - t.V1.Y);
  return cross >= 0 ? 1 : -1;
}

void TriangleMesh::GetTriangleNormal(std::int32_t Index, double& nx, double& ny, double& nz) const {
  if (Index < 1 || Index > TriangleCount) return;
  const TriangleRecord& t = triangle(Index);
  const double ux = t.V2.X - t.V1.X;
  const double uy = t.V2.Y - t.V1.Y;
  const double uz = t.V2.Z - t.V1.Z;
  const double vx = t.V3.X - t.V1.X;
  const double vy = t.V3.Y - t.V1.Y;
  const double vz = t.V3.Z - t.V1.Z;
  const double cx = uy * vz - uz * vy;
  const double cy = uz * vx - ux * vz;
  const double cz = ux * vy - uy * vx;
  // The cross product's length is twice the triangle's area, so scaling by its inverse gives unit
  // length: for (0,0,0), (1,0,0), (0,1,0) the cross product is (0,0,1), its length 1, and the
  // normal (0,0,1).
  const double scale = SafeDivide(1, std::sqrt(cx * cx + cy * cy + cz * cz));
  nx = cx * scale;
  ny = cy * scale;
  nz = cz * scale;
}

double TriangleMesh::GetTriangleSlope(std::int32_t Index) const {
  const TriangleRecord& t = triangle(Index);
  // Ties go to V2 for both the highest and the lowest, so for Z 5, 5, 3 the highest is V2 (5) and
  // the lowest V3 (3), a rise of 2.
  const VertexRecord* highest = t.V1.Z <= t.V2.Z ? &t.V2 : &t.V1;
  if (t.V3.Z > highest->Z) highest = &t.V3;
  const VertexRecord* lowest = t.V2.Z <= t.V1.Z ? &t.V2 : &t.V1;
  if (t.V3.Z < lowest->Z) lowest = &t.V3;
  const double rise = highest->Z - lowest->Z;
  // Written as a negation so that a rise that is not a number also gives 0.
  if (!(rise >= PointTolerance)) return 0;
  const double run = PointDistance2D(*highest, *lowest);
  // Only two vertices at one plan position with at least 0.001 between their Z reach here, and
  // they raise instead of dividing.
  if (run == 0) Raise(errDivisionByZero);
  // A rise of 2 over a plan run of 4 gives 50.
  return rise / run * 100;
}

void TriangleMesh::GetTriDegrees(std::int32_t i, float& Angle1, float& Angle2, float& Angle3) const {
  // One copy for the three calls: the raise TriangleVertexAngle gives a level side's far
  // end stays in it for the calls that follow.
  TriangleRecord t = triangle(i);
  // 360 minus the anticlockwise angle, worked in double before narrowing: 300 becomes 60.
  const auto clockwise = [](float anticlockwise) { return static_cast<float>(360 - double{anticlockwise}); };
  const float a1 = clockwise(TriangleVertexAngle(t.V1, t.V2, t.V3));
  const float a2 = clockwise(TriangleVertexAngle(t.V2, t.V3, t.V1));
  const float a3 = clockwise(TriangleVertexAngle(t.V3, t.V1, t.V2));
  Angle1 = a1;
  Angle2 = a2;
  Angle3 = a3;
}

void TriangleMesh::GetBestFitInscribedCircle(std::int32_t IndexOfTriangle, double& xCenter, double& yCenter,
                                             double& Radius) const {
  // Scratch outputs for the tangent points, which this overload discards.
  double tangents[6] = {};
  GetBestFitInscribedCircle(IndexOfTriangle, xCenter, yCenter, Radius, tangents[0], tangents[1], tangents[2],
                            tangents[3], tangents[4], tangents[5]);
}

void TriangleMesh::GetBestFitInscribedCircle(std::int32_t IndexOfTriangle, double& xCenter, double& yCenter,
                                             double& Radius, double& xTangentAB, double& yTangentAB, double& xTangentBC,
                                             double& yTangentBC, double& xTangentCA, double& yTangentCA) const {
  if (IndexOfTriangle < 1 || IndexOfTriangle > TriangleCount) return;
  const TriangleRecord& t = triangle(IndexOfTriangle);
  VertexRecord centre{xCenter, yCenter, 0, 0};  // kept when the bisectors are parallel
  VertexRecord ab;
  VertexRecord bc;
  VertexRecord ca;
  InscribedCircle(t.V1, t.V2, t.V3, centre, Radius, ab, bc, ca, false);
  xCenter = centre.X;
  yCenter = centre.Y;
  xTangentAB = ab.X;
  yTangentAB = ab.Y;
  xTangentBC = bc.X;
  yTangentBC = bc.Y;
  xTangentCA = ca.X;
  yTangentCA = ca.Y;
}

void TriangleMesh::GetCircumCenter(std::int32_t IndexOfTriangle, double& xCenter, double& yCenter,
                                   double& Radius) const {
  if (IndexOfTriangle < 1 || IndexOfTriangle > TriangleCount) return;
  const TriangleRecord& t = triangle(IndexOfTriangle);
  const double x1 = t.V1.X, y1 = t.V1.Y, x2 = t.V2.X, y2 = t.V2.Y, x3 = t.V3.X, y3 = t.V3.Y;
  // Zero exactly when the three plan positions are collinear; the early return leaves all three
  // outputs as they were.
  const double d = 2 * ((y2 - y3) * (x1 - x2) - (x2 - x3) * (y1 - y2));
  if (d == 0) return;
  const double s1 = x1 * x1 - x2 * x2 + y1 * y1 - y2 * y2;
  const double s2 = x2 * x2 - x3 * x3 + y2 * y2 - y3 * y3;
  // The centre solves the two equal-distance equations: for (0,0), (2,0), (0,2), d = 8, s1 = -4,
  // s2 = 0, so the centre is (8/8, 8/8) = (1, 1) and the radius sqrt(2).
  xCenter = (s1 * (y2 - y3) - s2 * (y1 - y2)) / d;
  yCenter = (s2 * (x1 - x2) - s1 * (x2 - x3)) / d;
  Radius = Distance2D(x1, y1, xCenter, yCenter);
}

// The call is made only for the range check triangle() performs.
void TriangleMesh::DebugTriangle(std::int32_t i) const { triangle(i); }

void TriangleMesh::TriangleInfo(std::int32_t idx, double& Surface, double& Perimeter, double& Volume,
                                double BaseVolumeLevel) const {
  if (idx < 1 || idx > TriangleCount) return;
  const TriangleRecord& t = triangle(idx);
  // V1 is repeated so that ring[k + 1] closes the last side.
  const VertexRecord* const ring[] = {&t.V1, &t.V2, &t.V3, &t.V1};
  double signedArea = 0;
  double perimeter = 0;
  for (int k = 0; k < 3; ++k) {
    const VertexRecord& from = *ring[k];
    const VertexRecord& to = *ring[k + 1];
    // The trapezoid (shoelace) term, whose sign follows the orientation: for (0,0), (1,0), (0,1)
    // the three terms are 0, 0.5 and 0, giving 0.5.
    signedArea += (from.X - to.X) * (from.Y + to.Y) / 2;
    perimeter += PointDistance2D(from, to);
  }
  const double area = std::fabs(signedArea);
  const double meanZ = (t.V1.Z + t.V2.Z + t.V3.Z) / 3;
  Perimeter += perimeter;
  // Mean Z times plan area is the exact prism volume for a planar triangle: Z 3, 3, 6 over a base
  // of 1 and area 0.5 give (4 - 1) x 0.5 = 1.5.
  Volume += (meanZ - BaseVolumeLevel) * area;
  Surface += area;
}

double TriangleMesh::Volume(double BaseElevation) const {
  double surface = 0;
  double perimeter = 0;
  double volume = 0;
  // Surface and perimeter are gathered only because TriangleInfo needs somewhere to add them.
  for (std::int32_t i = 1; i <= TriangleCount; ++i) TriangleInfo(i, surface, perimeter, volume, BaseElevation);
  return volume;
}

}  // namespace qorven
