/*
 * Checks the vertex storage of PointList: adding, reading, finding, changing, removing, inserting,
 * merging, moving, reversing and measuring vertices, plus PerpendicularFoot. Vertex indices are
 * 1-based, so index 0 reads nothing. The local helpers wrap AddVertex, GetPoint and GetExtents so
 * that each assertion compares whole records. Several tests track when the extents follow the
 * vertices: Translate recomputes them, while ChangePoint and RemovePoint leave them as they were.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "surface/geometry/point_list.h"
#include "surface/support/automation_error.h"

namespace qorven {
namespace {

// A vertex written in braces without its T gets T = 0, which AddVertex replaces by the vertex's
// ordinal.
struct XYZT {
  double X, Y, Z, T;
};

// Sets Model before any vertex goes in; vertices are added in brace order, so the first gets index
// 1.
PointList makeList(cEnumModel model, std::initializer_list<XYZT> vertices) {
  PointList list;
  list.Model = model;
  for (const auto& v : vertices) list.AddVertex(v.X, v.Y, v.Z, v.T);
  return list;
}

// Pre-fills every field with -7, so an index that GetPoint does not write shows as {-7, -7, -7,
// -7}.
VertexRecord vertexOf(const PointList& list, std::int32_t i) {
  VertexRecord v{-7, -7, -7, -7};
  list.GetPoint(i, v.X, v.Y, v.Z, v.T);
  return v;
}

// Packs the six bounds from GetExtents; only X, Y and Z of Min and Max are written by the call.
ExtentsRecord extentsOf(const PointList& list) {
  ExtentsRecord e;
  list.GetExtents(e.Min.X, e.Min.Y, e.Min.Z, e.Max.X, e.Max.Y, e.Max.Z);
  return e;
}

// A new list starts with inverted extents, minimum 1E+30 and maximum -1E+30, so the first added
// vertex sets both. FindPoint reports no match as 0, and an empty list has length 0.
TEST(PointListModel, NewListIsEmpty) {
  const PointList list;
  EXPECT_EQ(list.Model, tdPoint);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.LastErrorCode, ecNoErrors);
  EXPECT_TRUE(list.Tag.IsEmpty());
  const ExtentsRecord e = extentsOf(list);
  EXPECT_EQ(e.Min, (VertexRecord{1E+30, 1E+30, 1E+30, 0}));
  EXPECT_EQ(e.Max, (VertexRecord{-1E+30, -1E+30, -1E+30, 0}));
  EXPECT_EQ(list.FindPoint(0, 0), 0);
  EXPECT_EQ(list.Length(), 0);
}

// A T that is omitted or given as 0 becomes the ordinal (1 and 3); a nonzero T such as 7 is kept.
// The maximum follows the last, largest vertex.
TEST(PointListModel, AddVertexTagsWithOrdinalUnlessGiven) {
  PointList list;
  list.AddVertex(1, 2, 3);
  list.AddVertex(4, 5, 6, 7);
  list.AddVertex(8, 9, 10, 0);
  EXPECT_EQ(vertexOf(list, 1).T, 1);
  EXPECT_EQ(vertexOf(list, 2).T, 7);
  EXPECT_EQ(vertexOf(list, 3).T, 3);
  EXPECT_EQ(extentsOf(list).Max, (VertexRecord{8, 9, 10, 0}));
}

// Index 0 and the index one past the count are ignored without writing, while a negative index
// raises.
TEST(PointListModel, GetPointOutsideTheListWritesNothing) {
  const PointList list = makeList(tdPoint, {{1, 2, 3, 0}});
  EXPECT_EQ(vertexOf(list, 0), (VertexRecord{-7, -7, -7, -7}));
  EXPECT_EQ(vertexOf(list, 2), (VertexRecord{-7, -7, -7, -7}));
  double x = 0, y = 0, z = 0;
  EXPECT_THROW(list.GetPoint(-1, x, y, z), AutomationError);
}

// A count set above the stored vertices makes GetPoint raise errSubscriptOutOfRange for index 4
// rather than read past the table. FindPoint, which scans up to the count, raises too.
TEST(PointListModel, CountWrittenBeyondTheTableRaisesInsteadOfReading) {
  PointList list = makeList(tdPoint, {{1, 2, 3, 0}});
  list.count = 5;
  try {
    double x = 0, y = 0, z = 0;
    list.GetPoint(4, x, y, z);
    FAIL();
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.Number(), errSubscriptOutOfRange);
  }
  EXPECT_THROW(list.FindPoint(9, 9), AutomationError);
}

TEST(FindPoint, InclusiveBoxAndElevationFilter) {
  // With half-width 0.5 around (10, 10), the box spans 9.5 to 10.5 on both axes. Vertex 1 at X
  // 10.6 is outside, vertex 2 at (10.5, 9.5) lies on two bounds, and vertex 3 is inside.
  const PointList list = makeList(tdPoint, {{10.6, 10, 5, 0}, {10.5, 9.5, 5, 0}, {10.4, 9.6, 5, 0}});
  EXPECT_EQ(list.FindPoint(10, 10, 0.5), 2);  // lower index of two in the box
  EXPECT_EQ(list.FindPoint(10, 10, 0.5, 5), 2);
  // An elevation of 6 matches no Z of 5 and gives 0, while -1 gives 2 as if no elevation were
  // given.
  EXPECT_EQ(list.FindPoint(10, 10, 0.5, 6), 0);
  EXPECT_EQ(list.FindPoint(10, 10, 0.5, -1), 2);
  // With the default tolerance, (10.6, 10) finds vertex 1 exactly, but 0.0012 off in X already
  // misses, so the default box is narrower than that.
  EXPECT_EQ(list.FindPoint(10.6, 10), 1);
  EXPECT_EQ(list.FindPoint(10.6012, 10), 0);
  // The lower bounds count too.
  const PointList one = makeList(tdPoint, {{2, 3, 0, 0}});
  // The box around (2.5, 3.5) runs from 2 to 3 in X and from 3 to 4 in Y, so the vertex at (2, 3),
  // on both lower bounds, is found. Moving the centre 0.0000001 up in X leaves it out.
  EXPECT_EQ(one.FindPoint(2.5, 3.5, 0.5), 1);
  EXPECT_EQ(one.FindPoint(2.5000001, 3, 0.5), 0);
}

TEST(ChangePoint, ClosedKindsKeepEndsEqual) {
  // On a closed hull the first and last vertex are one point. Writing X = 7 to vertex 1 writes
  // vertex 5 too, and writing Y = 8 to vertex 5 writes vertex 1. The tags read 5 and 1 because the
  // builder passed T = 0.
  PointList hull = makeList(csHull, {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}});
  hull.ChangePoint(1, Variant(7.0));
  EXPECT_EQ(vertexOf(hull, 5), (VertexRecord{7, 0, 0, 5}));
  hull.ChangePoint(5, std::nullopt, Variant(std::int32_t{8}));
  EXPECT_EQ(vertexOf(hull, 1), (VertexRecord{7, 8, 0, 1}));

  // A polyline whose ends coincide is not closed by kind, so changing vertex 1 leaves vertex 3 at
  // the origin.
  PointList line = makeList(tdPolyline, {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}});
  line.ChangePoint(1, Variant(7.0));
  EXPECT_EQ(vertexOf(line, 3), (VertexRecord{0, 0, 0, 3}));
  EXPECT_EQ(extentsOf(line).Max.X, 1);  // extents are not updated
}

TEST(ChangePoint, UnconvertibleValueChangesNothing) {
  PointList list = makeList(tdPoint, {{1, 2, 3, 0}});
  // The Y value cannot be converted, so the call raises, and the X of 9 given in the same call is
  // not stored either.
  EXPECT_THROW(list.ChangePoint(1, Variant(9.0), Variant("north")), AutomationError);
  EXPECT_EQ(vertexOf(list, 1), (VertexRecord{1, 2, 3, 1}));
  list.ChangePoint(2, Variant(9.0));  // beyond count: nothing
  // Z accepts the text "4" as the number 4, and T given as true is stored as -1.
  list.ChangePoint(1, std::nullopt, std::nullopt, Variant("4"), Variant(true));
  EXPECT_EQ(vertexOf(list, 1), (VertexRecord{1, 2, 4, -1}));
}

TEST(RemovePoint, ShiftsDownAndKeepsStaleExtents) {
  PointList list = makeList(tdPoint, {{1, 1, 1, 0}, {2, 2, 2, 0}, {3, 3, 3, 0}});
  // Index 4 is beyond the three vertices and does nothing.
  list.RemovePoint(4);
  list.RemovePoint(0);  // 0 means none
  EXPECT_EQ(list.count, 3);
  // Removing vertex 2 moves vertex 3 down to index 2 with its tag 3, and the count drops to 2.
  list.RemovePoint(2);
  EXPECT_EQ(list.count, 2);
  EXPECT_EQ(vertexOf(list, 1), (VertexRecord{1, 1, 1, 1}));
  EXPECT_EQ(vertexOf(list, 2), (VertexRecord{3, 3, 3, 3}));
  // The extents are those set while adding; the removal does not recompute them.
  EXPECT_EQ(extentsOf(list).Max, (VertexRecord{3, 3, 3, 0}));
  // A negative index raises.
  EXPECT_THROW(list.RemovePoint(-1), AutomationError);
  // After UpdateBounds, index 3 is past the two vertices left and removes nothing.
  list.UpdateBounds();
  list.RemovePoint(3);
  EXPECT_EQ(list.count, 2);
}

struct InsertCase {
  const char* name;
  // A point whose distance to the chosen edge reaches minRadius is refused; 1E+30 refuses none of
  // these cases.
  double x, y, minRadius;
  bool accepted;
  std::int32_t position;  // index of the new vertex
};

class InsertVertexCases : public testing::TestWithParam<InsertCase> {};

TEST_P(InsertVertexCases, ChoosesEndOrNearestEdge) {
  const InsertCase& c = GetParam();
  // The polyline runs (0, 0) to (10, 0) to (10, 10); the new vertex takes Z from the argument 42
  // and gets T 0.
  PointList list = makeList(tdPolyline, {{0, 0, 1, 0}, {10, 0, 1, 0}, {10, 10, 1, 0}});
  const bool accepted = list.InsertVertex(c.x, c.y, c.minRadius, 42);
  EXPECT_EQ(accepted, c.accepted);
  if (!c.accepted) {
    EXPECT_EQ(list.LastErrorCode, ecGeneralFailure);
    EXPECT_EQ(list.count, 3);
    return;
  }
  EXPECT_EQ(list.LastErrorCode, ecNoErrors);
  ASSERT_EQ(list.count, 4);
  EXPECT_EQ(vertexOf(list, c.position), (VertexRecord{c.x, c.y, 42, 0}));
}

// A point left of the least X goes first, and one right of the greatest X goes last. Otherwise the
// point goes between the ends of the nearest edge: (5, 3) is 3 from the first edge and 5 from the
// second, while (8, 5) is 5 and 2. An X equal to the least X does not count as left. (5, -20) is
// only 5 from the line x = 10 but lies past the end of the second edge, and the first edge is
// expected.
INSTANTIATE_TEST_SUITE_P(
    Cases, InsertVertexCases,
    testing::Values(InsertCase{"below_min_x_goes_first", -1, 5, 1E+30, true, 1},
                    InsertCase{"above_max_x_goes_last", 11, 5, 1E+30, true, 4},
                    InsertCase{"first_edge", 5, 3, 1E+30, true, 2},
                    InsertCase{"nearer_second_edge", 8, 5, 1E+30, true, 3},
                    InsertCase{"equal_to_min_x_searches_edges", 0, 0.5, 1E+30, true, 2},
                    InsertCase{"distance_equal_to_min_radius_refused", 5, 3, 3, false, 0},
                    InsertCase{"far_point_takes_nearest_edge", 5, -20, 1E+30, true, 2}),
    [](const testing::TestParamInfo<InsertCase>& p) { return p.param.name; });

TEST(InsertVertex, TieGoesToEarlierEdgeAndFrontClearsSpare) {
  // Both edges lie on the X axis, so (5, 1) is 1 from each. The earlier edge wins: the new vertex
  // takes index 2 and pushes (10, 0) to index 3.
  PointList list = makeList(tdPolyline, {{0, 0, 0, 0}, {10, 0, 0, 0}, {0, 0.0, 0, 0}});
  EXPECT_TRUE(list.InsertVertex(5, 1));
  EXPECT_EQ(vertexOf(list, 2).X, 5);
  EXPECT_EQ(vertexOf(list, 3).X, 10);

  PointList empty;
  // An empty list accepts the point as its first vertex, with Z 5 and T 0.
  EXPECT_TRUE(empty.InsertVertex(3, 4, 1E+30, 5));
  EXPECT_EQ(empty.count, 1);
  EXPECT_EQ(vertexOf(empty, 1), (VertexRecord{3, 4, 5, 0}));

  // One vertex gives no edge, and X 3 is neither below the least X nor above the greatest, so the
  // insert is refused.
  PointList single = makeList(tdPoint, {{3, 3, 0, 0}});
  EXPECT_FALSE(single.InsertVertex(3, 8));
  EXPECT_EQ(single.LastErrorCode, ecGeneralFailure);
}

TEST(MergePointList, AppendsOnlySameKind) {
  PointList points = makeList(tdPoint, {{1, 1, 1, 0}, {2, 2, 2, 0}});
  const PointList line = makeList(tdPolyline, {{5, 5, 5, 0}});
  // Lists of different models are not merged: the call returns false, sets ecWrongFormat and adds
  // no vertex.
  EXPECT_FALSE(points.MergePointList(line));
  EXPECT_EQ(points.LastErrorCode, ecWrongFormat);
  EXPECT_EQ(points.count, 2);

  PointList other = makeList(tdPoint, {{9, 9, 9, 4}});
  // A list of the same model is appended with its tags as given: the vertex tagged 4 lands at
  // index 3.
  EXPECT_TRUE(points.MergePointList(other));
  EXPECT_EQ(vertexOf(points, 3), (VertexRecord{9, 9, 9, 4}));

  EXPECT_TRUE(points.MergePointList(points));  // one copy of its own vertices
  EXPECT_EQ(points.count, 6);
  // The appended copy starts at index 4 with vertex 1's tag 1 and ends with the vertex tagged 4.
  EXPECT_EQ(vertexOf(points, 6), (VertexRecord{9, 9, 9, 4}));
  EXPECT_EQ(vertexOf(points, 4), (VertexRecord{1, 1, 1, 1}));
}

TEST(Translate, MovesAndRecomputesExtents) {
  PointList list = makeList(tdPoint, {{1, 1, 1, 0}, {2, 2, 2, 0}});
  // Each vertex moves by the offsets and the extents are recomputed, so the minimum becomes (1 +
  // 10, 1 + 20, 1 + 30).
  list.Translate(10, 20, 30);
  EXPECT_EQ(vertexOf(list, 2), (VertexRecord{12, 22, 32, 2}));
  EXPECT_EQ(extentsOf(list).Min, (VertexRecord{11, 21, 31, 0}));
}

TEST(InvertArray, ReversesKeepingTags) {
  PointList list = makeList(tdPoint, {{1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}});
  // The order is reversed and each vertex takes its tag with it, so index 1 now holds X 3 with tag
  // 3.
  list.InvertArray();
  EXPECT_EQ(vertexOf(list, 1), (VertexRecord{3, 0, 0, 3}));
  EXPECT_EQ(vertexOf(list, 3), (VertexRecord{1, 0, 0, 1}));
}

// The four vertices of the unit square give three edges of 1. An open polygon adds no closing edge
// and measures 3, while open hulls and holes add one and measure 4. A ring that stores its first
// vertex again measures 4 for every kind.
TEST(Length, ClosingEdgeOnlyForBoundariesAndHoles) {
  const struct {
    cEnumModel model;
    bool closedRing;
    double expected;
  } cases[] = {{tdPolygon, true, 4}, {csHull, true, 4},  {tdPoint, true, 4},
               {tdPolygon, false, 3}, {csHull, false, 4}, {csHole, false, 4}};
  for (const auto& c : cases) {
    PointList list = makeList(c.model, {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}});
    if (c.closedRing) list.AddVertex(0, 0, 0);
    EXPECT_EQ(list.Length(), c.expected) << c.model << " " << c.closedRing;
  }
  // Length3D includes Z: from (0, 0, 0) to (3, 0, 4) the length is sqrt(9 + 16) = 5.
  const PointList slope = makeList(tdPolyline, {{0, 0, 0, 0}, {3, 0, 4, 0}});
  EXPECT_EQ(slope.Length3D(), 5);
  // A hull with no vertices measures 0.
  PointList emptyHull;
  emptyHull.Model = csHull;
  EXPECT_EQ(emptyHull.Length(), 0);
}

TEST(PerpendicularFoot, AxisAlignedAndSloped) {
  // The foot on the Y axis keeps the point's Y, and the foot on the X axis keeps its X. Z and T of
  // the foot are 0, not the point's 9.
  EXPECT_EQ(PerpendicularFoot({0, 0, 0, 0}, {0, 10, 0, 0}, {3, 4, 9, 9}), (VertexRecord{0, 4, 0, 0}));
  EXPECT_EQ(PerpendicularFoot({0, 0, 0, 0}, {10, 0, 0, 0}, {3, 4, 9, 9}), (VertexRecord{3, 0, 0, 0}));
  // (0, 10) projects onto the diagonal through the origin at the diagonal's midpoint, (5, 5).
  const VertexRecord foot = PerpendicularFoot({0, 0, 0, 0}, {10, 10, 0, 0}, {0, 10, 0, 0});
  EXPECT_NEAR(foot.X, 5, 1e-5);  // single-precision direction
  EXPECT_NEAR(foot.Y, 5, 1e-5);
}

}  // namespace
}  // namespace qorven
