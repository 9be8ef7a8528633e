#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "surface/support/types.h"

// Stateless plane geometry shared by point lists, surfaces and the triangulation.
// They work in plan (X, Y) unless a routine says otherwise. Their tolerances,
// sentinels, comparison orders and single-precision angles are part of each
// routine: callers' results depend on them. A routine that builds a VertexRecord
// sets only the members it names; the others are 0.
namespace qorven {

// Same point when |dX| < 0.001 and |dY| < 0.001, and also |dZ| < 0.001 when is3D.
bool SamePoint(const VertexRecord& A, const VertexRecord& B, bool is3D);
// Same point when each of |dX|, |dY|, |dZ| < 0.001.
bool SamePoint3D(const VertexRecord& A, const VertexRecord& B);
// Same point when |dX| <= 0.001 and |dY| <= 0.001 (bound included).
bool SamePoint2D(const VertexRecord& A, const VertexRecord& B);

double Distance2D(double x1, double y1, double x2, double y2);
double PointDistance2D(const VertexRecord& A, const VertexRecord& B);
double Distance3D(double x1, double y1, double z1, double x2, double y2, double z2);

// Empty extents: minimum +1E+30, maximum -1E+30, fourth members 0.
void InitExtents(ExtentsRecord& E);
// Grows E by P: each coordinate replaces the minimum when strictly smaller and,
// separately, the maximum when strictly larger.
void GrowExtents(ExtentsRecord& E, const VertexRecord& P);

double MinD(double a, double b);
double MaxD(double a, double b);
// 0 when b is exactly 0, else a / b.
double SafeDivide(double a, double b);

// Angle units: grads = radians x 63.6619772367582, degrees = grads / 1.11111111111111,
// radians = degrees x 3.14159265358979 / 180. Angles are single precision.
float DegToRad(float degrees);
float GradToDeg(float grads);
// Angle of the vector (dx, dy) in radians, in (-pi, pi]; exact axis cases.
float Atan2(double dy, double dx);

// P turned counterclockwise about the origin by angle degrees (Z and T 0); angle 0
// returns P unchanged, all four members.
VertexRecord RotatePoint(const VertexRecord& P, float angle);
// Midpoint in plan, computed as the larger value minus half the difference.
VertexRecord MidPoint(const VertexRecord& A, const VertexRecord& B);
// z at (xp, yp) on the plane through three points; 0 when they are collinear in plan.
double PlaneZ(double xp, double yp, double x1, double y1, double z1, double x2, double y2, double z2, double x3,
              double y3, double z3);
// Whether (x, y) lies in the bounding box of A, B, C (bounds included).
bool InTriangleBox(double x, double y, const VertexRecord& A, const VertexRecord& B, const VertexRecord& C);
// Distance of (px, py) from the infinite line through (x1, y1) and (x2, y2).
double PointLineDistance(double px, double py, double x1, double y1, double x2, double y2);
// Distance of (px, py) from the segment from (x1, y1) to (x2, y2), ends included.
double PointSegmentDistance(double px, double py, double x1, double y1, double x2, double y2);

// Where P lies against the line from A = (x1, y1) to B = (x2, y2): 0 off the line
// (a coarse test admits up to about one unit), 1 on the ray beyond A, 3 on the ray
// beyond B, 2 on the segment within 0.001 of the line.
std::int16_t SegmentRelation(double x1, double y1, double x2, double y2, double px, double py);
// Whether segment 1-2 and segment 3-4 cross or touch. Collinear segments count as
// crossing whether or not they overlap.
bool SegmentsIntersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
// The crossing point of the two infinite lines into X and Y: result 0; -1 for
// parallel lines, X and Y then unwritten.
std::int16_t SegmentIntersection(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                 double y4, double& X, double& Y);

// Classifies (x, y) against the closed ring of vertices 1..n, vertex i at V[i - 1],
// by the angles its edges subtend at the point: code 0 when n < 3, 2 within 0.001 of
// a vertex, 3 on an edge (seen at an angle within 0.001 of +pi, a band of about a
// four-thousandth of the edge's length on one side; or of -pi from within 0.001 of the
// edge), 1 outside (angle sum near 0), 4 inside (sum beyond pi); otherwise code keeps
// the caller's value. Only the n - 1 edges from
// vertex j to j + 1 are walked, so an open ring loses its closing edge. Raises
// Subscript out of range (9) when V holds fewer than n vertices.
void PointInPolygon(std::span<const PlanPoint> V, std::int32_t n, double x, double y, std::int16_t& code);

// Per-step increments from (x1, y1) to (x2, y2): n = max(|dx|, |dy|) + 1,
// sx = dx / n, sy = dy / n.
void SegmentDirection(double x1, double y1, double x2, double y2, double& sx, double& sy, double& n);
// Moves P2 along the line from P1 so that the segment grows by d; Z and T of P2 stay.
void StretchSegment(const VertexRecord& P1, VertexRecord& P2, double d);

// The angle at A of triangle A B C in degrees, turned by the quadrant of B as seen
// from A; with C = (B.X, A.Y) it is the direction of B from A, 0 to 360.
float TriangleAngles(const VertexRecord& A, const VertexRecord& B, const VertexRecord& C);
// The angle at A from AB to AC counterclockwise, in degrees, above 0 and below 360;
// 0 marks a degenerate input. When A.Y = B.Y, B.Y is raised by 0.01 first, in the
// caller's B.
float TriangleVertexAngle(const VertexRecord& A, VertexRecord& B, const VertexRecord& C);

// The foot of the perpendicular from P onto the line AB, snapped to P, A or B
// within 0.01; (0, 0) when A = B.
VertexRecord IncirclePoint(double xa, double ya, double xb, double yb, double px, double py);
// The incircle of A B C by two angle bisectors. Centre gets X and Y (unwritten when
// the bisectors are parallel). With centreOnly, Radius and the tangent points keep
// the caller's values.
void InscribedCircle(const VertexRecord& A, const VertexRecord& B, const VertexRecord& C, VertexRecord& Centre,
                     double& Radius, VertexRecord& TangentAB, VertexRecord& TangentBC, VertexRecord& TangentCA,
                     bool centreOnly);

// The temporary folder, ending in its separator.
std::string GetTempFolder();

}  // namespace qorven
