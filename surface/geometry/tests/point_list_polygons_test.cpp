/*
 * Checks the polygon operations of PointList: the free function CrossSign, point-in-polygon,
 * orientation, area with mean elevation, the nth crossing of a segment, and vertex-by-vertex
 * differencing. Lists come from makeList in the builders header, which takes a model and vertex
 * tuples. openSquare and closedSquare give one square without and with a repeated first vertex, so
 * cases can show that the two forms agree. Parameterized suites carry a name per case that becomes
 * the test name. Raised errors are read through ErrorNumberOf and compared with codes such as
 * errOverflow.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "surface/geometry/point_list.h"
#include "surface/geometry/tests/point_list_builders.h"
#include "surface/support/automation_error.h"
#include "tests/support/error_number.h"

namespace qorven {
namespace {

using testing_support::makeList;

using test::ErrorNumberOf;

// Lists the 10 by 10 square counterclockwise from the origin without repeating the first vertex,
// so the closing edge from (0, 10) back to (0, 0) is left implied; the model can be changed for
// tests of other kinds.
PointList openSquare(cEnumModel model = tdPolygon) { return makeList(model, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}); }

// The same square with the first vertex stored again as a fifth, so the closing edge is a real
// edge and the four edges start at indices 1 to 4.
PointList closedSquare() { return makeList(tdPolygon, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}); }

// ---- CrossSign ----

struct CrossSignCase {
  // Becomes the generated test name through the lambda given to INSTANTIATE_TEST_SUITE_P, so each
  // must be unique and made of letters, digits and underscores.
  const char* name;
  // Passed to CrossSign in this order; the cases read as a times d minus b times c, with a and b
  // rounded before multiplying: 0 × 0 − 7 × 20 = −140.
  double a, b, c, d;
  std::int32_t expected;
};

class CrossSigns : public testing::TestWithParam<CrossSignCase> {};

// Within ±250 the rounded product comes back; beyond, only its sign. Example: 2.5 rounds half to
// even to 2, and 2 × 100 = 200; 3 × 83.5 = 250.5 rounds to 250 and stays; 3 × 83.6 = 250.8 gives
// 1. Since 83.5 is not rounded to 84, d is used as given.
TEST_P(CrossSigns, RoundsTheFirstFactorsAndClampsBeyond250) {
  const CrossSignCase& k = GetParam();
  EXPECT_EQ(CrossSign(k.a, k.b, k.c, k.d), k.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CrossSigns,
                         testing::Values(CrossSignCase{"only_first_factors_round", 0.4, 0, 0, 0.4, 0},
                                         CrossSignCase{"first_factor_half_to_even", 2.5, 0, 0, 100, 200},
                                         CrossSignCase{"product_half_to_even", 3, 0, 0, 83.5, 250},
                                         CrossSignCase{"just_beyond_250", 3, 0, 0, 83.6, 1},
                                         CrossSignCase{"negative_within", 0, 7, 20, 0, -140},
                                         CrossSignCase{"negative_beyond", 0, 7, 40, 0, -1},
                                         // Edges of 50 km: the product leaves the 32-bit range and gives its sign.
                                         CrossSignCase{"large_positive", 50000, 0, 0, 50000, 1},
                                         CrossSignCase{"large_negative", 0, 50000, 50000, 0, -1},
                                         CrossSignCase{"first_factor_beyond_32_bits", 3E+9, 0, 0, 1, 1}),
                         [](const testing::TestParamInfo<CrossSignCase>& p) { return p.param.name; });

// A NaN factor has no sign to give and raises errOverflow instead of returning.
TEST(CrossSign, NotANumberRaisesOverflow) {
  EXPECT_EQ(ErrorNumberOf([] { CrossSign(std::nan(""), 0, 0, 1); }), errOverflow);
}

// ---- IsPointInside ----

struct InsideCase {
  const char* name;
  double x, y;
  bool inside;
};

class PointsInside : public testing::TestWithParam<InsideCase> {};

// The open square leaves the closing edge implied and the closed one stores it; equal answers show
// that this edge is tested either way, including the point (0, 5), which lies on it.
TEST_P(PointsInside, OpenAndClosedSquareAgree) {
  const InsideCase& k = GetParam();
  EXPECT_EQ(openSquare().IsPointInside(k.x, k.y), k.inside);
  EXPECT_EQ(closedSquare().IsPointInside(k.x, k.y), k.inside);
}

INSTANTIATE_TEST_SUITE_P(Cases, PointsInside,
                         testing::Values(InsideCase{"inside", 5, 5, true}, InsideCase{"outside", 15, 5, false},
                                         InsideCase{"on_an_edge", 5, 0, true},
                                         InsideCase{"on_the_closing_edge", 0, 5, true},
                                         InsideCase{"on_the_edge_running_north", 10, 5, true},
                                         InsideCase{"on_a_vertex", 0, 0, true},
                                         InsideCase{"within_tolerance_of_a_vertex", 10.0005, 9.9995, true}),
                         [](const testing::TestParamInfo<InsideCase>& p) { return p.param.name; });

// With no vertex, or a single vertex equal to the point, there is no edge to lie on and the answer
// is false.
TEST(IsPointInside, FewerThanTwoVerticesHoldNothing) {
  EXPECT_FALSE(PointList().IsPointInside(0, 0));
  EXPECT_FALSE(makeList(tdPolygon, {{3, 4}}).IsPointInside(3, 4));
}

// ---- IsCCWPoly ----

struct TurnCase {
  const char* name;
  PointList list;
  bool counterClockwise;
};

class Turns : public testing::TestWithParam<TurnCase> {};

// The orientation comes from a vote of the rounded turns. A square of side 0.4 rounds every cross
// product to 0, which votes clockwise. The 100 km square overflows 32 bits yet still votes by
// sign. One vertex yields true and two vertices false.
TEST_P(Turns, MajorityOfRoundedTurns) { EXPECT_EQ(GetParam().list.IsCCWPoly(), GetParam().counterClockwise); }

INSTANTIATE_TEST_SUITE_P(
    Cases, Turns,
    testing::Values(
        TurnCase{"counterclockwise_square", openSquare(), true},
        TurnCase{"clockwise_square", makeList(tdPolygon, {{0, 10}, {10, 10}, {10, 0}, {0, 0}}), false},
        // Every rounded cross product is 0 and votes right.
        TurnCase{"small_square_rounds_away", makeList(tdPolygon, {{0, 0}, {0.4, 0}, {0.4, 0.4}, {0, 0.4}}), false},
        TurnCase{"hundred_km_square", makeList(tdPolygon, {{0, 0}, {100000, 0}, {100000, 100000}, {0, 100000}}), true},
        TurnCase{"single_vertex", makeList(tdPolygon, {{1, 1}}), true},
        TurnCase{"two_vertices_vote_right", makeList(tdPolygon, {{0, 0}, {5, 5}}), false}),
    [](const testing::TestParamInfo<TurnCase>& p) { return p.param.name; });

// ---- GetSurfaceArea ----

TEST(GetSurfaceArea, ClosesTheRingAndAveragesEveryVertex) {
  // The open ring is closed implicitly for an area of 100, and mid averages the Z of the stored
  // vertices: (1 + 3 + 5 + 7) / 4 = 4.
  const PointList open = makeList(tdPolygon, {{0, 0, 1}, {10, 0, 3}, {10, 10, 5}, {0, 10, 7}});
  // Both start at -1 so that an output left unwritten would show.
  double area = -1;
  double mid = -1;
  open.GetSurfaceArea(area, mid);
  EXPECT_EQ(area, 100);
  EXPECT_EQ(mid, 4);

  // Repeating the first vertex leaves the area at 100 but counts its Z twice in the average: (1 +
  // 3 + 5 + 7 + 1) / 5 = 3.4.
  const PointList closed = makeList(tdPolygon, {{0, 0, 1}, {10, 0, 3}, {10, 10, 5}, {0, 10, 7}, {0, 0, 1}});
  closed.GetSurfaceArea(area, mid);
  EXPECT_EQ(area, 100);
  EXPECT_DOUBLE_EQ(mid, 3.4);

  // Clockwise order still gives a positive area of 100.
  const PointList clockwise = makeList(tdPolygon, {{0, 10}, {10, 10}, {10, 0}, {0, 0}});
  clockwise.GetSurfaceArea(area, mid);
  EXPECT_EQ(area, 100);

  // An empty list has no vertex to read and raises errSubscriptOutOfRange.
  EXPECT_EQ(ErrorNumberOf([&] { PointList().GetSurfaceArea(area, mid); }), errSubscriptOutOfRange);
}

// ---- GetIntersectingPoint ----

struct CrossingCase {
  const char* name;
  // Which crossing to return, counted from 1 along the edges in index order.
  std::int32_t nth;
  bool found;
  double xi, yi;
  // Expected start index of the crossed edge; the end index is expected to be one more.
  std::int32_t idx1;
};

class Crossings : public testing::TestWithParam<CrossingCase> {};

// The segment from (0, 5) to (20, 5) crosses the closed square at x = 10 on edge 2 to 3 and at x =
// 0 on the closing edge 4 to 5.
TEST_P(Crossings, NthCrossingInEdgeOrder) {
  const CrossingCase& k = GetParam();
  double xi = -1;
  double yi = -1;
  std::int32_t idx1 = -1;
  std::int32_t idx2 = -1;
  EXPECT_EQ(closedSquare().GetIntersectingPoint(0, 5, 20, 5, xi, yi, false, idx1, idx2, k.nth), k.found);
  EXPECT_EQ(xi, k.xi);
  EXPECT_EQ(yi, k.yi);
  EXPECT_EQ(idx1, k.idx1);
  EXPECT_EQ(idx2, k.idx1 + 1);
}

// Asking for a third crossing when there are two returns false, with idx1 at 5 and idx2 at 6.
INSTANTIATE_TEST_SUITE_P(Cases, Crossings,
                         testing::Values(CrossingCase{"first", 1, true, 10, 5, 2},
                                         CrossingCase{"second", 2, true, 0, 5, 4},
                                         // A crossing that does not exist is not found, although the
                                         // last edge crosses; XI, YI keep the last crossing computed.
                                         CrossingCase{"third_does_not_exist", 3, false, 0, 5, 5}),
                         [](const testing::TestParamInfo<CrossingCase>& p) { return p.param.name; });

// With the check-only flag the call reports a crossing without writing xi and yi, which keep -1. A
// segment from (20, 20) to (30, 30) misses the square and returns false.
TEST(GetIntersectingPoint, CheckOnlyWritesNoCrossing) {
  double xi = -1;
  double yi = -1;
  EXPECT_TRUE(closedSquare().GetIntersectingPoint(0, 5, 20, 5, xi, yi, true));
  EXPECT_EQ(xi, -1);
  EXPECT_EQ(yi, -1);
  EXPECT_FALSE(closedSquare().GetIntersectingPoint(20, 20, 30, 30, xi, yi));
}

// Even with no edge to test, the indices are written: idx1 becomes 1 for an empty list and for a
// one-vertex polyline, and idx2 becomes 2 for the empty list.
TEST(GetIntersectingPoint, FewerThanTwoVerticesTestNothing) {
  double xi = -1;
  double yi = -1;
  std::int32_t idx1 = 0;
  std::int32_t idx2 = 0;
  EXPECT_FALSE(PointList().GetIntersectingPoint(0, 0, 1, 1, xi, yi, false, idx1, idx2));
  EXPECT_EQ(idx1, 1);
  EXPECT_EQ(idx2, 2);
  EXPECT_FALSE(makeList(tdPolyline, {{0, 0}}).GetIntersectingPoint(0, 0, 1, 1, xi, yi, false, idx1, idx2));
  EXPECT_EQ(idx1, 1);
}

// ---- ComparePointLists ----

TEST(ComparePointLists, DifferencesVertexByVertex) {
  // The difference is a minus b, vertex by vertex: (10 − 1, 20 − 2, 30 − 3) = (9, 18, 27) and (1 −
  // 1, 1 − 2, 1 − 3) = (0, −1, −2). The result is a tdPoint list tagged by ordinal, not with a's
  // tag 9. Lists of different models still compare.
  const PointList a = makeList(csHull, {{10, 20, 30, 9}, {1, 1, 1}});
  const PointList b = makeList(tdPolyline, {{1, 2, 3}, {1, 2, 3}});
  const auto difference = a.ComparePointLists(b);
  ASSERT_TRUE(difference);
  EXPECT_EQ(difference->Model, tdPoint);
  EXPECT_EQ(VerticesOf(*difference), (std::vector<VertexRecord>{{9, 18, 27, 1}, {0, -1, -2, 2}}));
  // Lists with different vertex counts give no result at all.
  EXPECT_FALSE(a.ComparePointLists(makeList(tdPoint, {{1, 2, 3}})));
  // Two empty lists give an empty result rather than none.
  const auto empty = PointList().ComparePointLists(PointList());
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->count, 0);
}

}  // namespace
}  // namespace qorven
