/*
 * Checks InsertVertices against the reference LiteralInsertVertices, and checks its output's shape
 * on inputs with repeated points. prepared builds the vertex table both constructions take: slot 0
 * is unused, input points sit in 1..n sorted by X, and the enclosing triangle's corners follow at
 * n+1..n+3. Every test therefore takes n as the table size minus four. SameAsLiteral compares
 * triangle tables entry for entry, at the origin and after moving the points into a plan frame far
 * away. FoldingInputs checks orientation, edge pairing, vertex use and triangle count instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include "surface/geometry/point_list.h"
#include "surface/triangulation/exact_predicates.h"
#include "surface/triangulation/plan_frame.h"
#include "surface/triangulation/sort_points_by_x.h"
#include "surface/triangulation/tests/literal_construction.h"
#include "surface/triangulation/vertex_insertion.h"
#include "tests/support/generators.h"

namespace qorven {
namespace {

// The vertex table as the construction prepares it: sorted by X, then the three
// corners of the enclosing triangle.
VertexTable prepared(const PointList& points) {
  // Slot 0 is a placeholder, so point i from the 1-based GetPoint lands at index i.
  VertexTable vertices(1);
  for (std::int32_t i = 1; i <= points.count; ++i) {
    VertexRecord v;
    points.GetPoint(i, v.X, v.Y, v.Z, v.T);
    vertices.push_back(v);
  }
  // n leaves out slot 0, and sorting happens before the corners are appended, so the corners stay
  // at n+1..n+3.
  const auto n = static_cast<std::int32_t>(vertices.size()) - 1;
  SortPointsByX(1, n, vertices);
  ExtentsRecord e;
  points.GetExtents(e.Min.X, e.Min.Y, e.Min.Z, e.Max.X, e.Max.Y, e.Max.Z);
  const double dx = e.Max.X - e.Min.X, dy = e.Max.Y - e.Min.Y;
  const double dmax = dx > dy ? dx : dy;
  const double xmid = (e.Max.X + e.Min.X) / 2, ymid = (e.Max.Y + e.Min.Y) / 2;
  // The corners lie 20·dmax from the midpoint. For extents 0..10 by 0..4, dmax is 10 and the
  // midpoint is (5,2), which gives corners (-195,-198), (5,202) and (205,-198).
  vertices.push_back({xmid - 20 * dmax, ymid - 20 * dmax, 0, 0});
  vertices.push_back({xmid, ymid + 20 * dmax, 0, 0});
  vertices.push_back({xmid + 20 * dmax, ymid - 20 * dmax, 0, 0});
  return vertices;
}

// name becomes the test-name suffix through the instantiations' name generator, and make builds a
// fresh list for each test.
struct InputCase {
  const char* name;
  std::shared_ptr<PointList> (*make)();
};

class SameAsLiteral : public testing::TestWithParam<InputCase> {};

TEST_P(SameAsLiteral, TableForTable) {
  const auto points = GetParam().make();
  const VertexTable vertices = prepared(*points);
  // Subtracts slot 0 and the three enclosing corners.
  const auto n = static_cast<std::int32_t>(vertices.size()) - 4;
  WorkTriangleTable expected, actual;
  // The reference table is filled first. Entry 0 is skipped in the loop below, so only triangles 1
  // onward are compared, though the sizes must match.
  LiteralInsertVertices(vertices, n, expected);
  ASSERT_TRUE(InsertVertices(vertices, n, actual));
  ASSERT_EQ(expected.size(), actual.size());
  for (std::size_t j = 1; j < expected.size(); ++j) {
    ASSERT_EQ(expected[j], actual[j]) << "triangle " << j << " of " << expected.size() - 1;
  }
}

// The same inputs on a lattice of 2^-24, which the offsets below move exactly, give
// far from the origin, in the frame the construction computes in, the table the
// literal construction gives at the origin.
TEST_P(SameAsLiteral, FarFromTheOriginAsAtTheOrigin) {
  const auto points = GetParam().make();
  // Rounds to the nearest multiple of 2^-24. For example, 0.1 becomes 1677722/16777216.
  const auto onLattice = [](double v) { return std::nearbyint(v * 0x1p24) / 0x1p24; };
  const auto placed = [&](double offset) {
    PointList list;
    for (std::int32_t i = 1; i <= points->count; ++i) {
      double x, y, z;
      points->GetPoint(i, x, y, z);
      // y moves by half the x offset, so the shift is not along the diagonal.
      list.AddVertex(onLattice(x) + offset, onLattice(y) + offset / 2, z);
    }
    // The frame needs every point passed to Include before Fix, and Fix before Moved. Moved then
    // maps each vertex into the frame's coordinates.
    PlanFrame frame;
    for (std::int32_t i = 1; i <= list.count; ++i) {
      double x, y, z;
      list.GetPoint(i, x, y, z);
      frame.Include(x, y);
    }
    EXPECT_TRUE(frame.Fix());
    PointList inFrame;
    for (std::int32_t i = 1; i <= list.count; ++i) {
      VertexRecord v;
      list.GetPoint(i, v.X, v.Y, v.Z);
      v = frame.Moved(v);
      inFrame.AddVertex(v.X, v.Y, v.Z);
    }
    // prepared runs on the moved points, so the sorting and the corners are computed in the frame.
    return prepared(inFrame);
  };
  // Offset 0 supplies the reference. Offsets never change the count, so one n serves every
  // placement.
  const VertexTable atOrigin = placed(0);
  const auto n = static_cast<std::int32_t>(atOrigin.size()) - 4;
  WorkTriangleTable expected;
  LiteralInsertVertices(atOrigin, n, expected);
  for (const double offset : {5e5, 4.5e6, 1e7, 1e8}) {
    WorkTriangleTable actual;
    ASSERT_TRUE(InsertVertices(placed(offset), n, actual));
    // The whole table must match, including the order of triangles and entry 0.
    ASSERT_EQ(expected, actual) << "offset " << offset;
  }
}

// Appends n/10 copies of randomly chosen original points, moved by +offset in x and -offset in y,
// with z raised by 1. With offset 0 these are exact XY duplicates. For n=3000 that makes 300
// copies, the same for each seed. The list passed in is changed and returned.
std::shared_ptr<PointList> withCopies(std::shared_ptr<PointList> points, std::uint32_t seed, double offset) {
  std::mt19937 random(seed);
  const std::int32_t n = points->count;
  for (std::int32_t k = 0; k < n / 10; ++k) {
    double x, y, z;
    // n is fixed before any copy is added, so the index 1..n only ever picks original points.
    points->GetPoint(1 + static_cast<std::int32_t>(random() % static_cast<unsigned>(n)), x, y, z);
    points->AddVertex(x + offset, y - offset, z + 1);
  }
  return points;
}

std::shared_ptr<PointList> collinearRuns() {
  auto points = test::RandomPoints(300, 21, 100);
  // x runs 0..99.5 and y runs 20..69.75.
  for (int k = 0; k < 200; ++k) points->AddVertex(k * 0.5, 20 + k * 0.25, 1);  // a sloped run
  for (int k = 0; k < 100; ++k) points->AddVertex(50.25, k * 1.0, 1);        // a vertical run
  for (int k = 0; k < 100; ++k) points->AddVertex(k * 1.0, 70, 1);           // a horizontal run
  return points;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, SameAsLiteral,
    testing::Values(
        InputCase{"random_100", [] { return test::RandomPoints(100, 1); }},
        InputCase{"random_1000", [] { return test::RandomPoints(1000, 2); }},
        InputCase{"random_20000", [] { return test::RandomPoints(20000, 3); }},
        InputCase{"random_far_from_origin", [] { return test::RandomPoints(5000, 4, 500, 431000, 4581000); }},
        InputCase{"grid_40x40", [] { return test::GridPoints(40, 40, 1); }},
        InputCase{"grid_150x150", [] { return test::GridPoints(150, 150, 2.5); }},
        InputCase{"grid_oblong_300x20", [] { return test::GridPoints(300, 20, 1); }},
        InputCase{"grid_jitter_1e_9", [] { return test::GridPoints(120, 120, 1, 1e-9, 7); }},
        InputCase{"grid_jitter_1e_3", [] { return test::GridPoints(120, 120, 1, 1e-3, 8); }},
        InputCase{"collinear_runs", collinearRuns}),
    [](const testing::TestParamInfo<InputCase>& p) { return p.param.name; });

// Points on or a hair from earlier ones, where rounding would have the literal
// construction fold fans over their neighbours or make them of no area: the
// construction still triangulates the enclosing triangle. Every triangle turns one
// way, every inner edge has a triangle on either side, every vertex but an exact copy
// of an earlier one is a corner, and the count is that of a triangulation.
class FoldingInputs : public testing::TestWithParam<InputCase> {};

TEST_P(FoldingInputs, StillTriangulateTheEnclosingTriangle) {
  const VertexTable vertices = prepared(*GetParam().make());
  const auto n = static_cast<std::int32_t>(vertices.size()) - 4;
  WorkTriangleTable table;
  ASSERT_TRUE(InsertVertices(vertices, n, table));
  // Each triangle is stored counter-clockwise as three directed edges. A repeated directed edge
  // means two triangles cover the same side of it.
  std::set<std::pair<std::int32_t, std::int32_t>> directed;  // edges, counter-clockwise
  std::set<std::int32_t> corners;
  for (std::size_t j = 1; j < table.size(); ++j) {
    std::int32_t c[3] = {table[j].V1, table[j].V2, table[j].V3};
    const int turn = Orientation(vertices[c[0]], vertices[c[1]], vertices[c[2]]);
    ASSERT_NE(turn, 0) << "triangle " << j << " has no area";
    // Negative turns are swapped so every triangle runs the same way.
    if (turn < 0) std::swap(c[1], c[2]);
    for (int k = 0; k < 3; ++k) {
      ASSERT_TRUE(directed.insert({c[k], c[(k + 1) % 3]}).second) << "triangle " << j << " overlaps another";
      corners.insert(c[k]);
    }
  }
  for (const auto& [a, b] : directed) {
    // Edges between enclosing corners (both above n) border the outside and have one side. Any
    // edge touching an input vertex must appear in both directions.
    if (a <= n || b <= n) {
      ASSERT_TRUE(directed.count({b, a})) << "edge " << a << "-" << b << " has one side";
    }
  }
  std::int32_t used = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    // A vertex matching an earlier one exactly in X and Y may be left out of the triangulation.
    const bool copy = std::any_of(vertices.begin() + 1, vertices.begin() + i, [&](const VertexRecord& v) {
      return v.X == vertices[i].X && v.Y == vertices[i].Y;
    });
    EXPECT_TRUE(copy || corners.count(i)) << "vertex " << i << " is no corner";
    used += corners.count(i) ? 1 : 0;
  }
  // Triangulating a triangle with `used` inner vertices gives 2·used+1 triangles. For example, one
  // inner point gives 3 triangles.
  EXPECT_EQ(static_cast<std::int32_t>(table.size()) - 1, 2 * used + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, FoldingInputs,
    testing::Values(InputCase{"duplicates", [] { return withCopies(test::RandomPoints(3000, 5), 5, 0); }},
                    InputCase{"near_duplicates", [] { return withCopies(test::RandomPoints(3000, 6), 6, 1e-7); }},
                    InputCase{"grid_duplicates", [] { return withCopies(test::GridPoints(60, 60, 1), 9, 0); }}),
    [](const testing::TestParamInfo<InputCase>& p) { return p.param.name; });

}  // namespace
}  // namespace qorven
