/*
 * Checks that WeldTriangleVertices merges triangle vertices lying within a small plan and
 * elevation tolerance into one numbered list, giving each vertex the index of its welded vertex.
 * The cases pin the tolerance bounds, the rounding of grid cells, degenerate extents, empty input
 * and which vertex's coordinates and tag a welded vertex keeps. Results are read back from shared
 * weld state through WeldedVertexList and TakeWeldedVertices. The WeldGrid fixture installs a fake
 * host that collects messages and clears the weld by welding zero triangles, so counts start from
 * nothing.
 */
#include "surface/tin/vertex_welding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "surface/geometry/plane_geometry.h"
#include "surface/support/automation_error.h"
#include "surface/support/host_services.h"
#include "tests/support/fake_host.h"

namespace qorven {
namespace {

// Triangles 1..n behind a spare element 0, as a surface holds them.
std::vector<TriangleRecord> trianglesOf(const std::vector<std::array<VertexRecord, 3>>& corners) {
  std::vector<TriangleRecord> triangles(1);
  for (const auto& c : corners) triangles.push_back(TriangleRecord{c[0], c[1], c[2]});
  return triangles;
}

std::vector<double> weldedIndexes(std::vector<TriangleRecord>& triangles) {
  // The count excludes the spare element 0. The weld writes each vertex's welded index into its T,
  // which the loop reads back.
  WeldTriangleVertices(triangles, static_cast<std::int32_t>(triangles.size() - 1));
  std::vector<double> indexes;
  for (std::size_t i = 1; i < triangles.size(); ++i) {
    for (const VertexRecord* v : {&triangles[i].V1, &triangles[i].V2, &triangles[i].V3}) indexes.push_back(v->T);
  }
  return indexes;
}

struct WeldCase {
  const char* name;
  std::vector<std::array<VertexRecord, 3>> triangles;
  std::vector<double> indexes;  // welded index of each vertex, triangle by triangle
};

class Welding : public testing::TestWithParam<WeldCase> {};

TEST_P(Welding, NumbersWeldedVerticesInOrderOfFirstAppearance) {
  std::vector<TriangleRecord> triangles = trianglesOf(GetParam().triangles);
  EXPECT_EQ(weldedIndexes(triangles), GetParam().indexes);
  // Indexes run from 1 in order of first appearance, so the largest expected index is the number
  // of welded vertices. With no triangles it stays 0.
  std::int32_t distinct = 0;
  for (const double index : GetParam().indexes) distinct = std::max(distinct, static_cast<std::int32_t>(index));
  EXPECT_EQ(WeldedVertexList()->count, distinct);
}

// Two vertices A and B of a grid of 1 x 1 cells: a corner (0, 0) lifted out of reach
// and a far corner (100, 100) fix the extents, then A and B follow.
std::vector<std::array<VertexRecord, 3>> probe(VertexRecord A, VertexRecord B) {
  // Raised to z 50, the corner never welds with A or B at z 0, even when A sits at the same plan
  // point.
  const VertexRecord corner{0, 0, 50, 0};
  const VertexRecord far{100, 100, 0, 0};
  // The three copies of the far corner weld to one index, so every probe ends with three equal
  // indexes.
  return {{{corner, A, B}}, {{far, far, far}}};
}

// Probe results read: corner 1, A 2, B 2 when welded to A and 3 otherwise, then the far corner's
// shared index.
INSTANTIATE_TEST_SUITE_P(
    Cases, Welding,
    testing::Values(WeldCase{"shared_edge",
                             {{{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}}, {{{10, 0, 0}, {10, 10, 0}, {0, 10, 0}}}},
                             {1, 2, 3, 2, 4, 3}},
                    WeldCase{"tolerance_bound_included", probe({0, 0, 0}, {0.001, 0, 0}), {1, 2, 2, 3, 3, 3}},
                    WeldCase{"just_beyond_tolerance", probe({0, 0, 0}, {0.0011, 0, 0}), {1, 2, 3, 4, 4, 4}},
                    WeldCase{"elevation_apart", probe({0, 0, 0}, {0, 0, 0.01}), {1, 2, 3, 4, 4, 4}},
                    // 0.5 cells round to the even cell 0, where 0.4995 lies too.
                    WeldCase{"half_cell_goes_to_even_cell", probe({0.5, 0, 0}, {0.4995, 0, 0}), {1, 2, 2, 3, 3, 3}},
                    // 1.5 cells round to cell 2 and 1.4995 to cell 1: close, but never compared.
                    WeldCase{"neighbouring_cells_stay_apart", probe({1.5, 0, 0}, {1.4995, 0, 0}), {1, 2, 3, 4, 4, 4}},
                    WeldCase{"all_on_one_x",
                             {{{{3, 0, 0}, {3, 10, 0}, {3, 5, 1}}}, {{{3, 10, 0}, {3, 20, 0}, {3, 5, 1}}}},
                             {1, 2, 3, 2, 4, 3}},
                    WeldCase{"all_on_one_y",
                             {{{{0, 7, 0}, {10, 7, 0}, {5, 7, 1}}}, {{{10, 7, 0}, {20, 7, 0}, {5, 7, 1}}}},
                             {1, 2, 3, 2, 4, 3}},
                    WeldCase{"all_on_one_point", {{{{4, 4, 0}, {4, 4, 0}, {4, 4, 0.0005}}}}, {1, 1, 1}},
                    WeldCase{"no_triangles", {}, {}},
                    // Copies carrying their point's index weld as any other copies do.
                    WeldCase{"indexed_shared_edge",
                             {{{{0, 0, 0, 1}, {10, 0, 0, 2}, {0, 10, 0, 3}}}, {{{10, 0, 0, 2}, {10, 10, 0, 4}, {0, 10, 0, 3}}}},
                             {1, 2, 3, 2, 4, 3}},
                    WeldCase{"one_index_within_tolerance", probe({0, 0, 0, 1}, {0.001, 0, 0, 1}), {1, 2, 2, 3, 3, 3}},
                    WeldCase{"one_index_beyond_tolerance", probe({0, 0, 0, 1}, {0.0011, 0, 0, 1}), {1, 2, 3, 4, 4, 4}},
                    WeldCase{"one_index_in_neighbouring_cells", probe({1.5, 0, 0, 1}, {1.4995, 0, 0, 1}),
                             {1, 2, 3, 4, 4, 4}}),
    [](const testing::TestParamInfo<WeldCase>& p) { return p.param.name; });

TEST(Welding, WeldedVertexIsTheFirstVertexWithItsOldTag) {
  // The second triangle's first vertex lies 0.0005 from (10, 0), within tolerance, so it takes
  // index 2 rather than a new one.
  std::vector<TriangleRecord> triangles = trianglesOf(
      {{{{0, 0, 0, 7}, {10, 0, 0, 8}, {0, 10, 0, 9}}}, {{{10.0005, 0, 0, 5}, {10, 10, 0, 0}, {0, 10, 0, 9}}}});
  EXPECT_EQ(weldedIndexes(triangles), (std::vector<double>{1, 2, 3, 2, 4, 3}));
  const auto list = WeldedVertexList();
  ASSERT_EQ(list->count, 4);
  double x = 0, y = 0, z = 0, t = 0;
  // Welded vertices are numbered from 1, matching the indexes written into T.
  list->GetPoint(2, x, y, z, t);
  EXPECT_EQ(x, 10);  // not 10.0005
  EXPECT_EQ(t, 8);
  list->GetPoint(4, x, y, z, t);
  EXPECT_EQ(t, 4);  // a tag of 0 becomes the ordinal
}

// The weld passes over the scan of a cell when no welded vertex can be near; welding
// vertex by vertex with AddQuadVertex, which always scans, must give the same indexes.
// Vertices come in groups around the corners of 0.002 squares, some within the
// tolerance of each other and some just beyond it.
TEST(Welding, SkippingScansGivesWhatScanningEveryVertexGives) {
  // A fixed seed keeps the vertex set, and so the expected indexes, the same on every run.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> corner(0, 2000);
  // Offsets on both axes put copies of a corner from 0 up to 0.0022 apart, straddling the 0.001
  // tolerance.
  const double offsets[] = {-0.0011, -0.001, -0.0005, 0, 0.0004, 0.001, 0.0011};
  std::uniform_int_distribution<int> offset(0, 6);
  std::vector<VertexRecord> vertices;
  for (int k = 0; k < 3000; ++k) {
    const double x = 0.002 * corner(random), y = 0.002 * corner(random);
    for (int copy = 0; copy < 3; ++copy) {
      vertices.push_back(VertexRecord{x + offsets[offset(random)], y + offsets[offset(random)], 0.0005 * (copy % 2), 0});
    }
  }
  std::vector<std::array<VertexRecord, 3>> corners;
  // 9000 vertices make 3000 triangles, so both paths see the same vertices in the same order.
  for (std::size_t i = 0; i + 2 < vertices.size(); i += 3) corners.push_back({vertices[i], vertices[i + 1], vertices[i + 2]});
  std::vector<TriangleRecord> triangles = trianglesOf(corners);
  const std::vector<double> welded = weldedIndexes(triangles);

  ExtentsRecord extents;
  // Extents come from exactly the welded vertices, so the grid matches the one the weld built for
  // itself.
  InitExtents(extents);
  for (const VertexRecord& v : vertices) GrowExtents(extents, v);
  std::vector<TriangleRecord> none(1);
  WeldTriangleVertices(none, 0);  // no welded vertices
  BuildVertexGrid(extents);
  std::vector<double> scanned;
  // Each AddQuadVertex call returns the vertex's welded index, comparable one for one with the
  // weld's output.
  for (const VertexRecord& v : vertices) scanned.push_back(AddQuadVertex(extents, v));
  EXPECT_EQ(welded, scanned);
  // A largest index below 9000 shows that some copies really were welded.
  EXPECT_LT(*std::max_element(welded.begin(), welded.end()), static_cast<double>(vertices.size()));
}

TEST(Welding, TakingTheWeldedVerticesEmptiesTheWeld) {
  std::vector<TriangleRecord> triangles =
      trianglesOf({{{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}}, {{{10, 0, 0}, {10, 10, 0}, {0, 10, 0.0004}}}});
  weldedIndexes(triangles);
  const std::vector<VertexRecord> taken = TakeWeldedVertices();
  ASSERT_EQ(taken.size(), 5u);  // the spare element 0, then the four welded vertices
  EXPECT_EQ(taken[0].X, 0);
  EXPECT_EQ(taken[2].X, 10);
  EXPECT_EQ(taken[4].X, 10);
  EXPECT_EQ(taken[4].Y, 10);
  EXPECT_EQ(WeldedVertexList()->count, 0);
  const ExtentsRecord extents{VertexRecord{0, 0, 0, 0}, VertexRecord{10, 10, 0, 0}};
  // After TakeWeldedVertices, adding a vertex raises instead of welding.
  EXPECT_THROW(AddQuadVertex(extents, VertexRecord{5, 5, 0, 0}), AutomationError);  // no grid is left
}

TEST(Welding, TableShorterThanTheCountRaises) {
  // Two elements hold only the spare and one triangle, so a count of 2 reaches past the end.
  std::vector<TriangleRecord> triangles(2);
  try {
    WeldTriangleVertices(triangles, 2);
    FAIL();
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.Number(), errSubscriptOutOfRange);
  }
}

class WeldGrid : public testing::Test {
 protected:
  void SetUp() override {
    SetHostServices(&host_);
    std::vector<TriangleRecord> none(1);
    // Welding zero triangles resets the shared weld state before each test.
    WeldTriangleVertices(none, 0);  // no welded vertices
  }
  // Unregisters the fake host so later tests don't write to a destroyed object.
  void TearDown() override { SetHostServices(nullptr); }

  static ExtentsRecord extents(double minX, double maxX, double minY, double maxY) {
    return ExtentsRecord{VertexRecord{minX, minY, 0, 0}, VertexRecord{maxX, maxY, 0, 0}};
  }

  test::FakeHost host_;
};

TEST_F(WeldGrid, VertexBeyondTheFarEdgeIsReportedAndNotAdded) {
  const ExtentsRecord grid = extents(0, 100, 0, 100);
  BuildVertexGrid(grid);
  EXPECT_EQ(AddQuadVertex(grid, VertexRecord{50, 50, 0, 0}), 1);
  // A vertex past the far edge returns 0 with one host message and is not counted, while one
  // before the near edge raises.
  EXPECT_EQ(AddQuadVertex(grid, VertexRecord{100.51, 50, 0, 0}), 0);
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_EQ(host_.messages[0],
            "Errore AddQuadVertex. Impossibile aggiungere il vertice fuori dai limiti specificati|0|");
  EXPECT_EQ(WeldedVertexList()->count, 1);
  EXPECT_THROW(AddQuadVertex(grid, VertexRecord{-1, 50, 0, 0}), AutomationError);
}

TEST_F(WeldGrid, AxisWithoutWidthTakesOnlyItsOwnLine) {
  // The x extent has zero width.
  const ExtentsRecord line = extents(5, 5, 0, 100);
  BuildVertexGrid(line);
  EXPECT_EQ(AddQuadVertex(line, VertexRecord{5, 20, 0, 0}), 1);
  // Welds into index 1, being within tolerance of (5, 20).
  EXPECT_EQ(AddQuadVertex(line, VertexRecord{5, 20.0004, 0, 0}), 1);
  try {
    // Any x off the line divides by the zero width and raises without a host message.
    AddQuadVertex(line, VertexRecord{6, 20, 0, 0});
    FAIL();
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.Number(), errDivisionByZero);
  }
  EXPECT_TRUE(host_.messages.empty());
}

}  // namespace
}  // namespace qorven
