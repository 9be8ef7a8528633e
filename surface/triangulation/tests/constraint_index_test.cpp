#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <unordered_set>

#include "surface/geometry/point_list.h"
#include "surface/triangulation/constraint_edges.h"
#include "surface/triangulation/plan_position_hash.h"
#include "surface/triangulation/sort_points_by_x.h"
#include "surface/triangulation/triangle_box_index.h"
#include "surface/triangulation/vertex_insertion.h"
#include "surface/triangulation/vertex_stars.h"
#include "tests/support/generators.h"

namespace qorven {
namespace {

// A triangulated table of the points, as the construction has it before the
// constraints go in: vertices sorted by X, the enclosing triangle's gone.
struct Triangulated {
  VertexTable vertices;
  WorkTriangleTable triangles;
};

Triangulated triangulated(const PointList& points) {
  Triangulated result;
  result.vertices.assign(1, VertexRecord{});
  for (std::int32_t i = 1; i <= points.count; ++i) {
    VertexRecord v;
    points.GetPoint(i, v.X, v.Y, v.Z, v.T);
    result.vertices.push_back(v);
  }
  const auto n = static_cast<std::int32_t>(result.vertices.size()) - 1;
  SortPointsByX(1, n, result.vertices);
  result.vertices.push_back({-1e6, -1e6, 0, 0});
  result.vertices.push_back({0, 1e6, 0, 0});
  result.vertices.push_back({1e6, -1e6, 0, 0});
  EXPECT_TRUE(InsertVertices(result.vertices, n, result.triangles));
  WorkTriangleTable kept(1);
  for (std::size_t t = 1; t < result.triangles.size(); ++t) {
    const WorkTriangle& w = result.triangles[t];
    if (w.V1 <= n && w.V2 <= n && w.V3 <= n) kept.push_back(w);
  }
  result.triangles = kept;
  return result;
}

struct SegmentCase {
  const char* name;
  std::shared_ptr<PointList> (*points)();
  bool betweenVertices;  // segment ends on vertices, or anywhere
  int minInserted;       // segments expected to go in
};

class IndexedSearch : public testing::TestWithParam<SegmentCase> {};

// Forcing segments one after the other with the index and with the full scan leaves
// the same tables and the same results.
TEST_P(IndexedSearch, SameAsScanningEveryTriangle) {
  const auto points = GetParam().points();
  Triangulated scanned = triangulated(*points);
  Triangulated indexed = scanned;
  const auto count = static_cast<std::int32_t>(scanned.triangles.size()) - 1;
  TriangleBoxIndex index(indexed.triangles, count, indexed.vertices);
  std::mt19937 random(17);
  const auto n = static_cast<std::uint32_t>(points->count);
  int inserted = 0;
  for (int k = 0; k < 300; ++k) {
    // Short segments, between vertices close in the X order.
    const std::uint32_t i = 1 + random() % n;
    const VertexRecord& a = scanned.vertices[i];
    const VertexRecord& b = scanned.vertices[std::min<std::uint32_t>(n, i + 1 + static_cast<std::uint32_t>(random() % 40))];
    PlanPoint A{a.X, a.Y}, B{b.X, b.Y};
    if (!GetParam().betweenVertices) B = PlanPoint{(a.X + b.X) / 2 + 0.37, (a.Y + b.Y) / 2};
    const SegmentResult expected = InsertConstraintEdge(A, B, scanned.triangles, count, scanned.vertices);
    const SegmentResult actual = InsertConstraintEdge(A, B, indexed.triangles, count, indexed.vertices, &index);
    ASSERT_TRUE(actual == expected) << "segment " << k;
    ASSERT_EQ(indexed.triangles, scanned.triangles) << "segment " << k;
    inserted += expected.Outcome == SegmentOutcome::Inserted;
  }
  EXPECT_GE(inserted, GetParam().minInserted);
}

INSTANTIATE_TEST_SUITE_P(
    Surfaces, IndexedSearch,
    testing::Values(SegmentCase{"random_vertices", [] { return test::RandomPoints(2000, 3, 100); }, true, 60},
                    SegmentCase{"grid_vertices", [] { return test::GridPoints(40, 40, 1); }, true, 30},
                    SegmentCase{"loose_ends_refused", [] { return test::GridPoints(40, 40, 1, 0.01, 2); }, false, 0}),
    [](const testing::TestParamInfo<SegmentCase>& p) { return p.param.name; });


// Random points with, beside some of the edges of their own surface, a vertex off the
// edge's middle by 0.0004 to 0.012: within and beyond the reach of the through-vertex
// test. The segments are those edges (most are edges of the new surface too, some now
// run through or past the new vertex) and some longer ones that cross edges.
struct NearEdges {
  std::shared_ptr<PointList> points;
  std::vector<std::pair<PlanPoint, PlanPoint>> segments;
};

NearEdges nearEdges(std::uint32_t seed) {
  NearEdges result;
  result.points = test::RandomPoints(400, seed, 100);
  const Triangulated first = triangulated(*result.points);
  const double offsets[] = {0.0004, 0.0009, 0.0011, 0.002, 0.008, 0.0099, 0.012};
  std::mt19937 random(seed);
  for (std::size_t t = 1; t < first.triangles.size(); ++t) {
    const WorkTriangle& w = first.triangles[t];
    for (const auto& [p, q] : {std::pair{w.V1, w.V2}, std::pair{w.V2, w.V3}, std::pair{w.V3, w.V1}}) {
      if (p > q) continue;
      const VertexRecord& a = first.vertices[static_cast<std::size_t>(p)];
      const VertexRecord& b = first.vertices[static_cast<std::size_t>(q)];
      result.segments.push_back({PlanPoint{a.X, a.Y}, PlanPoint{b.X, b.Y}});
      if (random() % 4 != 0) continue;
      const double length = std::hypot(b.X - a.X, b.Y - a.Y);
      const double off = offsets[random() % std::size(offsets)] * (random() % 2 != 0 ? 1 : -1);
      result.points->AddVertex((a.X + b.X) / 2 - (b.Y - a.Y) / length * off, (a.Y + b.Y) / 2 + (b.X - a.X) / length * off,
                               0);
    }
  }
  std::shuffle(result.segments.begin(), result.segments.end(), random);
  for (int k = 0; k < 40; ++k) {
    const auto& [a, b] = result.segments[static_cast<std::size_t>(k)];
    const auto& [c, d] = result.segments[static_cast<std::size_t>(k + 40)];
    result.segments.insert(result.segments.begin() + 3 * k, {a, d});
    (void)b, (void)c;
  }
  return result;
}

// Recounts the stars from the table.
void expectStarsOf(const VertexStars& stars, const Triangulated& table, std::int32_t count) {
  std::vector<std::vector<std::int32_t>> recount(table.vertices.size());
  for (std::int32_t t = 1; t <= count; ++t) {
    const WorkTriangle& w = table.triangles[static_cast<std::size_t>(t)];
    for (const std::int32_t v : {w.V1, w.V2, w.V3}) recount[static_cast<std::size_t>(v)].push_back(t);
  }
  for (std::size_t v = 1; v < recount.size(); ++v) {
    const auto star = stars.Of(static_cast<std::int32_t>(v));
    std::vector<std::int32_t> known(star.begin(), star.end());
    std::sort(known.begin(), known.end());
    ASSERT_EQ(known, recount[v]) << "vertex " << v;
  }
}

// With the stars, segments that are edges already go in without a search: forcing the
// same segments with and without them leaves the same tables and the same outcomes,
// vertices near an edge included, and the stars stay those of the table.
TEST(VertexStars, ForcingWithTheStarsIsForcingWithTheSearch) {
  for (std::uint32_t seed = 1; seed <= 3; ++seed) {
    const NearEdges input = nearEdges(seed);
    Triangulated searched = triangulated(*input.points);
    Triangulated starred = searched;
    const auto count = static_cast<std::int32_t>(searched.triangles.size()) - 1;
    TriangleBoxIndex searchIndex(searched.triangles, count, searched.vertices);
    TriangleBoxIndex starIndex(starred.triangles, count, starred.vertices);
    VertexStars stars(starred.triangles, count, starred.vertices);
    ConstrainedEdges searchForced, starForced;
    int throughAVertex = 0, refused = 0;
    for (std::size_t k = 0; k < input.segments.size(); ++k) {
      const auto& [a, b] = input.segments[k];
      WorkTriangleTable scratch = searched.triangles;
      throughAVertex += InsertConstraintEdge(a, b, scratch, count, searched.vertices).Outcome ==
                        SegmentOutcome::ThroughVertex;
      const SegmentOutcome expected =
          ForceConstraintSegment(a, b, searched.triangles, count, searched.vertices, &searchIndex, searchForced);
      const SegmentOutcome actual =
          ForceConstraintSegment(a, b, starred.triangles, count, starred.vertices, &starIndex, starForced, &stars);
      ASSERT_EQ(actual, expected) << "seed " << seed << " segment " << k;
      ASSERT_EQ(starred.triangles, searched.triangles) << "seed " << seed << " segment " << k;
      refused += expected != SegmentOutcome::Inserted;
    }
    expectStarsOf(stars, starred, count);
    EXPECT_GT(throughAVertex, 5) << "seed " << seed;
    EXPECT_GT(refused, 0) << "seed " << seed;
  }
}

// A-B is an edge whose triangle on one side is a sliver: its apex W lies 0.0005 off
// the middle of A-B, and nothing else comes near the huge circle that keeps the edge.
// A-B then runs through W and goes in as A-W and W-B, so W-P3 below crosses no
// constraint; had A-B gone in whole, it would be refused.
TEST(VertexStars, AnEdgeWithAVertexAlongsideGoesInThroughIt) {
  const PlanPoint A{0, 0}, B{1, 0}, W{0.5, 0.0005}, P3{0, -2000};
  PointList points;
  for (const PlanPoint& p : {PlanPoint{-1000, 1000}, PlanPoint{1000, 1000}, P3, A, B, W}) points.AddVertex(p.X, p.Y, 0);
  for (const bool withStars : {false, true}) {
    Triangulated table = triangulated(points);
    const auto count = static_cast<std::int32_t>(table.triangles.size()) - 1;
    TriangleBoxIndex index(table.triangles, count, table.vertices);
    VertexStars stars(table.triangles, count, table.vertices);
    ConstrainedEdges forced;
    VertexStars* given = withStars ? &stars : nullptr;
    EXPECT_EQ(ForceConstraintSegment(A, B, table.triangles, count, table.vertices, &index, forced, given),
              SegmentOutcome::Inserted);
    EXPECT_EQ(ForceConstraintSegment(W, P3, table.triangles, count, table.vertices, &index, forced, given),
              SegmentOutcome::Inserted)
        << (withStars ? "with the stars" : "with the search");
  }
}

// Two corners at one position: VertexAt names neither, and a vertex left out of every
// triangle is not named.
TEST(VertexStars, VertexAtNamesOnlyAPositionsOneCorner) {
  VertexTable vertices = {{}, {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {5, 5, 0, 0}};
  const WorkTriangleTable triangles = {{}, {1, 2, 3}, {4, 2, 3}};
  const VertexStars stars(triangles, 2, vertices);
  EXPECT_EQ(stars.VertexAt({0, 0}), 1);
  EXPECT_EQ(stars.VertexAt({-0.0, 0}), 1);
  EXPECT_EQ(stars.VertexAt({1, 0}), 0);
  EXPECT_EQ(stars.VertexAt({5, 5}), 0);
  EXPECT_EQ(stars.VertexAt({0.5, 0}), 0);
}

// Whole-metre positions of a local survey (from 0, 0) end their doubles in 40 and more
// zero bits, which the hash used to carry to its low end: a 300 x 300 grid took 8 of a
// table's 262,144 slots, and the stars of a zone's grid of half a million points took
// seconds to build.
TEST(PlanPositionHash, WholeMetrePositionsSpreadOverATable) {
  constexpr std::uint64_t mask = (1u << 18) - 1;  // the table of 90,000 positions
  std::unordered_set<std::uint64_t> slots;
  for (int i = 0; i < 300; ++i) {
    for (int j = 0; j < 300; ++j) slots.insert(PlanPositionHash(i, j) & mask);
  }
  EXPECT_GT(slots.size(), 300u * 300u / 2);
}

}  // namespace
}  // namespace qorven
