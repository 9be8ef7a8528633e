/*
 * Tests the PointList methods that rework a polyline: OffSet, ResizePolyLine, the free functions
 * OffsetVertex and ResizeSegment, and PointListRelations. Each method has parameterized cases that
 * compare whole vertex lists, with T holding the ordinal each vertex gets when appended. Separate
 * tests cover the kinds and inputs that are left alone or that raise automation errors, whose
 * numbers are read with ErrorNumberOf.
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

// Vertices with T the ordinal, as OffSet appends them.
std::vector<VertexRecord> numbered(std::initializer_list<VertexRecord> vertices) {
  // Sets T to the 1-based position, so expected lists can be written without it.
  std::vector<VertexRecord> result(vertices);
  for (std::size_t i = 0; i < result.size(); ++i) result[i].T = static_cast<double>(i + 1);
  return result;
}

// ---- OffSet ----

struct BandCase {
  const char* name;
  PointList line;
  double thickness;
  std::vector<VertexRecord> band;
};

class Bands : public testing::TestWithParam<BandCase> {};

TEST_P(Bands, OutlineOfTheBand) {
  PointList line = GetParam().line;
  // OffSet outlines a band. It keeps the original vertices, then adds the offset points in reverse
  // order, then repeats the first vertex to close the outline.
  line.OffSet(GetParam().thickness);
  EXPECT_EQ(line.Model, tdPolyline);
  EXPECT_EQ(VerticesOf(line), GetParam().band);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Bands,
    testing::Values(
        BandCase{"corner", makeList(tdPolyline, {{1, 1, 5}, {11, 1, 6}, {11, 11, 7}}), 2,
                 numbered({{1, 1, 5}, {11, 1, 6}, {11, 11, 7}, {13, 11, 7}, {13, -1, 6}, {1, -1, 5}, {1, 1, 5}})},
        // Regression: an offset point with X = 0 was taken for a missing crossing and
        // the band vertex put at the origin, (0, 0, 0).
        BandCase{"offset_point_on_an_axis_is_kept", makeList(tdPolyline, {{0, 0, 5}, {10, 0, 6}, {10, 10, 7}}), 1,
                 numbered({{0, 0, 5}, {10, 0, 6}, {10, 10, 7}, {11, 10, 7}, {11, -1, 6}, {0, -1, 5}, {0, 0, 5}})},
        BandCase{"vertex_within_cleaning_distance_dropped", makeList(cspath, {{1, 1}, {1.03, 1}, {11, 1}}), 2,
                 numbered({{1, 1}, {11, 1}, {11, -1}, {1, -1}, {1, 1}})},
        // Parallel neighbours: the middle vertex keeps its own offset point.
        BandCase{"straight_run", makeList(tdPolyline, {{0, 0}, {5, 0}, {10, 0}}), 1,
                 numbered({{0, 0}, {5, 0}, {10, 0}, {10, -1}, {5, -1}, {0, -1}, {0, 0}})},
        // Axis-parallel edges offset to the right of travel as sloped ones do:
        // westward to the north, southward to the west.
        BandCase{"westward", makeList(tdPolyline, {{10, 0}, {0, 0}}), 1,
                 numbered({{10, 0}, {0, 0}, {0, 1}, {10, 1}, {10, 0}})},
        BandCase{"southward", makeList(tdPolyline, {{0, 10}, {0, 0}}), 1,
                 numbered({{0, 10}, {0, 0}, {-1, 0}, {-1, 10}, {0, 10}})},
        // A closed polyline: both ends take the crossing of the first and last offset edges.
        BandCase{"closed_square", makeList(tdPolyline, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}), 1,
                 numbered({{0, 0},
                           {10, 0},
                           {10, 10},
                           {0, 10},
                           {0, 0},
                           {-1, -1},
                           {-1, 11},
                           {11, 11},
                           {11, -1},
                           {-1, -1},
                           {0, 0}})}),
    [](const testing::TestParamInfo<BandCase>& p) { return p.param.name; });

TEST(OffSet, ClosedKindsPointSetsAndZeroThicknessAreLeftAlone) {
  // Only polylines and paths are offset. Point sets and the closed kinds here come back unchanged,
  // and so does their Model.
  for (const cEnumModel model : {tdPoint, tdPolygon, csHull, csHole}) {
    PointList list = makeList(model, {{0, 0}, {10, 0}, {10, 10}});
    list.OffSet(2);
    EXPECT_EQ(VerticesOf(list), numbered({{0, 0}, {10, 0}, {10, 10}})) << model;
    EXPECT_EQ(list.Model, model);
  }
  PointList line = makeList(tdPolyline, {{0, 0}, {10, 0}});
  // A zero thickness leaves the polyline as it was, and the same goes for an empty one.
  line.OffSet(0);
  EXPECT_EQ(line.count, 2);
  PointList empty;
  empty.Model = tdPolyline;
  empty.OffSet(1);
  EXPECT_EQ(empty.count, 0);
}

TEST(OffSet, TooFewOrTooManyVerticesRaiseAfterCleaning) {
  // Cleaning drops (1.02, 1), which lies too close to the first vertex. Only one vertex is left,
  // so OffSet raises errSubscriptOutOfRange, and the cleaned list stays as shown.
  PointList stub = makeList(tdPolyline, {{1, 1, 1}, {1.02, 1, 2}});
  EXPECT_EQ(ErrorNumberOf([&] { stub.OffSet(1); }), errSubscriptOutOfRange);
  EXPECT_EQ(VerticesOf(stub), numbered({{1, 1, 1}}));

  PointList along;
  along.Model = tdPolyline;
  // 0 through 32767 makes 32768 vertices after cleaning. This is one more than OffSet accepts, so
  // it raises errOverflow and adds no band vertices.
  for (int i = 0; i <= 32767; ++i) along.AddVertex(i, 0, 0);
  along.AddVertex(32767.01, 0, 0);  // cleaned away
  EXPECT_EQ(ErrorNumberOf([&] { along.OffSet(1); }), errOverflow);
  EXPECT_EQ(along.count, 32768);
}

TEST(OffsetVertex, SlopedLineShiftsToTheRightOfTravel) {
  // Travelling north-east, the right side is south-east, so (5, 5) moves by (1, -1) to (6, 4). The
  // result does not take the point's Z or T.
  const VertexRecord moved = OffsetVertex({0, 0, 0, 0}, {10, 10, 0, 0}, {5, 5, 9, 9}, std::sqrt(2.0));
  EXPECT_NEAR(moved.X, 6, 1E-6);  // the direction is held in single precision
  EXPECT_NEAR(moved.Y, 4, 1E-6);
  EXPECT_EQ(moved.Z, 0);
  EXPECT_EQ(moved.T, 0);
}

// ---- ResizePolyLine ----

struct ResizeCase {
  const char* name;
  PointList line;
  double size;
  std::vector<VertexRecord> resized;
};

class Resizes : public testing::TestWithParam<ResizeCase> {};

TEST_P(Resizes, PlanLengthBecomesSize) {
  PointList line = GetParam().line;
  // The plan length is measured from the first vertex. The vertices past the cut are dropped, and
  // the new end vertex has Z and T set to 0.
  line.ResizePolyLine(GetParam().size);
  EXPECT_EQ(VerticesOf(line), GetParam().resized);
}

PointList fourOnALine() { return makeList(tdPolyline, {{0, 0, 1}, {10, 0, 1}, {20, 0, 1}, {30, 0, 1}}); }

// With three edges of length 10, size 15 lands 5 into the second edge at (15, 0). Size 45, taken
// as an absolute value, extends the last edge from (20, 0) to (45, 0).
INSTANTIATE_TEST_SUITE_P(
    Cases, Resizes,
    testing::Values(
        ResizeCase{"cut_in_second_edge", fourOnALine(), 15, {{0, 0, 1, 1}, {10, 0, 1, 2}, {15, 0, 0, 0}}},
        ResizeCase{"sign_ignored_last_edge_lengthened",
                   fourOnALine(),
                   -45,
                   {{0, 0, 1, 1}, {10, 0, 1, 2}, {20, 0, 1, 3}, {45, 0, 0, 0}}},
        // Regression: the first edge was never cut, so the end landed 5 behind
        // vertex 2 on the line of the second edge and the polyline stayed 15 long.
        ResizeCase{"cut_in_first_edge",
                   makeList(tdPolyline, {{0, 0, 1}, {10, 0, 1}, {10, 10, 1}}),
                   5,
                   {{0, 0, 1, 1}, {5, 0, 0, 0}}},
        ResizeCase{"sloped_edge_lengthened", makeList(tdPolyline, {{0, 0}, {3, 4}}), 10, {{0, 0, 0, 1}, {6, 8, 0, 0}}},
        ResizeCase{"exact_length_rewrites_the_end",
                   makeList(tdPolyline, {{0, 0, 5}, {10, 0, 6}}),
                   10,
                   {{0, 0, 5, 1}, {10, 0, 0, 0}}},
        ResizeCase{"point_set_left_alone", makeList(tdPoint, {{0, 0}, {10, 0}}), 5, {{0, 0, 0, 1}, {10, 0, 0, 2}}},
        ResizeCase{"single_vertex_left_alone", makeList(tdPolyline, {{3, 3}}), 5, {{3, 3, 0, 1}}}),
    [](const testing::TestParamInfo<ResizeCase>& p) { return p.param.name; });

TEST(ResizeSegment, AxesModesAndCoincidentEnds) {
  // In mode 0 the point lies size along a→b from a, so -3 goes backward to (0, -3). In mode 1 the
  // length is added past b: (3, 4) is 5 long, and 5 more gives (6, 8). If a and b coincide in
  // plan, the result is all zero.
  EXPECT_EQ(ResizeSegment({0, 0, 7, 7}, {0, 10, 7, 7}, -3, 0), (VertexRecord{0, -3, 0, 0}));
  EXPECT_EQ(ResizeSegment({0, 0, 0, 0}, {-10, 0, 0, 0}, 4, 0), (VertexRecord{-4, 0, 0, 0}));
  EXPECT_EQ(ResizeSegment({0, 0, 0, 0}, {3, 4, 0, 0}, 5, 1), (VertexRecord{6, 8, 0, 0}));
  EXPECT_EQ(ResizeSegment({2, 2, 5, 5}, {2, 2, 1, 1}, 5, 0), (VertexRecord{}));
}

// ---- PointListRelations ----

struct RelationCase {
  const char* name;
  PointList list;
  PointList constraint;
  std::int32_t code;
  std::int32_t pointWithError;  // -7: left as it was
};

class Relations : public testing::TestWithParam<RelationCase> {};

TEST_P(Relations, FirstConflict) {
  // -7 shows whether the method wrote pointWithError. In the cases that return 0 it is left
  // untouched.
  std::int32_t pointWithError = -7;
  EXPECT_EQ(GetParam().list.PointListRelations(GetParam().constraint, pointWithError), GetParam().code);
  EXPECT_EQ(pointWithError, GetParam().pointWithError);
}

PointList hull() { return makeList(csHull, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}); }

// Each case expects the first conflict found, as a code plus a vertex number. For a hull the
// closing edge from vertex 4 back to vertex 1 is checked too, so a crossing or a missing vertex
// there reports 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, Relations,
    testing::Values(
        RelationCase{"crossing_edges", makeList(tdPolyline, {{0, 0}, {10, 0}}), makeList(cspath, {{5, -5}, {5, 5}}), 2,
                     1},
        RelationCase{"coincident_vertices", makeList(tdPolyline, {{3, 3}, {8, 8}}),
                     makeList(cspath, {{3.0005, 3}, {9, 0}}), 1, 1},
        RelationCase{"crossing_the_closing_edge", hull(), makeList(cspath, {{-5, 5}, {5, 5}}), 2, 4},
        RelationCase{"point_on_a_constraint_edge", makeList(tdPoint, {{20, 20}, {5, 0}}),
                     makeList(cspath, {{0, 0}, {10, 0}}), 3, 2},
        RelationCase{"constraint_point_on_an_edge", makeList(tdPolyline, {{0, 0}, {10, 0}}),
                     makeList(tdPoint, {{5, 0}}), 4, 1},
        // Found only at the hull's last vertex, whose edge wraps to vertex 1.
        RelationCase{"point_set_meets_the_wrapping_edge", makeList(tdPoint, {{0, 0}, {20, 20}}), hull(), 1, 1},
        RelationCase{"point_set_lacks_every_hull_vertex", makeList(tdPoint, {{50, 50}}), hull(), 5, 4},
        RelationCase{"apart", makeList(tdPolyline, {{0, 0}, {10, 0}}), makeList(cspath, {{0, 10}, {10, 10}}), 0, -7},
        RelationCase{"two_point_sets", makeList(tdPoint, {{0, 0}}), makeList(tdPoint, {{0, 0}}), 0, -7}),
    [](const testing::TestParamInfo<RelationCase>& p) { return p.param.name; });

}  // namespace
}  // namespace qorven
