/*
 * Tests the triangle–triangle intersection and its helpers. These are: a triangle's plane from a
 * cross product, the cut of a triangle by a plane into a bounded, 1-based CutPointList, the shared
 * part of two two-point cut segments, and a point's parameter and relative distance along a
 * segment. TriTriIntersect returns 0 when nothing is shared beyond a single point, 1 with the ends
 * of the shared segment, and 2 when the planes coincide or a triangle is degenerate. Outputs are
 * seeded with a sentinel to show which calls leave them unwritten.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "surface/geometry/triangle_intersection.h"
#include "surface/support/automation_error.h"

namespace qorven {
namespace {

using Triangle = std::array<SpacePoint, 3>;

// The triangle (0, 0, 0), (10, 0, 0), (0, 10, 0) in the plane z = 0.
const Triangle ground = {{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}};

// Chosen so no expected coordinate can match it by chance.
constexpr double sentinel = -777;

struct TriTriCase {
  std::string name;
  Triangle first;
  Triangle second;
  std::int16_t code;
  // The defaults stay at the sentinel for cases whose code writes no ends.
  SpacePoint end1{sentinel, sentinel, sentinel};
  SpacePoint end2{sentinel, sentinel, sentinel};
};

class TriTri : public testing::TestWithParam<TriTriCase> {};

// Outputs start at a sentinel, so the codes that write nothing show it.
TEST_P(TriTri, CodeAndSharedSegment) {
  const TriTriCase& c = GetParam();
  const Triangle& a = c.first;
  const Triangle& b = c.second;
  SpacePoint e1{sentinel, sentinel, sentinel}, e2 = e1;
  // Nine coordinates of the first triangle, nine of the second, then the two segment ends as
  // outputs.
  const std::int16_t code = TriTriIntersect(a[0].X, a[0].Y, a[0].Z, a[1].X, a[1].Y, a[1].Z, a[2].X, a[2].Y, a[2].Z,
                                            b[0].X, b[0].Y, b[0].Z, b[1].X, b[1].Y, b[1].Z, b[2].X, b[2].Y, b[2].Z,
                                            e1.X, e1.Y, e1.Z, e2.X, e2.Y, e2.Z);
  EXPECT_EQ(code, c.code);
  EXPECT_EQ(e1, c.end1);
  EXPECT_EQ(e2, c.end2);
}

// Code 2 is returned for coplanar triangles even when they do not touch, and for point and
// collinear triangles. Touching at one vertex, or meeting only on the common line outside one
// triangle, gives 0.
INSTANTIATE_TEST_SUITE_P(
    Pairs, TriTri,
    testing::Values(
        // The second triangle's cut starts at its own vertex on the ground plane.
        TriTriCase{"crossing_through_vertex", ground, {{{2, 2, -5}, {2, 2, 5}, {6, 2, 0}}}, 1, {6, 2, 0}, {2, 2, 0}},
        TriTriCase{"crossing_inside", ground, {{{1, 1, -1}, {9, 1, -1}, {1, 1, 1}}}, 1, {1, 1, 0}, {5, 1, 0}},
        TriTriCase{"crossing_beyond_both_sides",
                   {{{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}},
                   {{{-2, 1, -1}, {6, 1, -1}, {2, 1, 3}}},
                   1,
                   {0, 1, 0},
                   {3, 1, 0}},
        TriTriCase{"shared_edge_other_plane", ground, {{{0, 0, 0}, {10, 0, 0}, {0, 0, 10}}}, 1, {0, 0, 0}, {10, 0, 0}},
        TriTriCase{"shared_edge_reversed", ground, {{{10, 0, 0}, {0, 0, 0}, {0, 0, 10}}}, 1, {10, 0, 0}, {0, 0, 0}},
        TriTriCase{"edge_partly_shared", ground, {{{5, 0, 0}, {15, 0, 0}, {5, 0, 10}}}, 1, {5, 0, 0}, {10, 0, 0}},
        TriTriCase{"touching_at_one_vertex", ground, {{{2, 2, 0}, {2, 2, 5}, {6, 2, 5}}}, 0},
        TriTriCase{"sharing_one_vertex_only", ground, {{{0, 0, 0}, {-5, -5, 5}, {-5, 5, 5}}}, 0},
        TriTriCase{"parallel_planes", ground, {{{0, 0, 5}, {10, 0, 5}, {0, 10, 5}}}, 0},
        TriTriCase{"common_line_beyond", ground, {{{20, 1, -1}, {20, 1, 1}, {25, 1, 0}}}, 0},
        TriTriCase{"coplanar_overlapping", ground, {{{1, 1, 0}, {5, 1, 0}, {1, 5, 0}}}, 2},
        TriTriCase{"coplanar_far_apart", ground, {{{50, 50, 0}, {60, 50, 0}, {50, 60, 0}}}, 2},
        TriTriCase{"degenerate_point_triangle", {{{3, 3, 3}, {3, 3, 3}, {3, 3, 3}}}, ground, 2},
        TriTriCase{"degenerate_collinear_triangle", ground, {{{0, 0, 1}, {1, 1, 2}, {2, 2, 3}}}, 2}),
    [](const testing::TestParamInfo<TriTriCase>& p) { return p.param.name; });

struct OverlapCase {
  std::string name;
  SpacePoint U, V;
  bool shared;
  SpacePoint end1{sentinel, sentinel, sentinel};
  SpacePoint end2{sentinel, sentinel, sentinel};
};

class Overlap : public testing::TestWithParam<OverlapCase> {};

// The first segment runs from P = (0, 0, 0) to Q = (4, 0, 0); the second from U to V.
TEST_P(Overlap, SharedPartOfTwoCutSegments) {
  const OverlapCase& c = GetParam();
  CutPointList first, second;
  first.Append({0, 0, 0});
  first.Append({4, 0, 0});
  second.Append(c.U);
  second.Append(c.V);
  SpacePoint e1{sentinel, sentinel, sentinel}, e2 = e1;
  EXPECT_EQ(OverlapCutSegments(first, second, e1, e2), c.shared);
  EXPECT_EQ(e1, c.end1);
  EXPECT_EQ(e2, c.end2);
}

// Where the second segment runs past an end of the first, the expected end is clipped to P or Q
// exactly.
constexpr SpacePoint P{0, 0, 0}, Q{4, 0, 0};

// A lateral offset of 1E-8 fails the collinearity test while 1E-10 passes, and in that case the
// end keeps V's own coordinates rather than a point projected onto P–Q.
INSTANTIATE_TEST_SUITE_P(
    Positions, Overlap,
    testing::Values(OverlapCase{"both_beyond_end", {5, 0, 0}, {6, 0, 0}, false},
                    OverlapCase{"beyond_then_inside", {6, 0, 0}, {3, 0, 0}, true, {3, 0, 0}, Q},
                    OverlapCase{"beyond_then_before", {6, 0, 0}, {-2, 0, 0}, true, P, Q},
                    OverlapCase{"inside_then_beyond", {1, 0, 0}, {6, 0, 0}, true, {1, 0, 0}, Q},
                    OverlapCase{"both_inside", {3, 0, 0}, {1, 0, 0}, true, {3, 0, 0}, {1, 0, 0}},
                    OverlapCase{"inside_then_before", {3, 0, 0}, {-2, 0, 0}, true, P, {3, 0, 0}},
                    OverlapCase{"both_before_start", {-1, 0, 0}, {-2, 0, 0}, false},
                    OverlapCase{"before_then_beyond", {-2, 0, 0}, {6, 0, 0}, true, P, Q},
                    OverlapCase{"before_then_inside", {-2, 0, 0}, {3, 0, 0}, true, P, {3, 0, 0}},
                    // The ends of the first segment count as inside: a single shared point.
                    OverlapCase{"touching_at_end", Q, {6, 0, 0}, true, Q, Q},
                    OverlapCase{"just_off_the_line", {1, 0, 0}, {3, 1E-8, 0}, false},
                    OverlapCase{"within_line_tolerance", {1, 0, 0}, {3, 1E-10, 0}, true, {1, 0, 0}, {3, 1E-10, 0}}),
    [](const testing::TestParamInfo<OverlapCase>& p) { return p.param.name; });

// Either list must hold exactly two points, so one, three or none give false, and nothing is
// written.
TEST(OverlapCutSegments, NeedsTwoPointsInEachList) {
  CutPointList two, one, three;
  two.Append({0, 0, 0});
  two.Append({4, 0, 0});
  one.Append({1, 0, 0});
  for (const SpacePoint& p : {SpacePoint{0, 0, 0}, SpacePoint{4, 0, 0}, SpacePoint{0, 4, 0}}) three.Append(p);
  SpacePoint e1{sentinel, sentinel, sentinel}, e2 = e1;
  EXPECT_FALSE(OverlapCutSegments(two, one, e1, e2));
  EXPECT_FALSE(OverlapCutSegments(three, two, e1, e2));
  EXPECT_FALSE(OverlapCutSegments(two, CutPointList{}, e1, e2));
  EXPECT_EQ(e1, (SpacePoint{sentinel, sentinel, sentinel}));
}

// dist is the distance to the line divided by the segment's length. A segment of zero length gives
// t = 0.5, and dist is 0 only when the point coincides with it, otherwise 1E+38.
TEST(PointSegmentParam, RelativeDistanceAndDegenerateSegment) {
  double t = 0, dist = 0;
  PointSegmentParam({0, 0, 0}, {2, 0, 0}, {1, 1, 0}, t, dist);
  EXPECT_EQ(t, 0.5);
  EXPECT_EQ(dist, 0.5);  // 1 away from a line of length 2
  PointSegmentParam({0, 0, 0}, {2, 0, 0}, {-2, 0, 0}, t, dist);
  EXPECT_EQ(t, -1);
  EXPECT_EQ(dist, 0);
  PointSegmentParam({1, 1, 1}, {1, 1, 1}, {1, 1, 1}, t, dist);
  EXPECT_EQ(t, 0.5);
  EXPECT_EQ(dist, 0);
  PointSegmentParam({1, 1, 1}, {1, 1, 1}, {2, 1, 1}, t, dist);
  EXPECT_EQ(t, 0.5);
  EXPECT_EQ(dist, 1E+38);
}

// For (1,0,0), (0,1,0), (0,0,1) the normal is (1,1,1), and 1 + 0 + 0 + D = 0 gives D = -1.
// Collinear points give an all-zero plane.
TEST(TrianglePlane, CrossProductThroughSecondVertex) {
  const SpacePlane plane = TrianglePlane({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  EXPECT_EQ(plane.A, 1);
  EXPECT_EQ(plane.B, 1);
  EXPECT_EQ(plane.C, 1);
  EXPECT_EQ(plane.D, -1);
  const SpacePlane flat = TrianglePlane({1, 2, 3}, {2, 4, 6}, {3, 6, 9});
  EXPECT_EQ(flat.A, 0);
  EXPECT_EQ(flat.B, 0);
  EXPECT_EQ(flat.C, 0);
  EXPECT_EQ(flat.D, 0);
}

// Each call clears the list first. A vertex counts as on the plane only when its value is exactly
// zero, so 1E-15 above makes both adjacent edges crossings instead of one touching point. A
// triangle lying in the plane lists all three vertices, and one wholly above lists none.
TEST(CutTriangleByPlane, OnlyAnExactZeroIsOnThePlane) {
  const SpacePlane zeroZ{0, 0, 1, 0};
  CutPointList list;
  list.Append({9, 9, 9});  // the cut starts from an empty list
  CutTriangleByPlane({0, 0, 0}, {10, 0, -1}, {0, 10, -1}, zeroZ, list);
  ASSERT_EQ(list.count, 1);  // touches at the vertex
  EXPECT_EQ(list.Point(1), (SpacePoint{0, 0, 0}));

  CutTriangleByPlane({0, 0, 1E-15}, {10, 0, -1}, {0, 10, -1}, zeroZ, list);
  ASSERT_EQ(list.count, 2);  // the vertex lies off the plane, both edges are cut
  EXPECT_NEAR(list.Point(1).X, 0, 1E-13);
  EXPECT_NEAR(list.Point(2).Y, 0, 1E-13);

  CutTriangleByPlane({0, 0, 0}, {10, 0, 0}, {0, 10, 0}, zeroZ, list);
  ASSERT_EQ(list.count, 3);
  EXPECT_EQ(list.Point(3), (SpacePoint{0, 10, 0}));

  CutTriangleByPlane({0, 0, 1}, {10, 0, 2}, {0, 10, 3}, zeroZ, list);
  EXPECT_EQ(list.count, 0);
}

TEST(CutTriangleByPlane, CrossingsStartFromTheLoneVertex) {
  // V2 lies alone above z = 0. Each crossing is interpolated from the other vertex
  // towards V2; the other way round they would come out with other last bits.
  CutPointList list;
  // Trace for the first crossing: from (0.3,0,-0.7) towards (4.7,0,0.3), t = 0.7 / 1.0, giving x =
  // 0.3 + 0.7 × 4.4 = 3.38. The z values show the rounding left after interpolation.
  CutTriangleByPlane({0.3, 0, -0.7}, {4.7, 0, 0.3}, {8, 0, -1}, SpacePlane{0, 0, 1, 0}, list);
  ASSERT_EQ(list.count, 2);
  EXPECT_EQ(list.Point(1), (SpacePoint{3.38, 0, -2.7755575615628914E-17}));
  EXPECT_EQ(list.Point(2), (SpacePoint{5.461538461538462, 0, -1.1102230246251565E-16}));
}

// Points are numbered from 1, so Point(0) throws, and appending past Capacity throws. Point(7)
// throws even though count is 7, so the check does not rest on count alone.
TEST(CutPointList, IndexesAreChecked) {
  CutPointList list;
  EXPECT_THROW(list.Point(1), AutomationError);
  for (int i = 0; i < CutPointList::Capacity; ++i) list.Append({1, 2, 3});
  EXPECT_THROW(list.Append({1, 2, 3}), AutomationError);
  list.count = 7;  // a count beyond the points it holds
  EXPECT_THROW(list.Point(7), AutomationError);
  EXPECT_THROW(list.Point(0), AutomationError);
}

}  // namespace
}  // namespace qorven
