/*
 * Checks the measures TriangleMesh gives for a single triangle: orientation, unit normal, slope,
 * interior angles, inscribed and circumscribed circles, and area, perimeter and volume. Each
 * measure is tried on triangles small enough to work by hand. Each is also tried on the spare
 * triangle 0, an index past the count and a triangle without plan area, where the tests expect
 * either a fallback value, the caller's variables left as they were, or a raised error number.
 * oneTriangle builds the one-triangle meshes, with point indexes 1, 2 and 3.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "surface/support/automation_error.h"
#include "surface/tin/tests/test_surfaces.h"
#include "surface/tin/triangle_mesh.h"
#include "tests/support/error_number.h"

namespace qorven {
namespace {

using test::ErrorNumberOf;
using testing_support::gridSurface;
using testing_support::tiltedSquare;
using testing_support::triangleOf;

using Corners = std::array<double, 9>;

TriangleMesh oneTriangle(const Corners& c) {
  TriangleMesh mesh;
  mesh.AddTriangle(c[0], c[1], c[2], 1, c[3], c[4], c[5], 2, c[6], c[7], c[8], 3);
  return mesh;
}

// ---- Orientation, normal, slope ----

TEST(GetTriangleOrientation, SignOfThePlanCrossProduct) {
  TriangleMesh mesh;
  mesh.AddTriangle(0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0);  // anticlockwise
  mesh.AddTriangle(0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0);  // clockwise
  mesh.AddTriangle(0, 0, 0, 0, 1, 1, 0, 0, 2, 2, 0, 0);  // collinear
  EXPECT_EQ(mesh.GetTriangleOrientation(1), 1);
  EXPECT_EQ(mesh.GetTriangleOrientation(2), -1);
  // A zero plan cross product counts as anticlockwise.
  EXPECT_EQ(mesh.GetTriangleOrientation(3), 1);
  // Triangle 0 and index 4, one past the count, both give 0 without raising.
  EXPECT_EQ(mesh.GetTriangleOrientation(0), 0);
  EXPECT_EQ(mesh.GetTriangleOrientation(4), 0);
}

TEST(GetTriangleNormal, UnitNormalOrZeroForNoArea) {
  const auto mesh = tiltedSquare();  // the plane z = x + y: normal (-1, -1, 1) / sqrt(3)
  double n[3] = {9, 9, 9};
  mesh->GetTriangleNormal(1, n[0], n[1], n[2]);
  const double k = 1 / std::sqrt(3.0);
  EXPECT_NEAR(n[0], -k, 1e-15);
  EXPECT_NEAR(n[1], -k, 1e-15);
  EXPECT_NEAR(n[2], k, 1e-15);

  // All three corners lie on the line through (1, 1, 1) and (2, 2, 2), so the triangle has no area
  // and the normal is zero.
  TriangleMesh flat = oneTriangle({1, 1, 1, 1, 1, 1, 2, 2, 2});
  flat.GetTriangleNormal(1, n[0], n[1], n[2]);
  EXPECT_EQ((std::array<double, 3>{n[0], n[1], n[2]}), (std::array<double, 3>{0, 0, 0}));

  // The 7s show that index 3, past the count of 2, writes nothing.
  n[0] = n[1] = n[2] = 7;
  mesh->GetTriangleNormal(3, n[0], n[1], n[2]);
  EXPECT_EQ((std::array<double, 3>{n[0], n[1], n[2]}), (std::array<double, 3>{7, 7, 7}));
}

// name becomes the test's suffix, corners hold one triangle's X, Y, Z for V1..V3, and percent is
// the expected slope.
struct SlopeCase {
  std::string name;
  Corners corners;
  double percent;
};

class GetTriangleSlope : public testing::TestWithParam<SlopeCase> {};

TEST_P(GetTriangleSlope, RiseOverRunBetweenHighestAndLowest) {
  EXPECT_DOUBLE_EQ(oneTriangle(GetParam().corners).GetTriangleSlope(1), GetParam().percent);
}

// Worked cases: in "highest_is_the_third" V3 (0, 3, 3) is highest and V2 (4, 0, 0) lowest, a rise
// of 3 over a plan run of 5, so 60%. A span of 0.0009 counts as level. In the tie case V3 (9, 9,
// 7) is highest and V2 (3, 4, 2) lowest, a rise of 5 over sqrt(36 + 25).
INSTANTIATE_TEST_SUITE_P(
    Triangles, GetTriangleSlope,
    testing::Values(SlopeCase{"rise_5_over_10", {0, 0, 0, 10, 0, 5, 0, 10, 1}, 50},
                    SlopeCase{"highest_is_the_third", {0, 0, 1, 4, 0, 0, 0, 3, 3}, 60},
                    SlopeCase{"level", {0, 0, 3, 10, 0, 3, 0, 10, 3}, 0},
                    SlopeCase{"span_below_a_thousandth", {0, 0, 0, 10, 0, 0.0009, 0, 10, 0.0005}, 0},
                    // Equal heights: V2 is both the highest and the lowest of V1, V2.
                    SlopeCase{"ties_take_the_second", {0, 0, 2, 3, 4, 2, 9, 9, 7}, 5 / std::sqrt(61.0) * 100}),
    [](const testing::TestParamInfo<SlopeCase>& p) { return p.param.name; });

TEST(GetTriangleSlopeFailures, NoRangeTestAndAVerticalRise) {
  TriangleMesh wall = oneTriangle({0, 0, 0, 0, 0, 5, 3, 3, 1});
  // The highest and lowest corners, V2 and V1, share a plan position, so the run is 0.
  EXPECT_EQ(ErrorNumberOf([&] { wall.GetTriangleSlope(1); }), errDivisionByZero);
  EXPECT_EQ(wall.GetTriangleSlope(0), 0);  // the spare triangle
  EXPECT_EQ(ErrorNumberOf([&] { wall.GetTriangleSlope(2); }), errSubscriptOutOfRange);
  EXPECT_EQ(ErrorNumberOf([&] { wall.DebugTriangle(2); }), errSubscriptOutOfRange);
  EXPECT_EQ(ErrorNumberOf([&] { wall.DebugTriangle(1); }), 0);
}

// ---- Angles and circles ----

TEST(GetTriDegrees, InteriorAnglesOfAClockwiseTriangle) {
  TriangleMesh mesh;
  mesh.AddTriangle(0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0);  // clockwise
  mesh.AddTriangle(0, 0, 0, 0, 4, 0, 0, 0, 0, 3, 0, 0);  // anticlockwise, V1 and V2 level
  const std::array<double, 9> before = triangleOf(mesh, 2);
  float a[3];
  mesh.GetTriDegrees(1, a[0], a[1], a[2]);
  // The side V3-V1 runs level: V1 is raised by 0.01 for the angle at V3.
  EXPECT_FLOAT_EQ(a[0], 90);
  EXPECT_NEAR(a[1], 45, 0.001);
  EXPECT_NEAR(a[2], 44.427, 0.001);
  // Anticlockwise: 360 minus each angle. V2 is raised for the first angle and stays
  // raised, in the copy, for the other two.
  mesh.GetTriDegrees(2, a[0], a[1], a[2]);
  // The true angles of this 3-4-5 triangle are 90, 36.87 and 53.13 degrees; the raised V2 shifts
  // the results away from 360 minus those.
  EXPECT_NEAR(a[0], 270.143, 0.001);
  EXPECT_NEAR(a[1], 323.079, 0.001);
  EXPECT_NEAR(a[2], 306.778, 0.001);
  EXPECT_EQ(triangleOf(mesh, 2), before);
  // GetTriDegrees raises for an index past the count, where most other reads here stay silent.
  EXPECT_EQ(ErrorNumberOf([&] { mesh.GetTriDegrees(3, a[0], a[1], a[2]); }), errSubscriptOutOfRange);
}

TEST(GetBestFitInscribedCircle, CentreRadiusAndTangentPoints) {
  // A 3-4-5 right triangle: inradius (3 + 4 - 5) / 2 = 1, centred at (1, 1), and c[2] carries the
  // radius.
  TriangleMesh mesh = oneTriangle({0, 0, 0, 4, 0, 0, 0, 3, 0});
  double c[4] = {};
  double t[6] = {};
  mesh.GetBestFitInscribedCircle(1, c[0], c[1], c[2], t[0], t[1], t[2], t[3], t[4], t[5]);
  EXPECT_NEAR(c[0], 1, 1e-9);
  EXPECT_NEAR(c[1], 1, 1e-9);
  EXPECT_NEAR(c[2], 1, 1e-9);
  EXPECT_NEAR(t[0], 1, 1e-9);  // on V1-V2
  EXPECT_NEAR(t[1], 0, 1e-9);
  EXPECT_NEAR(t[4], 0, 1e-9);  // on V3-V1
  EXPECT_NEAR(t[5], 1, 1e-9);

  c[0] = c[1] = c[2] = -5;
  // Index 2, past the count, leaves the centre untouched.
  mesh.GetBestFitInscribedCircle(2, c[0], c[1], c[2]);
  EXPECT_EQ((std::array<double, 3>{c[0], c[1], c[2]}), (std::array<double, 3>{-5, -5, -5}));
}

TEST(GetCircumCenter, CentreAndRadiusOrNothingForCollinearPoints) {
  TriangleMesh mesh;
  // A right triangle's circumcentre is the midpoint of its hypotenuse, (2, 2), with radius
  // sqrt(8).
  mesh.AddTriangle(0, 0, 0, 0, 4, 0, 0, 0, 0, 4, 0, 0);
  mesh.AddTriangle(0, 0, 0, 0, 1, 1, 0, 0, 3, 3, 0, 0);
  double c[3] = {-1, -1, -1};
  mesh.GetCircumCenter(1, c[0], c[1], c[2]);
  EXPECT_DOUBLE_EQ(c[0], 2);
  EXPECT_DOUBLE_EQ(c[1], 2);
  EXPECT_DOUBLE_EQ(c[2], std::sqrt(8.0));
  c[0] = c[1] = c[2] = -1;
  // Both the collinear triangle 2 and index 3, past the count, leave the outputs untouched.
  mesh.GetCircumCenter(2, c[0], c[1], c[2]);
  mesh.GetCircumCenter(3, c[0], c[1], c[2]);
  EXPECT_EQ((std::array<double, 3>{c[0], c[1], c[2]}), (std::array<double, 3>{-1, -1, -1}));
}

// ---- Areas and volumes ----

// Regression: the volume was a tenth of the prism between the triangle and the level.
TEST(TriangleInfo, AddsAreaPerimeterAndTheWholePrism) {
  TriangleMesh mesh = oneTriangle({0, 0, 1, 2, 0, 1, 0, 2, 1});
  double surface = 10, perimeter = 20, volume = 30;
  // TriangleInfo adds to the given totals: area 2 gives 10 + 2, the sides 2, 2 and 2 sqrt(2) give
  // 20 + 4 + 2 sqrt(2), and the prism of area 2 and height 1 above level 0 gives 30 + 2.
  mesh.TriangleInfo(1, surface, perimeter, volume);
  EXPECT_DOUBLE_EQ(surface, 12);
  EXPECT_DOUBLE_EQ(perimeter, 24 + 2 * std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(volume, 32);
  // Below the level the prism subtracts; a clockwise triangle has the same area.
  TriangleMesh clockwise = oneTriangle({0, 0, 1, 0, 2, 1, 2, 0, 1});
  surface = perimeter = volume = 0;
  // Level 4: height 1 - 4 = -3 times area 2 gives -6.
  clockwise.TriangleInfo(1, surface, perimeter, volume, 4);
  EXPECT_DOUBLE_EQ(surface, 2);
  EXPECT_DOUBLE_EQ(volume, -6);
  // Index 2, past the count, and the all-zero spare triangle 0 add nothing, so volume stays -6.
  mesh.TriangleInfo(2, surface, perimeter, volume);
  mesh.TriangleInfo(0, surface, perimeter, volume);
  EXPECT_DOUBLE_EQ(volume, -6);
}

TEST(Volume, PrismsOfAPlaneAgainstALevel) {
  // z = x / 2 - y / 4 over 0..12 x 0..12: mean height 1.5, area 144.
  const auto mesh = gridSurface(6, 6, 2, 0.3, 5);
  EXPECT_NEAR(mesh->Volume(0), 1.5 * 144, 1e-9);
  EXPECT_NEAR(mesh->Volume(3), -1.5 * 144, 1e-9);
  // A mesh with no triangles has no volume.
  EXPECT_EQ(TriangleMesh().Volume(0), 0);
}

}  // namespace
}  // namespace qorven
