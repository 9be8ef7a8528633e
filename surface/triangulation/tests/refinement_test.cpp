/*
 * Tests of TriangleMesh::MultiPass, which returns a new surface with extra points whose placement
 * depends on the mode and tolerance. Each test builds a source surface, either from explicit
 * triangles through MeshOf or by triangulating a grid, and then refines it. The added points are
 * isolated by comparing the two surfaces' point lists, and their positions are checked against
 * expected values. The whole-surface tests also check that the original points keep their
 * elevations and that an optional boundary clips the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "surface/tin/triangle_mesh.h"
#include "surface/triangulation/tests/overlay_support.h"
#include "tests/support/generators.h"

namespace qorven {
namespace {

using test::MeshOf;
using test::Triangle;

// The points of `refined` that `source` does not hold (same X, Y and Z), by X then Y.
std::vector<VertexRecord> addedPoints(const TriangleMesh& source, const TriangleMesh& refined) {
  // Matches on exact X, Y and Z, so a source point that comes back with any coordinate changed is
  // counted as added.
  std::vector<VertexRecord> added;
  const auto old = test::PointsOf(source);
  for (const VertexRecord& p : test::PointsOf(refined)) {
    const bool known = std::any_of(old.begin(), old.end(), [&p](const VertexRecord& q) {
      return q.X == p.X && q.Y == p.Y && q.Z == p.Z;
    });
    if (!known) added.push_back(p);
  }
  // Sorting makes the result independent of the order in which MultiPass stores points, so it can
  // be compared entry by entry with a case's table.
  std::sort(added.begin(), added.end(),
            [](const VertexRecord& a, const VertexRecord& b) { return a.X < b.X || (a.X == b.X && a.Y < b.Y); });
  return added;
}

// ---- Small surfaces ----

const Triangle corner = {{{0, 0, 0, 0}, {10, 0, 0, 0}, {0, 10, 10, 0}}};

// One MultiPass call on a small surface; `added` lists every new point expected, and
// `triangleCount` is the total after refinement.
struct PassCase {
  std::string name;
  std::vector<Triangle> triangles;
  double tolerance;
  std::int32_t mode;
  std::vector<test::XYZ> added;  // by X then Y
  std::int32_t triangleCount;
};

class MultiPassAdds : public testing::TestWithParam<PassCase> {};

TEST_P(MultiPassAdds, ThePointsOfItsMode) {
  const PassCase& c = GetParam();
  const auto mesh = MeshOf(c.triangles);
  const auto refined = mesh->MultiPass(nullptr, c.tolerance, c.mode);
  ASSERT_TRUE(refined);
  // The refined surface must hold every source point plus exactly the expected new ones, so no
  // source point is lost.
  EXPECT_EQ(refined->PointCount, mesh->PointCount + static_cast<std::int32_t>(c.added.size()));
  EXPECT_EQ(refined->TriangleCount, c.triangleCount);
  const auto added = addedPoints(*mesh, *refined);
  ASSERT_EQ(added.size(), c.added.size());
  for (std::size_t i = 0; i < added.size(); ++i) {
    EXPECT_NEAR(added[i].X, c.added[i].X, 1e-4) << i;
    EXPECT_NEAR(added[i].Y, c.added[i].Y, 1e-4) << i;
    EXPECT_NEAR(added[i].Z, c.added[i].Z, 1e-4) << i;
  }
  EXPECT_EQ(mesh->LastErrorCode, ecNoErrors);
}

// Two sides of about 20.6 and one of 10, and a triangle whose longest side is V1-V2.
const Triangle isosceles = {{{0, 0, 0, 0}, {10, 0, 0, 0}, {5, 20, 0, 0}}};
const Triangle obtuse = {{{0, 0, 0, 0}, {10, 0, 2, 0}, {3, 2, 4, 0}}};
const Triangle farCorner = {{{10, 0, 0, 0}, {10, 10, 0, 0}, {0, 10, 10, 0}}};

// In `corner` the hypotenuse is about 14.14 and the legs are 10, so tolerance 11 keeps only the
// hypotenuse midpoint, which splits the triangle into 2. Its incircle radius is (10 + 10 - 14.14)
// / 2, about 2.93, which gives the centre 2.92893 and falls below tolerance 3. `corner` and
// `farCorner` share the side (10,0)-(0,10), so 5 distinct midpoints are added, not 6.
INSTANTIATE_TEST_SUITE_P(
    Triangles, MultiPassAdds,
    testing::Values(PassCase{"midpoints_of_every_side", {corner}, 0, 1, {{0, 5, 5}, {5, 0, 0}, {5, 5, 5}}, 4},
                    PassCase{"midpoints_of_long_sides", {corner}, 11, 1, {{5, 5, 5}}, 2},
                    PassCase{"negative_tolerance_adds_no_midpoint", {corner}, -1, 1, {}, 1},
                    PassCase{"mode_2_adds_nothing", {corner}, 0, 2, {}, 1},
                    PassCase{"incircle_centre", {corner}, 0, 0, {{2.92893, 2.92893, 3.96447}}, 3},
                    PassCase{"incircle_too_small", {corner}, 3, 0, {}, 1},
                    PassCase{"shared_side_midpoint_once",
                             {corner, farCorner},
                             0,
                             1,
                             {{0, 5, 5}, {5, 0, 0}, {5, 5, 5}, {5, 10, 5}, {10, 5, 0}},
                             8},
                    PassCase{"longest_side", {obtuse}, 0, 3, {{5, 0, 1}}, 2},
                    PassCase{"no_angle_beyond_the_tolerance", {obtuse}, 400, 3, {}, 1},
                    PassCase{"two_longest_sides_equal", {isosceles}, 0, 3, {}, 1}),
    [](const testing::TestParamInfo<PassCase>& p) { return p.param.name; });

TEST(MultiPass, CollinearTrianglesAddNoIncircleCentre) {
  // Before the fix a triangle whose bisectors never meet added the previous centre (the
  // origin at first), and one whose bisectors meet on its line added a point there.
  const auto mesh = MeshOf({{{{20, 20, 1, 0}, {22, 20, 2, 0}, {24, 20, 3, 0}}},
                            {{{30, 20, 1, 0}, {40, 20, 1, 0}, {35, 20, 1, 0}}},
                            {{{100, 100, 0, 0}, {110, 100, 0, 0}, {100, 110, 10, 0}}}});
  // The first two triangles have all their corners on one line; only the third adds a centre, at
  // 100 plus the same 2.92893 offset as `corner`.
  const auto refined = mesh->MultiPass(nullptr, 0, 0);
  ASSERT_TRUE(refined);
  const auto added = addedPoints(*mesh, *refined);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_NEAR(added[0].X, 102.92893, 1e-4);
  EXPECT_NEAR(added[0].Y, 102.92893, 1e-4);
}

// ---- A whole surface ----

TEST(MultiPass, MidpointsOfEveryEdgeKeepTheSurface) {
  const auto mesh = test::Triangulated(*test::GridPoints(15, 15, 10, 3, 2));
  mesh->GenerateEdgeList();
  std::int32_t edges = 0;
  for (std::int32_t i = 1; i <= mesh->EdgeCount; ++i) {
    std::int32_t a = 0, b = 0, v1 = 0, v2 = 0;
    mesh->GetEdge(i, a, b, v1, v2);
    // Of the entries that name the same side twice, only the one with a < b is counted, so `edges`
    // is the number of distinct sides.
    edges += b == 0 || a < b ? 1 : 0;  // a shared side once
  }
  const auto refined = mesh->MultiPass(nullptr, 0, 1);
  ASSERT_TRUE(refined);
  EXPECT_EQ(refined->PointCount, mesh->PointCount + edges);
  const auto corners = refined->GetPointList();
  for (const VertexRecord& p : test::PointsOf(*mesh)) {
    // Each source point must still be a vertex, with an unchanged Z, and the refined surface must
    // pass through it.
    const std::int32_t found = corners->FindPoint(p.X, p.Y, 0.001, 0);
    ASSERT_NE(found, 0);
    double x, y, z;
    corners->GetPoint(found, x, y, z);
    EXPECT_EQ(z, p.Z);
    EXPECT_NEAR(refined->InterpolateZ(p.X, p.Y, -1), p.Z, 1e-9);
  }
  for (const VertexRecord& m : addedPoints(*mesh, *refined)) {
    // Midpoint elevations must lie on the source surface, within 1e-9.
    EXPECT_NEAR(mesh->InterpolateZ(m.X, m.Y, -1), m.Z, 1e-9);  // on the old surface's edge
  }
}

TEST(MultiPass, IncircleCentresOnePerTriangleWithinTheBoundary) {
  const auto mesh = test::Triangulated(*test::GridPoints(12, 12, 10, 3, 6));
  const auto everywhere = mesh->MultiPass(nullptr, 0, 0);
  // Without a boundary, mode 0 adds one point for every source triangle.
  EXPECT_EQ(everywhere->PointCount, mesh->PointCount + mesh->TriangleCount);
  const auto boundary = test::ListOf(csHull, {{20, 20, 0}, {20, 80, 0}, {80, 80, 0}, {80, 20, 0}, {20, 20, 0}});
  const auto bounded = mesh->MultiPass(test::CollectionOf({boundary}), 0, 0);
  ASSERT_TRUE(bounded);
  for (const auto& t : test::TrianglesOf(*bounded)) {
    for (const VertexRecord* v : {&t.A, &t.B, &t.C}) {
      EXPECT_TRUE(v->X >= 20 && v->X <= 80 && v->Y >= 20 && v->Y <= 80) << v->X << " " << v->Y;
    }
  }
  // The boundary is the square from 20 to 80, so the clipped surface must cover exactly 60 × 60 =
  // 3600.
  EXPECT_NEAR(test::PlanArea(*bounded), 3600, 1e-6);
}

}  // namespace
}  // namespace qorven
