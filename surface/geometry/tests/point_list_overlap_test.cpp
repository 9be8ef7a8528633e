#include <gtest/gtest.h>

#include "surface/geometry/point_list.h"
#include "surface/geometry/tests/point_list_builders.h"
#include "surface/support/automation_error.h"

namespace qorven {
namespace {

using testing_support::makeList;

PointList closedSquare(double x, double y, double side) {
  return makeList(tdPolygon, {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}});
}

// Plan points of a result, T being the ordinal.
std::vector<VertexRecord> polyline(std::initializer_list<PlanPoint> points) {
  std::vector<VertexRecord> vertices;
  for (const PlanPoint& p : points) {
    vertices.push_back(VertexRecord{p.X, p.Y, 0, static_cast<double>(vertices.size() + 1)});
  }
  return vertices;
}

TEST(BooleanXOR, OverlappingSquaresGiveTheOutlineOfTheirOverlap) {
  const auto overlap = closedSquare(0, 0, 10).BooleanXOR(closedSquare(5, 5, 10));
  ASSERT_TRUE(overlap);
  EXPECT_EQ(overlap->Model, tdPolyline);
  EXPECT_EQ(VerticesOf(*overlap), polyline({{10, 5}, {10, 10}, {5, 10}, {5, 5}, {10, 5}}));
}

TEST(BooleanXOR, EdgeCrossingTheOtherOutlineTwiceGivesTheChordInside) {
  // The first square's top edge passes through the tall rectangle: the piece inside
  // runs between its two crossings, taken in the rectangle's edge order.
  const PointList rectangle = makeList(tdPolygon, {{4, 5}, {6, 5}, {6, 20}, {4, 20}, {4, 5}});
  const auto overlap = closedSquare(0, 0, 10).BooleanXOR(rectangle);
  ASSERT_TRUE(overlap);
  EXPECT_EQ(VerticesOf(*overlap), polyline({{6, 10}, {4, 10}, {4, 5}, {6, 5}, {6, 10}}));
}

TEST(BooleanXOR, DisjointOutlinesGiveNone) {
  EXPECT_FALSE(closedSquare(0, 0, 10).BooleanXOR(closedSquare(20, 0, 10)));
  EXPECT_FALSE(closedSquare(20, 0, 10).BooleanXOR(closedSquare(0, 0, 10)));
}

TEST(BooleanXOR, EdgeMeetingTheOtherOutlineOnceAddsNoPiece) {
  // The square's top edge touches the open triangle only at its first vertex, so
  // that edge has an entry and no exit. Only the triangle's first edge, which starts
  // on the square, adds a piece; one piece makes no outline.
  const PointList touching = makeList(tdPolygon, {{5, 10}, {7, 15}, {3, 15}});
  EXPECT_FALSE(closedSquare(0, 0, 10).BooleanXOR(touching));
}

TEST(SegmentsToPolyline, ChainsFromTheFirstPieceAndDropsTheRest) {
  std::vector<SegmentRecord> pieces = {
      {{0, 0, 0, 0}, {1, 0, 0, 0}},      {{5, 5, 0, 0}, {6, 6, 0, 0}},  // not reached
      {{1, 0.0005, 0, 0}, {1, 1, 0, 0}},                                // within 0.001 of the first end
      {{1, 1, 0.5, 0}, {9, 9, 0, 0}},                                   // differs in Z: not the same point
      {{1, 1, 0.0009, 0}, {2, 1, 0, 0}},
  };
  const auto line = SegmentsToPolyline(pieces, 5);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->Model, tdPolyline);
  EXPECT_EQ(VerticesOf(*line),
            (std::vector<VertexRecord>{{0, 0, 0, 1}, {1, 0.0005, 0, 2}, {1, 1, 0.0009, 3}, {2, 1, 0, 4}}));
  EXPECT_EQ(pieces[0].end.X, 1E+30);  // used
  EXPECT_EQ(pieces[1].end.X, 6);      // dropped
}

TEST(SegmentsToPolyline, FewerThanTwoPiecesGiveNone) {
  std::vector<SegmentRecord> pieces(3);
  EXPECT_FALSE(SegmentsToPolyline(pieces, 1));
  EXPECT_THROW(SegmentsToPolyline(pieces, 4), AutomationError);
}

}  // namespace
}  // namespace qorven
