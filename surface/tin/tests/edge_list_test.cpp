/*
 * Checks a triangle mesh's edge list and concave hull against plain scans, then its label,
 * point-list and triangle-index readers. scanEdgeList lists three sides per triangle and pairs
 * each with the first unpaired side of another triangle that has the same two ends, in either
 * direction. scanHull takes the sides left with one triangle and chains them end to start from the
 * first. Worked examples fix exact layouts, and a parameterised suite builds jittered, torn,
 * turned, duplicated, two-part and unindexed meshes and requires GenerateEdgeList and
 * GetConcaveHull to match the scans entry for entry.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "surface/geometry/plane_geometry.h"
#include "surface/support/automation_error.h"
#include "surface/support/record_codec.h"
#include "surface/tin/tests/test_surfaces.h"
#include "surface/tin/triangle_mesh.h"
#include "tests/support/error_number.h"

namespace qorven {
namespace {

using test::ErrorNumberOf;
using testing_support::gridSurface;
using testing_support::unindexedSquare;

// ---- The scans that the edge list and the hull answer for ----

struct Edge {
  // triA is the triangle that owns the side and triB the one paired with it, 0 while there is
  // none; vertex1 and vertex2 are the ends' point indexes in the owner's corner order.
  std::int32_t triA = 0, triB = 0, vertex1 = 0, vertex2 = 0;
  bool paired = false;
  // paired is left out so entries read back from the mesh, where it stays false, compare equal to
  // scanned ones.
  friend bool operator==(const Edge& a, const Edge& b) {
    return a.triA == b.triA && a.triB == b.triB && a.vertex1 == b.vertex1 && a.vertex2 == b.vertex2;
  }
};

// Every entry paired by a search of every entry, in order.
std::vector<Edge> scanEdgeList(const TriangleMesh& mesh) {
  // Slot 0 stays an empty Edge so entry i is edge number i, as GetEdge counts from 1; edgeListOf
  // keeps the same placeholder.
  std::vector<Edge> edges(1);
  for (std::int32_t t = 1; t <= mesh.TriangleCount; ++t) {
    std::int32_t v[3];
    mesh.GetTriangleIndexes(t, v[0], v[1], v[2]);
    // Side k runs from corner k to corner k+1, wrapping to 0, so triangle t fills entries 3t-2 to
    // 3t: triangle 2 gives entries 4, 5 and 6.
    for (int k = 0; k < 3; ++k) edges.push_back(Edge{t, 0, v[k], v[(k + 1) % 3]});
  }
  for (std::size_t e1 = 1; e1 < edges.size(); ++e1) {
    if (edges[e1].paired) continue;
    // The search restarts from entry 1 each time and takes the first match, so a side already
    // paired by an earlier entry is skipped and a third triangle on the same pair of ends stays
    // unpaired.
    for (std::size_t e2 = 1; e2 < edges.size(); ++e2) {
      Edge& a = edges[e1];
      Edge& b = edges[e2];
      const bool sameEnds =
          (a.vertex1 == b.vertex1 && a.vertex2 == b.vertex2) || (a.vertex1 == b.vertex2 && a.vertex2 == b.vertex1);
      // Comparing triangles also rules out e2 == e1, and ends may match in either direction, so a
      // turned neighbour still pairs.
      if (b.paired || b.triA == a.triA || !sameEnds) continue;
      // Each side records the other's triangle, and both are marked so neither pairs again.
      a.triB = b.triA;
      b.triB = a.triA;
      a.paired = b.paired = true;
      break;
    }
  }
  return edges;
}

std::vector<Edge> edgeListOf(const TriangleMesh& mesh) {
  std::vector<Edge> edges(1);
  for (std::int32_t i = 1; i <= mesh.EdgeCount; ++i) {
    Edge e;
    mesh.GetEdge(i, e.triA, e.triB, e.vertex1, e.vertex2);
    edges.push_back(e);
  }
  return edges;
}

VertexRecord pointRecord(const TriangleMesh& mesh, std::int32_t i) {
  VertexRecord p;
  mesh.GetPoint(i, p.X, p.Y, p.Z, p.T);
  return p;
}

// The boundary sides chained by a search of every side, from the first.
std::vector<VertexRecord> scanHull(const TriangleMesh& mesh) {
  std::vector<std::array<VertexRecord, 2>> sides;
  for (const Edge& e : edgeListOf(mesh)) {
    // A side with a triangle on one side only is a boundary side; triA != 0 drops the empty slot
    // 0.
    if (e.triA != 0 && e.triB == 0) sides.push_back({pointRecord(mesh, e.vertex1), pointRecord(mesh, e.vertex2)});
  }
  std::vector<VertexRecord> chain;
  // Fewer than two boundary sides give an empty chain, which the suite reads as GetConcaveHull
  // returning null.
  if (sides.size() < 2) return chain;
  std::size_t current = 0;
  for (;;) {
    const VertexRecord start = sides[current][0];
    const VertexRecord end = sides[current][1];
    // The end was copied above, so setting the stored end's X to NoValue marks this side used; the
    // search below skips sides so marked.
    sides[current][1].X = NoValue;
    // T carries the vertex's 1-based place in the chain, as the mesh's hull vertices do.
    chain.push_back(VertexRecord{start.X, start.Y, start.Z, static_cast<double>(chain.size() + 1)});
    std::size_t next = 0;
    while (next < sides.size() && (sides[next][1].X == NoValue || !SamePoint3D(sides[next][0], end))) ++next;
    if (next == sides.size()) {
      chain.push_back(VertexRecord{end.X, end.Y, end.Z, static_cast<double>(chain.size() + 1)});
      return chain;
    }
    current = next;
  }
}

// Keeps X and Y only, for checking a hull's route in plan without its Z and T.
std::vector<std::array<double, 2>> planOf(const std::vector<VertexRecord>& vertices) {
  std::vector<std::array<double, 2>> plan;
  for (const VertexRecord& v : vertices) plan.push_back({v.X, v.Y});
  return plan;
}

// ---- Examples ----

TEST(GenerateEdgeList, SingleTriangle) {
  TriangleMesh mesh;
  mesh.AddPoint(0, 0, 1);
  mesh.AddPoint(4, 0, 2);
  mesh.AddPoint(0, 3, 3);
  // Each corner is given as x, y, z and the index of a point added above, so the sides are 1-2,
  // 2-3 and 3-1, none with a neighbour.
  mesh.AddTriangle(0, 0, 1, 1, 4, 0, 2, 2, 0, 3, 3, 3);
  mesh.GenerateEdgeList();
  EXPECT_EQ(mesh.EdgeCount, 3);
  EXPECT_EQ(edgeListOf(mesh), (std::vector<Edge>{{}, {1, 0, 1, 2}, {1, 0, 2, 3}, {1, 0, 3, 1}}));
  const auto hull = mesh.GetConcaveHull();
  ASSERT_TRUE(hull);
  EXPECT_EQ(hull->Model, tdPolyline);
  EXPECT_EQ(VerticesOf(*hull), (std::vector<VertexRecord>{{0, 0, 1, 1}, {4, 0, 2, 2}, {0, 3, 3, 3}, {0, 0, 1, 4}}));
}

TEST(GenerateEdgeList, TwoTrianglesShareOneSide) {
  auto mesh = unindexedSquare();
  mesh->Reindex();
  mesh->GenerateEdgeList();
  EXPECT_EQ(mesh->EdgeCount, 6);
  // Reindex gave the corners point numbers; the shared diagonal is entry 2 (2 to 3) of triangle 1
  // and entry 6 (3 to 2) of triangle 2, each naming the other.
  EXPECT_EQ(
      edgeListOf(*mesh),
      (std::vector<Edge>{{}, {1, 0, 1, 2}, {1, 2, 2, 3}, {1, 0, 3, 1}, {2, 0, 2, 4}, {2, 0, 4, 3}, {2, 1, 3, 2}}));
  EXPECT_EQ(planOf(VerticesOf(*mesh->GetConcaveHull())),
            (std::vector<std::array<double, 2>>{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}));
}

TEST(GenerateEdgeList, OnlyTheFirstTwoOfThreeTrianglesOnASidePair) {
  TriangleMesh mesh;
  mesh.AddTriangle(0, 0, 0, 1, 1, 0, 0, 2, 0, 1, 0, 3);
  mesh.AddTriangle(1, 0, 0, 2, 0, 0, 0, 1, 0, -1, 0, 4);
  mesh.AddTriangle(0, 0, 0, 1, 1, 0, 0, 2, 1, 1, 0, 5);
  // Triangle 2 runs the side between points 1 and 2 backwards and triangle 3 forwards; the first
  // pairing wins, so triangle 3's side keeps no neighbour.
  mesh.GenerateEdgeList();
  const std::vector<Edge> edges = edgeListOf(mesh);
  EXPECT_EQ(edges[1], (Edge{1, 2, 1, 2}));
  EXPECT_EQ(edges[4], (Edge{2, 1, 2, 1}));
  EXPECT_EQ(edges[7], (Edge{3, 0, 1, 2}));
}

TEST(GetEdge, OutsideTheListWritesNothing) {
  auto mesh = unindexedSquare();
  mesh->Reindex();
  mesh->GenerateEdgeList();
  Edge e{-1, -1, -1, -1};
  // Index 0 and index 7, past the six edges, leave every output as it was.
  mesh->GetEdge(0, e.triA, e.triB, e.vertex1, e.vertex2);
  mesh->GetEdge(7, e.triA, e.triB, e.vertex1, e.vertex2);
  EXPECT_EQ(e, (Edge{-1, -1, -1, -1}));
  mesh->EdgeCount = 9;  // beyond the table
  // An index within the count but past the table raises errSubscriptOutOfRange rather than writing
  // nothing.
  EXPECT_EQ(ErrorNumberOf([&] { mesh->GetEdge(8, e.triA, e.triB, e.vertex1, e.vertex2); }), errSubscriptOutOfRange);
}

TEST(GetConcaveHull, NothingWithoutTwoBoundarySides) {
  TriangleMesh mesh;
  mesh.GenerateEdgeList();
  EXPECT_EQ(mesh.EdgeCount, 0);
  EXPECT_EQ(mesh.GetConcaveHull(), nullptr);
}

TEST(GetConcaveHull, UsesTheEdgeListAsItIsUnlessTold) {
  auto mesh = gridSurface(2, 1, 10, 0, 1);
  const auto before = VerticesOf(*mesh->GetConcaveHull());
  EXPECT_EQ(planOf(before),
            (std::vector<std::array<double, 2>>{{0, 0}, {10, 0}, {20, 0}, {20, 10}, {10, 10}, {0, 10}, {0, 0}}));
  mesh->RemoveTriangle(1);  // every point stays in use
  // Without the argument the hull comes from the edge list as last built, so removing triangle 1
  // leaves it unchanged; passing true rebuilds the list, and the hull then matches the scans of
  // the smaller mesh.
  EXPECT_EQ(VerticesOf(*mesh->GetConcaveHull()), before);
  const auto after = VerticesOf(*mesh->GetConcaveHull(true));
  EXPECT_NE(after, before);
  EXPECT_EQ(after, scanHull(*mesh));
}

// A list built before points were dropped names points that are no longer there.
TEST(GetConcaveHull, StaleListBeyondThePointsRaises) {
  auto mesh = unindexedSquare();
  mesh->Reindex();
  mesh->GenerateEdgeList();
  mesh->RemoveTriangle(2);  // drops point 4
  ASSERT_EQ(mesh->PointCount, 3);
  // The stale list still names point 4, past PointCount 3, so the plain call raises; rebuilding
  // with true gives the three remaining corners and the closing repeat.
  EXPECT_EQ(ErrorNumberOf([&] { mesh->GetConcaveHull(); }), errSubscriptOutOfRange);
  EXPECT_EQ(mesh->GetConcaveHull(true)->count, 4);
}

// Only the ring through the first boundary side comes back: here the outer one.
TEST(GetConcaveHull, SurfaceWithAHoleGivesItsOuterRing) {
  auto mesh = gridSurface(3, 3, 10, 0, 1);
  // Cell (1, 1) is the middle one: triangles 9 and 10.
  mesh->RemoveTriangle(10);
  mesh->RemoveTriangle(9);
  // The hole leaves an inner ring of four boundary sides besides the outer twelve; the chain from
  // the first boundary side never reaches it, so 13 vertices return.
  const auto ring = planOf(VerticesOf(*mesh->GetConcaveHull(true)));
  EXPECT_EQ(ring, (std::vector<std::array<double, 2>>{{0, 0},
                                                      {10, 0},
                                                      {20, 0},
                                                      {30, 0},
                                                      {30, 10},
                                                      {30, 20},
                                                      {30, 30},
                                                      {20, 30},
                                                      {10, 30},
                                                      {0, 30},
                                                      {0, 20},
                                                      {0, 10},
                                                      {0, 0}}));
}

// ---- The hashing answers as the scans do ----

struct EdgeCase {
  std::string name;
  std::function<std::shared_ptr<TriangleMesh>()> build;
  bool hasPoints = true;
};

class EdgeListEqualsScan : public testing::TestWithParam<EdgeCase> {};

TEST_P(EdgeListEqualsScan, PairingAndHull) {
  const auto mesh = GetParam().build();
  mesh->GenerateEdgeList();
  ASSERT_EQ(edgeListOf(*mesh), scanEdgeList(*mesh));
  if (!GetParam().hasPoints) return;
  const auto hull = mesh->GetConcaveHull();
  const std::vector<VertexRecord> expected = scanHull(*mesh);
  // An empty scanned chain means the mesh must give no hull at all.
  if (expected.empty()) {
    EXPECT_EQ(hull, nullptr);
    return;
  }
  ASSERT_TRUE(hull);
  EXPECT_EQ(VerticesOf(*hull), expected);
}

// A grid surface with triangles taken out at random, some turned the other way, and
// some repeated.
std::shared_ptr<TriangleMesh> tornSurface(bool turned) {
  auto mesh = gridSurface(12, 10, 1, 0.3, 21);
  // The fixed seed makes the same torn mesh on every run.
  std::mt19937 random(22);
  for (int k = 0; k < 40; ++k) {
    // The range is drawn afresh from the current TriangleCount at each removal.
    mesh->RemoveTriangle(std::uniform_int_distribution<std::int32_t>(1, mesh->TriangleCount)(random));
  }
  if (turned) {
    // Turning every fifth triangle from 3 reverses its sides, so paired sides meet both backwards
    // and in the same direction.
    for (std::int32_t i = 3; i <= mesh->TriangleCount; i += 5) mesh->InvertTriangleOrientation(i);
  }
  // Triangles 7, 18, 29 and 40 are added again with their own coordinates and indexes, so their
  // sides are held by up to three triangles and the first-two rule is exercised.
  for (std::int32_t i = 7; i <= 40; i += 11) {
    double c[9];
    mesh->GetTriangle(i, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8]);
    std::int32_t v[3];
    mesh->GetTriangleIndexes(i, v[0], v[1], v[2]);
    mesh->AddTriangle(c[0], c[1], c[2], v[0], c[3], c[4], c[5], v[1], c[6], c[7], c[8], v[2]);
  }
  return mesh;
}

INSTANTIATE_TEST_SUITE_P(Surfaces, EdgeListEqualsScan,
                         testing::Values(EdgeCase{"jittered_grid", [] { return gridSurface(15, 9, 1, 0.3, 3); }},
                                         EdgeCase{"torn", [] { return tornSurface(false); }},
                                         EdgeCase{"torn_and_turned", [] { return tornSurface(true); }},
                                         EdgeCase{"two_parts",
                                                  [] {
                                                    auto mesh = gridSurface(4, 4, 1, 0.2, 5);
                                                    mesh->MergeTriangleMesh(gridSurface(
                                                        3, 5, 10, 0, 1, 0.2, 6, [](double, double) { return 0.0; }));
                                                    return mesh;
                                                  }},
                                         // Every side has the ends (0, 0): only the sides of one triangle stay apart.
                                         EdgeCase{"without_point_indexes",
                                                  [] {
                                                    auto mesh = unindexedSquare();
                                                    mesh->MergeTriangleMesh(unindexedSquare(), false);
                                                    mesh->MergeTriangleMesh(unindexedSquare(), false);
                                                    mesh->AddTriangle(1, 1, 1, 0, 2, 1, 1, 0, 1, 2, 1, 0);
                                                    return mesh;
                                                  },
                                                  false}),
                         [](const testing::TestParamInfo<EdgeCase>& p) { return p.param.name; });

// ---- Labels and plain lists ----

// A surface file without points or triangles, with `labels` labels after the spare one.
std::string labelledSurfaceFile(std::int32_t labels) {
  // Writes the type code, an empty tagged value, eight Int32 fields of which only the last, the
  // label count, is non-zero, empty extents, an empty vertex and five zero Int32s, then labels + 1
  // labels of five Float64 and one Float32 each.
  std::stringstream bytes;
  RecordWriter writer(bytes);
  writer.Int32(tdTriangleMesh);
  writer.Tagged(Variant());
  for (const std::int32_t field : {0, 0, 0, 0, 0, 0, 0, labels}) writer.Int32(field);
  ExtentsRecord extents;
  InitExtents(extents);
  writer.Extents(extents);
  writer.Vertex(VertexRecord{});
  writer.Int32Block(std::vector<std::int32_t>(5, 0));
  for (std::int32_t i = 0; i <= labels; ++i) {
    // Label i holds 100i, i, 2i, 3 and 4, then i / 4: label 2 is 200, 2, 4, 3, 4 and 0.5.
    for (const double value : {100.0 * i, 1.0 * i, 2.0 * i, 3.0, 4.0}) writer.Float64(value);
    writer.Float32(static_cast<float>(i) / 4);
  }
  return bytes.str();
}

TEST(GetLabel, LoadedLabelsAndTheSpare) {
  TriangleMesh mesh;
  std::stringstream file(labelledSurfaceFile(2));
  ASSERT_TRUE(mesh.ReadBinary(file));
  double x = -1, y = -1, elevation = -1;
  float angle = -1;
  mesh.GetLabel(2, x, y, elevation, angle);
  // Label 2 reads as x 2, y 4 and elevation 200, so x and y come from the second and third values
  // and elevation from the first.
  EXPECT_EQ((std::array<double, 4>{x, y, elevation, angle}), (std::array<double, 4>{2, 4, 200, 0.5}));
  mesh.GetLabel(3, x, y, elevation, angle);
  // Index 3, past the two labels, writes nothing, so the outputs still hold label 2.
  EXPECT_EQ((std::array<double, 4>{x, y, elevation, angle}), (std::array<double, 4>{2, 4, 200, 0.5}));
  mesh.GetLabel(0, x, y, elevation, angle);
  // Index 0 reads the spare label, written as all zeros.
  EXPECT_EQ((std::array<double, 4>{x, y, elevation, angle}), (std::array<double, 4>{0, 0, 0, 0}));
  EXPECT_EQ(ErrorNumberOf([&] { mesh.GetLabel(-1, x, y, elevation, angle); }), errSubscriptOutOfRange);
  mesh.LabelCount = 3;  // beyond the table
  EXPECT_EQ(ErrorNumberOf([&] { mesh.GetLabel(3, x, y, elevation, angle); }), errSubscriptOutOfRange);

  TriangleMesh unlabelled;
  x = y = elevation = angle = 9;
  // A mesh never loaded still answers index 0 with zeros.
  unlabelled.GetLabel(0, x, y, elevation, angle);
  EXPECT_EQ((std::array<double, 4>{x, y, elevation, angle}), (std::array<double, 4>{0, 0, 0, 0}));
}

TEST(GetPointList, EveryPointInOrderWithItsTag) {
  TriangleMesh mesh;
  // An empty mesh still gives a list, with no vertices.
  EXPECT_EQ(mesh.GetPointList()->count, 0);
  mesh.AddPoint(1, 2, 3);
  mesh.AddPoint(4, 5, 6, 70);
  const auto list = mesh.GetPointList();
  EXPECT_EQ(list->Model, tdPoint);
  // The point added without a tag comes back with T 1 and the tagged one keeps 70.
  EXPECT_EQ(VerticesOf(*list), (std::vector<VertexRecord>{{1, 2, 3, 1}, {4, 5, 6, 70}}));
  mesh.PointCount = 3;  // beyond the table
  EXPECT_EQ(ErrorNumberOf([&] { mesh.GetPointList(); }), errSubscriptOutOfRange);
}

TEST(GetTriangleIndexes, TheIndexesAsAddedBeforeAnyReindex) {
  TriangleMesh mesh;
  mesh.AddTriangle(0, 0, 0, 7, 1, 0, 0, 8, 0, 1, 0, 9);
  std::int32_t v[3] = {-1, -1, -1};
  mesh.GetTriangleIndexes(1, v[0], v[1], v[2]);
  // The indexes come back as given, though no points 7 to 9 exist.
  EXPECT_EQ((std::array<std::int32_t, 3>{v[0], v[1], v[2]}), (std::array<std::int32_t, 3>{7, 8, 9}));
  v[0] = v[1] = v[2] = -1;
  mesh.GetTriangleIndexes(0, v[0], v[1], v[2]);
  mesh.GetTriangleIndexes(2, v[0], v[1], v[2]);
  // Indexes 0 and 2 fall outside the one triangle and write nothing.
  EXPECT_EQ((std::array<std::int32_t, 3>{v[0], v[1], v[2]}), (std::array<std::int32_t, 3>{-1, -1, -1}));
}

}  // namespace
}  // namespace qorven
