/*
 * Checks the two clean-ups in two ways. Hand-made cases trace which point each vertex removes.
 * Seeded crowded surveys are compared against removeOneByOne, which finds and removes points
 * vertex after vertex with FindPoint and RemovePoint.
 */
#include "programs/modsurf/constraint_cleanup.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace qorven {
namespace {

// Only X, Y and Z of each record are used.
std::shared_ptr<PointList> listOf(cEnumModel kind, const std::vector<VertexRecord>& vertices) {
  auto list = std::make_shared<PointList>();
  list->Model = kind;
  for (const VertexRecord& v : vertices) list->AddVertex(v.X, v.Y, v.Z);
  return list;
}

TEST(BoundaryCleanUp, RemovesTheFirstPointAtEachVertexBoundIncluded) {
  // Vertex (0, 0) removes point (0, 0, 1); when the boundary comes back to (0, 0), nothing is left
  // there to remove.
  auto points = listOf(tdPoint, {{0, 0, 1}, {5, 5, 2}, {10, 0.001, 3}, {10, 0, 4}, {10.0011, 10, 5}});
  const auto boundary = listOf(csHull, {{0, 0, 9}, {10, 0, 9}, {10, 10, 9}, {0, 0, 9}});
  RemovePointsOnBoundary(*points, *boundary);
  // (10, 0.001) lies on the bound of the window around (10, 0) and is the first
  // there; (10, 0) stays. (10.0011, 10) lies outside the window.
  EXPECT_EQ(VerticesOf(*points), (std::vector<VertexRecord>{{5, 5, 2, 2}, {10, 0, 4, 4}, {10.0011, 10, 5, 5}}));
  double xmin = 0, ymin = 0, zmin = 0, xmax = 0, ymax = 0, zmax = 0;
  points->GetExtents(xmin, ymin, zmin, xmax, ymax, zmax);
  // (0, 0, 1) is gone, so the recomputed extents start at x 5 and z 2.
  EXPECT_EQ(xmin, 5);
  EXPECT_EQ(zmin, 2);
}

TEST(ConstraintCleanUp, RemovesOnlyPointsWithoutElevationAndKeepsEveryConstraint) {
  auto points = listOf(tdPoint, {{1, 1, -999},
                                 {2, 2, 7},           // has an elevation: stays
                                 {2.0005, 2, -999},   // not the first point at (2, 2): stays
                                 {4, 4, -999.0001},   // not exactly -999: stays
                                 {3, 3, -999}});      // on an exclusion zone
  Collection<PointList> constraints;
  constraints.Add(listOf(cspath, {{1, 1, 5}, {2, 2, 6}, {4, 4, 6}}));
  constraints.Add(listOf(csHole, {{3, 3, 0}, {3, 4, 0}, {4, 3, 0}}));
  // An empty constraint of the kind removes nothing.
  constraints.Add(listOf(cspath, {}));

  RemovePointsWithoutElevation(*points, constraints, cspath);
  // Of the five points only (1, 1, -999) goes; (3, 3) lies on the exclusion zone, which this pass
  // leaves alone.
  EXPECT_EQ(VerticesOf(*points).size(), 4u);
  EXPECT_EQ(points->FindPoint(1, 1), 0);
  RemovePointsWithoutElevation(*points, constraints, csHole);
  EXPECT_EQ(points->FindPoint(3, 3), 0);
  EXPECT_EQ(VerticesOf(*points),
            (std::vector<VertexRecord>{{2, 2, 7, 2}, {2.0005, 2, -999, 3}, {4, 4, -999.0001, 4}}));

  ASSERT_EQ(constraints.Count(), 3);
  // Each constraint keeps all its vertices.
  EXPECT_EQ(constraints.Item(1)->count, 3);
  EXPECT_EQ(constraints.Item(2)->count, 3);
}

// Points crowded on a lattice of 0.0005, so that several lie within 0.001 of one
// vertex, a third of them without elevation; vertices on and between them, repeated.
struct CrowdedSurvey {
  std::shared_ptr<PointList> points = std::make_shared<PointList>();
  Collection<PointList> constraints;

  explicit CrowdedSurvey(std::uint32_t seed) {
    std::mt19937 random(seed);
    // One of 12 values from 0 to 0.0055, so the 0.001 window around a vertex can hold up to five
    // lattice columns.
    const auto lattice = [&random] { return static_cast<double>(random() % 12) * 0.0005; };
    points->Model = tdPoint;
    for (int i = 0; i < 60; ++i) points->AddVertex(lattice(), lattice(), random() % 3 == 0 ? NoElevation : i);
    for (const cEnumModel kind : {cspath, csHole, cspath, csHull}) {
      auto line = std::make_shared<PointList>();
      line->Model = kind;
      // Adding 0.00025 at random puts about half the vertices between lattice columns.
      for (int k = 0; k < 8; ++k) line->AddVertex(lattice() + 0.00025 * (random() % 2), lattice(), 1);
      constraints.Add(line);
    }
  }
};

// What the clean-ups do, by FindPoint and RemovePoint, vertex after vertex.
void removeOneByOne(PointList& points, const PointList& constraint, bool keepElevated) {
  for (std::int32_t k = 1; k <= constraint.count; ++k) {
    double x = 0, y = 0, z = 0, px = 0, py = 0, pz = 0;
    constraint.GetPoint(k, x, y, z);
    // 0 means no point lies within the tolerance.
    const std::int32_t found = points.FindPoint(x, y, PointTolerance, 0);
    if (found == 0) continue;
    points.GetPoint(found, px, py, pz);
    // The boundary pass removes whatever point it finds; the other passes remove only a point at
    // exactly NoElevation.
    if (!keepElevated || pz == NoElevation) points.RemovePoint(found);
  }
  points.UpdateBounds();
}

TEST(ConstraintCleanUp, RemovesWhatFindingAndRemovingOneByOneWould) {
  for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    CrowdedSurvey fast(seed), literal(seed);
    RemovePointsWithoutElevation(*fast.points, fast.constraints, cspath);
    RemovePointsWithoutElevation(*fast.points, fast.constraints, csHole);
    RemovePointsOnBoundary(*fast.points, *fast.constraints.Item(4));
    for (const std::int32_t i : {1, 3}) removeOneByOne(*literal.points, *literal.constraints.Item(i), true);
    removeOneByOne(*literal.points, *literal.constraints.Item(2), true);
    removeOneByOne(*literal.points, *literal.constraints.Item(4), false);
    // Some point must go, so the comparison below is not between two untouched lists.
    EXPECT_LT(fast.points->count, 60);
    EXPECT_EQ(VerticesOf(*fast.points), VerticesOf(*literal.points));
  }
}

}  // namespace
}  // namespace qorven
