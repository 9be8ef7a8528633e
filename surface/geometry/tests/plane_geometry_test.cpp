/*
 * Pins the plane geometry helpers on small hand-worked cases: point identity within a 0.001 bound,
 * extents, arithmetic and angle helpers, and the relations of points to segments, polygons and
 * triangles. Many cases sit exactly on a tolerance or on degenerate input, such as a zero divisor,
 * a zero-length segment or collinear points, to fix which side each helper falls on. Points are
 * built by P, with Z and T defaulting to 0.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "surface/geometry/plane_geometry.h"
#include "surface/support/automation_error.h"

namespace qorven {
namespace {

VertexRecord P(double x, double y, double z = 0, double t = 0) { return VertexRecord{x, y, z, t}; }

// SamePoint with false and SamePoint3D exclude a difference of exactly 0.001, SamePoint2D includes
// it; each coordinate is bounded on its own, since (0.0009, 0.0009) counts as the same point
// although its distance is about 0.00127. The flag decides whether Z is compared.
TEST(PointIdentity, BoundIsExcludedExceptIn2D) {
  const VertexRecord a = P(0.001, 0), b = P(0, 0);
  EXPECT_FALSE(SamePoint(a, b, false));
  EXPECT_TRUE(SamePoint2D(a, b));
  EXPECT_TRUE(SamePoint(P(0.0009, 0.0009, 5), P(0, 0, 0), false));
  EXPECT_FALSE(SamePoint(P(0.0009, 0.0009, 5), P(0, 0, 0), true));
  EXPECT_TRUE(SamePoint3D(P(0, 0, 0.0009), P(0, 0, 0)));
  EXPECT_FALSE(SamePoint3D(P(0, 0, 0.001), P(0, 0, 0)));
  EXPECT_FALSE(SamePoint2D(P(0.0011, 0), b));
  EXPECT_TRUE(SamePoint2D(P(0, 0.001), b));
  EXPECT_FALSE(SamePoint2D(P(0, 0.0011), b));
}

// InitExtents sets Min to 1E+30 and Max to -1E+30, so the first GrowExtents sets both ends to that
// point; T is not carried into the extents.
TEST(Extents, FirstPointSetsBothEnds) {
  ExtentsRecord e;
  InitExtents(e);
  EXPECT_EQ(e.Min, P(1E+30, 1E+30, 1E+30));
  EXPECT_EQ(e.Max, P(-1E+30, -1E+30, -1E+30));
  GrowExtents(e, P(3, 4, 5, 9));
  EXPECT_EQ(e.Min, P(3, 4, 5));
  EXPECT_EQ(e.Max, P(3, 4, 5));
  GrowExtents(e, P(-1, 10, 5));
  EXPECT_EQ(e.Min, P(-1, 4, 5));
  EXPECT_EQ(e.Max, P(3, 10, 5));
}

// SafeDivide gives 0 for a zero divisor; the first plane, through (0,0,0), (10,0,10) and
// (0,10,20), is z = x + 2y, so (1,1) gives 3; InTriangleBox includes the box edge at x = 10 with
// no tolerance.
TEST(Arithmetic, SmallHelpers) {
  EXPECT_EQ(SafeDivide(1, 0), 0);
  EXPECT_EQ(SafeDivide(1, 4), 0.25);
  EXPECT_EQ(MinD(1, 2), 1);
  EXPECT_EQ(MaxD(1, 2), 2);
  EXPECT_EQ(Distance3D(0, 0, 0, 2, 3, 6), 7);
  EXPECT_EQ(PointDistance2D(P(0, 0), P(3, 4)), 5);
  EXPECT_EQ(PlaneZ(1, 1, 0, 0, 0, 10, 0, 10, 0, 10, 20), 3);
  EXPECT_EQ(PlaneZ(1, 1, 0, 0, 0, 1, 1, 1, 2, 2, 2), 0);  // collinear in plan
  EXPECT_TRUE(InTriangleBox(10, 0, P(0, 0), P(10, 0), P(5, 5)));
  EXPECT_FALSE(InTriangleBox(10.0001, 0, P(0, 0), P(10, 0), P(5, 5)));
}

// Atan2 takes y then x and returns float radians, with (0,0) giving 0; GradToDeg maps 100 grads to
// 90 degrees.
TEST(Angles, SinglePrecisionUnits) {
  EXPECT_EQ(Atan2(0, -1), 3.1415927f);
  EXPECT_EQ(Atan2(-1, 0), -1.5707964f);
  EXPECT_EQ(Atan2(0, 0), 0.0f);
  EXPECT_EQ(Atan2(0, 2), 0.0f);
  EXPECT_FLOAT_EQ(Atan2(1, -1), 2.3561945f);
  EXPECT_FLOAT_EQ(Atan2(-1, -1), -2.3561945f);
  EXPECT_EQ(GradToDeg(0), 0.0f);
  EXPECT_FLOAT_EQ(GradToDeg(100), 90.0f);
  EXPECT_FLOAT_EQ(DegToRad(180), 3.1415927f);
}

// A 90 degree turn takes (1,0) to about (0,1), X only within 1e-7, and clears Z and T, while a
// turn of 0 returns the point with Z and T kept.
TEST(RotatePoint, TurnsCounterclockwise) {
  const VertexRecord turned = RotatePoint(P(1, 0, 7, 9), 90);
  EXPECT_NEAR(turned.X, 0, 1e-7);
  EXPECT_NEAR(turned.Y, 1, 1e-12);
  EXPECT_EQ(turned.Z, 0);
  EXPECT_EQ(turned.T, 0);
  EXPECT_EQ(RotatePoint(P(1, 0, 7, 9), 0), P(1, 0, 7, 9));
}

TEST(MidPoint, LargerMinusHalfTheDifference) {
  EXPECT_EQ(MidPoint(P(0, 0, 5, 5), P(4, 2)), P(2, 1));
  EXPECT_EQ(MidPoint(P(4, 3), P(0, 3)), P(2, 3));
  EXPECT_EQ(MidPoint(P(1, 5), P(1, -1)), P(1, 2));
}

struct RelationCase {
  double px, py;
  std::int16_t expected;
};

// Against (0,0)-(10,0) the rows give 0 beside the segment, 1 on the line before the start, 2 on
// the segment including both ends and up to 0.0005 off it, and 3 beyond the end even 0.5 off the
// line.
TEST(SegmentRelation, ClassifiesAgainstHorizontalSegment) {
  const RelationCase cases[] = {{5, 0.0005, 2}, {5, 0.5, 0}, {12, 0.5, 3}, {-2, 0, 1}, {5, 1, 0},
                                {0, 0, 2},      {10, 0, 2},  {10.0005, 0, 3}};
  for (const auto& c : cases) {
    EXPECT_EQ(SegmentRelation(0, 0, 10, 0, c.px, c.py), c.expected) << c.px << "," << c.py;
  }
  EXPECT_EQ(SegmentRelation(3, 3, 3, 3, 3, 3), 0);  // A = B rejects every point
  EXPECT_EQ(SegmentRelation(0, 0, 10, 10, 5, 5.0001), 2);
  EXPECT_EQ(SegmentRelation(10, 10, 0, 0, 11, 11), 1);
  // A segment running towards -X: its start is on it, beyond the start is ray 1.
  EXPECT_EQ(SegmentRelation(10, 0, 0, 0, 10, 0), 2);
  EXPECT_EQ(SegmentRelation(10, 0, 0, 0, 10.5, 0), 1);
}

// Collinear segments count as meeting even with a gap between them, as the first case with ends at
// 2 and 3 shows; parallel segments on different lines do not.
TEST(SegmentsIntersect, TouchingAndCollinearCount) {
  EXPECT_TRUE(SegmentsIntersect(0, 0, 2, 0, 3, 0, 4, 0));
  EXPECT_TRUE(SegmentsIntersect(0, 0, 2, 2, 0, 2, 2, 0));
  EXPECT_FALSE(SegmentsIntersect(0, 0, 1, 1, 2, 0, 3, 1));
  EXPECT_TRUE(SegmentsIntersect(0, 0, 2, 2, 2, 2, 3, 0));  // shared end
  EXPECT_FALSE(SegmentsIntersect(0, 0, 0, 2, 1, 0, 1, 2));  // parallel verticals
}

// Parallel lines return -1 and leave x and y as they were; otherwise the result is 0 with the
// crossing of the two lines, even outside both segments, as (7,3) in the last case.
TEST(SegmentIntersection, ParallelLinesLeaveOutputsUntouched) {
  double x = 123, y = 456;
  EXPECT_EQ(SegmentIntersection(0, 0, 1, 1, 0, 1, 1, 2, x, y), -1);
  EXPECT_EQ(SegmentIntersection(0, 0, 0, 1, 1, 0, 1, 1, x, y), -1);
  EXPECT_EQ(x, 123);
  EXPECT_EQ(y, 456);
  EXPECT_EQ(SegmentIntersection(0, 0, 2, 2, 0, 2, 2, 0, x, y), 0);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1);
  EXPECT_EQ(SegmentIntersection(5, -1, 5, 1, 0, 0, 10, 10, x, y), 0);  // vertical first line
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 5);
  EXPECT_EQ(SegmentIntersection(0, 3, 1, 3, 7, 0, 7, 1, x, y), 0);  // far outside both segments
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 3);
}

// Codes from the rows: 4 inside, 1 outside, 2 at a vertex within 0.0005, 3 on an edge. The ring
// repeats its first point and the count of 5 covers it; a count of 2 leaves the code 0, and 6
// raises.
TEST(PointInPolygon, ClassifiesAgainstClosedSquare) {
  const std::vector<PlanPoint> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  const struct {
    double x, y;
    std::int16_t expected;
  } cases[] = {{5, 5, 4}, {15, 5, 1}, {0.0005, 10, 2}, {5, 0, 3}, {0, 5, 3}, {5, 10, 3}, {-5, -5, 1},
               // The right edge, running due north, is seen at -pi rather than +pi: still on it,
               // but only within 0.001 of it, not in the band where points outside see -pi.
               {10, 5, 3}, {10.001, 5, 3}, {10.0015, 5, 1}, {10.01, 5, 1}, {9.99, 5, 4}};
  for (const auto& c : cases) {
    std::int16_t code = -1;
    PointInPolygon(square, 5, c.x, c.y, code);
    EXPECT_EQ(code, c.expected) << c.x << "," << c.y;
  }
  // The same square run clockwise: on its edges too, whatever their direction.
  const std::vector<PlanPoint> clockwise = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
  for (const auto& [x, y] : {std::pair{0.0, 5.0}, std::pair{5.0, 10.0}, std::pair{10.0, 5.0}, std::pair{5.0, 0.0}}) {
    std::int16_t onEdge = -1;
    PointInPolygon(clockwise, 5, x, y, onEdge);
    EXPECT_EQ(onEdge, 3) << x << "," << y;
  }
  std::int16_t code = -1;
  PointInPolygon(square, 2, 5, 5, code);
  EXPECT_EQ(code, 0);
  EXPECT_THROW(PointInPolygon(square, 6, 5, 5, code), AutomationError);
}

TEST(SegmentDirection, StepsNotUnitVector) {
  double sx = 0, sy = 0, n = 0;
  SegmentDirection(0, 0, 3, 4, sx, sy, n);
  EXPECT_DOUBLE_EQ(sx, 0.6);
  EXPECT_DOUBLE_EQ(sy, 0.8);
  EXPECT_EQ(n, 5);
}

// The second point moves 5 further along the line from the first: (3,4) at length 5 becomes (6,8)
// at length 10, Z and T kept; a zero-length segment is left alone.
TEST(StretchSegment, GrowsFromFirstPoint) {
  VertexRecord p2 = P(3, 4, 7, 8);
  StretchSegment(P(0, 0), p2, 5);
  EXPECT_DOUBLE_EQ(p2.X, 6);
  EXPECT_DOUBLE_EQ(p2.Y, 8);
  EXPECT_EQ(p2.Z, 7);
  EXPECT_EQ(p2.T, 8);
  VertexRecord same = P(1, 1);
  StretchSegment(P(1, 1), same, 5);
  EXPECT_EQ(same, P(1, 1));
}

// With c level with a and under b, the result is the direction from a to b in degrees
// counterclockwise from +X over the full circle, so (1,-1) gives 315.
TEST(TriangleAngles, DirectionByQuadrant) {
  const VertexRecord a = P(0, 0);
  const struct {
    double bx, by;
    float expected;
  } cases[] = {{1, 1, 45}, {-1, 1, 135}, {-1, -1, 225}, {1, -1, 315}, {0, -2, 270}, {0, 3, 90}, {-2, 0, 180}, {2, 0, 0}};
  for (const auto& c : cases) {
    const VertexRecord b = P(c.bx, c.by);
    EXPECT_NEAR(TriangleAngles(a, b, P(b.X, a.Y)), c.expected, 2e-4) << c.bx << "," << c.by;
  }
  // A side of length 0 leaves the angle 0 and still turns by the quadrant.
  EXPECT_EQ(TriangleAngles(P(0, 0), P(1, -1), P(0, 0)), 360.0f);
}

// A horizontal side a-b has b raised to Y 0.01 first, so the angle is 90 - atan(0.01), about
// 89.427 degrees, rather than 90; b equal to c gives 0.
TEST(TriangleVertexAngle, RaisesHorizontalSideFirst) {
  VertexRecord b = P(1, 0);
  EXPECT_NEAR(TriangleVertexAngle(P(0, 0), b, P(0, 1)), 89.427, 1e-3);
  EXPECT_EQ(b.Y, 0.01);  // written into the caller's point
  VertexRecord b2 = P(1, 0);
  EXPECT_NEAR(TriangleVertexAngle(P(0, 0), b2, P(0, -1)), 269.427, 1e-3);
  VertexRecord b3 = P(0, 1);
  EXPECT_NEAR(TriangleVertexAngle(P(0, 0), b3, P(1, 0)), 270, 1e-3);
  VertexRecord onTopOfC = P(1, 1);
  EXPECT_EQ(TriangleVertexAngle(P(0, 0), onTopOfC, P(1, 1)), 0.0f);
}

// Positions within 0.01 of an end snap to it, a zero-length segment gives (0,0), and a position
// past the end stays on the line beyond it.
TEST(IncirclePoint, SnapsWithinOneCentimetre) {
  EXPECT_EQ(IncirclePoint(0, 0, 10, 0, 5, 0.005), P(5, 0.005));
  EXPECT_EQ(IncirclePoint(0, 0, 10, 0, 5, 2), P(5, 0));
  EXPECT_EQ(IncirclePoint(0, 0, 10, 0, 0.005, 2), P(0, 0));
  EXPECT_EQ(IncirclePoint(0, 0, 10, 0, 9.995, 2), P(10, 0));
  EXPECT_EQ(IncirclePoint(3, 3, 3, 3, 5, 2), P(0, 0));
  const VertexRecord beyond = IncirclePoint(0, 0, 10, 0, 15, 2);
  EXPECT_NEAR(beyond.X, 15, 1e-9);
  EXPECT_NEAR(beyond.Y, 0, 1e-9);
}

// For the 3-4-5 triangle the inradius is (3 + 4 - 5)/2 = 1, so the centre is (1,1), touching AB at
// (1,0) and CA at (0,1); with the last flag true only the centre is written.
TEST(InscribedCircle, RightTriangle) {
  VertexRecord centre = P(-1, -1), ab = P(-1, -1), bc = P(-1, -1), ca = P(-1, -1);
  double radius = -1;
  InscribedCircle(P(0, 0), P(4, 0), P(0, 3), centre, radius, ab, bc, ca, false);
  EXPECT_NEAR(centre.X, 1, 1e-12);
  EXPECT_NEAR(centre.Y, 1, 1e-12);
  EXPECT_NEAR(radius, 1, 1e-12);
  EXPECT_NEAR(ab.X, 1, 1e-12);
  EXPECT_NEAR(ab.Y, 0, 1e-12);
  EXPECT_NEAR(ca.X, 0, 1e-12);
  EXPECT_NEAR(ca.Y, 1, 1e-12);

  VertexRecord centreOnly = P(-1, -1), untouched = P(-1, -1);
  double radiusKept = -1;
  InscribedCircle(P(0, 0), P(4, 0), P(0, 3), centreOnly, radiusKept, untouched, untouched, untouched, true);
  EXPECT_NEAR(centreOnly.X, 1, 1e-12);
  EXPECT_EQ(radiusKept, -1);
  EXPECT_EQ(untouched, P(-1, -1));
}

}  // namespace
}  // namespace qorven
