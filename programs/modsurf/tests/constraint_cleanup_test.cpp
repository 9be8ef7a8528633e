#include "programs/modsurf/constraint_cleanup.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qorven {
namespace {

std::shared_ptr<PointList> listOf(cEnumModel kind, const std::vector<VertexRecord>& vertices) {
  auto list = std::make_shared<PointList>();
  list->Model = kind;
  for (const VertexRecord& v : vertices) list->AddVertex(v.X, v.Y, v.Z);
  return list;
}

TEST(BoundaryCleanUp, RemovesTheFirstPointAtEachVertexBoundIncluded) {
  auto points = listOf(tdPoint, {{0, 0, 1}, {5, 5, 2}, {10, 0.001, 3}, {10, 0, 4}, {10.0011, 10, 5}});
  const auto boundary = listOf(csHull, {{0, 0, 9}, {10, 0, 9}, {10, 10, 9}, {0, 0, 9}});
  RemovePointsOnBoundary(*points, *boundary);
  // (10, 0.001) lies on the bound of the window around (10, 0) and is the first
  // there; (10, 0) stays. (10.0011, 10) lies outside the window.
  EXPECT_EQ(VerticesOf(*points), (std::vector<VertexRecord>{{5, 5, 2, 2}, {10, 0, 4, 4}, {10.0011, 10, 5, 5}}));
  double xmin = 0, ymin = 0, zmin = 0, xmax = 0, ymax = 0, zmax = 0;
  points->GetExtents(xmin, ymin, zmin, xmax, ymax, zmax);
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
  constraints.Add(listOf(cspath, {}));

  RemovePointsWithoutElevation(*points, constraints, cspath);
  EXPECT_EQ(VerticesOf(*points).size(), 4u);
  EXPECT_EQ(points->FindPoint(1, 1), 0);
  RemovePointsWithoutElevation(*points, constraints, csHole);
  EXPECT_EQ(points->FindPoint(3, 3), 0);
  EXPECT_EQ(VerticesOf(*points),
            (std::vector<VertexRecord>{{2, 2, 7, 2}, {2.0005, 2, -999, 3}, {4, 4, -999.0001, 4}}));

  ASSERT_EQ(constraints.Count(), 3);
  EXPECT_EQ(constraints.Item(1)->count, 3);
  EXPECT_EQ(constraints.Item(2)->count, 3);
}

}  // namespace
}  // namespace qorven
