#include <gtest/gtest.h>

#include <random>

#include "surface/geometry/point_list.h"
#include "surface/triangulation/constraint_edges.h"
#include "surface/triangulation/sort_points_by_x.h"
#include "surface/triangulation/triangle_box_index.h"
#include "surface/triangulation/vertex_insertion.h"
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

}  // namespace
}  // namespace qorven
