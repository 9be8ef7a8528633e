/*
 * Tests PointList::GetConvexHull by exact vertex order, including its fallback to the stored
 * extents rectangle when the walk cannot close. The walk starts at the leftmost vertex and runs
 * clockwise, and the leftmost vertex is listed last. A brute-force gift-wrapping walk,
 * literalHull, serves as the reference, and randomized point sets must match it vertex for vertex.
 * A final test checks HullCandidates, which drops interior vertices and answers ClearOf queries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include "surface/geometry/hull_candidates.h"
#include "surface/geometry/point_list.h"
#include "surface/geometry/tests/point_list_builders.h"

namespace qorven {
namespace {

using testing_support::makeList;

// ---- The reference: the walk over every vertex, step by step ----

double literalBearing(const VertexRecord& from, const VertexRecord& to, bool passedRight) {
  // Gives the bearing from north, clockwise, in [0, 2π): atan(dx/dy) is shifted by π when heading
  // south and wrapped when negative, and due east or due west is set directly when dy is 0.
  const double pi = 3.14159265358979;
  const double dx = to.X - from.X;
  const double dy = to.Y - from.Y;
  double theta;
  if (dy != 0) {
    theta = std::atan(dx / dy);
    if (dy < 0) theta += pi;
    if (theta < 0) theta += 2 * pi;
  } else if (dx > 0) {
    theta = pi / 2;
  } else if (dx < 0) {
    theta = 3 * pi / 2;
  } else {
    // A coincident vertex scores 999, which is above the starting best of 100, so it can never be
    // taken as the next step.
    theta = 999;
  }
  // Once the walk has passed the rightmost vertex, bearings are measured from south instead. The
  // smallest angle then still picks the next clockwise vertex on the way back west.
  if (passedRight) {
    theta += pi;
    if (theta >= 2 * pi) theta -= 2 * pi;
  }
  return theta;
}

// Each step scans every vertex for the smallest bearing from the current one. The walk stops when
// it returns to the leftmost vertex, or gives up and falls back to the extents.
PointList literalHull(const PointList& list) {
  const std::vector<VertexRecord> v = VerticesOf(list);  // vertex i at [i - 1]
  const auto at = [&](std::int32_t i) -> const VertexRecord& { return v[static_cast<std::size_t>(i - 1)]; };
  const std::int32_t n = list.count;
  // The comparisons are strict, so ties on X keep the lowest index. For the square in the first
  // test, leftmost is vertex 1 (0,0), not vertex 4 (0,10).
  std::int32_t leftmost = 1;
  std::int32_t rightmost = 1;
  for (std::int32_t i = 2; i <= n; ++i) {
    if (at(i).X < at(leftmost).X) leftmost = i;
    if (at(i).X > at(rightmost).X) rightmost = i;
  }
  PointList hull;
  hull.Model = csHull;
  std::vector<std::int32_t> walk;
  bool passedRight = false;
  std::int32_t current = leftmost;
  for (;;) {
    double best = 100;
    std::int32_t next = 0;
    for (std::int32_t b = 1; b <= n; ++b) {
      if (b == current) continue;
      const double theta = literalBearing(at(current), at(b), passedRight);
      // Strict < means that among equal bearings, such as collinear vertices in one direction, the
      // lower index wins.
      if (theta < best) {
        best = theta;
        next = b;
      }
    }
    // next stays 0 when every other vertex coincides with the current one, as with a single
    // vertex. The size check stops the walk once it already holds count vertices, so a walk that
    // revisits vertices cannot loop forever.
    if (next == 0 || static_cast<std::int32_t>(walk.size()) + 1 > n) break;
    walk.push_back(next);
    // The walk is emitted in visiting order, so the leftmost vertex comes out last. AddVertex here
    // carries each source vertex's T along with it.
    if (next == leftmost) {
      for (const std::int32_t i : walk) hull.AddVertex(at(i).X, at(i).Y, at(i).Z, at(i).T);
      return hull;
    }
    if (next == rightmost) passedRight = true;
    current = next;
  }
  // The fallback rectangle comes from the list's stored extents, not from the current vertices. It
  // runs clockwise from (minX, minY) at the minimum Z.
  ExtentsRecord e;
  list.GetExtents(e.Min.X, e.Min.Y, e.Min.Z, e.Max.X, e.Max.Y, e.Max.Z);
  for (const PlanPoint corner : {PlanPoint{e.Min.X, e.Min.Y}, PlanPoint{e.Min.X, e.Max.Y}, PlanPoint{e.Max.X, e.Max.Y},
                                 PlanPoint{e.Max.X, e.Min.Y}}) {
    hull.AddVertex(corner.X, corner.Y, e.Min.Z);
  }
  return hull;
}

// ---- The hull's own cases ----

TEST(GetConvexHull, ClockwiseFromAfterTheLeftmostVertex) {
  // Trace: from (0,0) the bearings are 0 to (0,10) and π/4 or π/2 to the others, so vertex 4 comes
  // first. Next come (10,10) at π/2 and (10,0) at π, the rightmost vertex. Reversed bearings then
  // pick (0,0) at π/2, and (5,5) is never taken.
  const PointList list = makeList(tdPoint, {{0, 0, 1}, {10, 0, 2}, {10, 10, 3}, {0, 10, 4}, {5, 5, 5}});
  const auto hull = list.GetConvexHull();
  ASSERT_TRUE(hull);
  EXPECT_EQ(hull->Model, csHull);
  EXPECT_EQ(VerticesOf(*hull), (std::vector<VertexRecord>{{0, 10, 4, 4}, {10, 10, 3, 3}, {10, 0, 2, 2}, {0, 0, 1, 1}}));
}

struct HullCase {
  const char* name;
  PointList list;
  std::vector<VertexRecord> hull;
};

class HullCases : public testing::TestWithParam<HullCase> {};

TEST_P(HullCases, ExactVertices) {
  const auto hull = GetParam().list.GetConvexHull();
  ASSERT_TRUE(hull);
  EXPECT_EQ(hull->Model, csHull);
  EXPECT_EQ(VerticesOf(*hull), GetParam().hull);
}

// Removing a vertex leaves the stored extents unchanged. The two remaining vertices share a plan
// position, so the walk finds no step and returns a rectangle that still reaches 9.
PointList staleExtents() {
  PointList list = makeList(tdPoint, {{9, 9, 9}, {1, 2, 3}, {1, 2, 4}});
  list.RemovePoint(1);  // the extents still cover (9, 9, 9)
  return list;
}

INSTANTIATE_TEST_SUITE_P(Cases, HullCases,
                         testing::Values(HullCase{"single_vertex_gives_its_extents",
                                                  makeList(tdPoint, {{3, 4, 5}}),
                                                  {{3, 4, 5, 1}, {3, 4, 5, 2}, {3, 4, 5, 3}, {3, 4, 5, 4}}},
                                         HullCase{"coincident_vertices_give_the_stored_extents",
                                                  staleExtents(),
                                                  {{1, 2, 3, 1}, {1, 9, 3, 2}, {9, 9, 3, 3}, {9, 2, 3, 4}}},
                                         // Up the left edge the tie goes to the lower index: listed upward, every
                                         // collinear vertex is the next one taken.
                                         HullCase{"collinear_in_index_order_are_kept",
                                                  makeList(tdPoint, {{0, 0}, {0, 5}, {0, 10}, {10, 0}}),
                                                  {{0, 5, 0, 2}, {0, 10, 0, 3}, {10, 0, 0, 4}, {0, 0, 0, 1}}},
                                         // Listed otherwise, (0, 5) is passed over and later lies behind the walk.
                                         HullCase{"collinear_out_of_index_order_is_skipped",
                                                  makeList(tdPoint, {{0, 0}, {0, 10}, {10, 0}, {0, 5}}),
                                                  {{0, 10, 0, 2}, {10, 0, 0, 3}, {0, 0, 0, 1}}},
                                         HullCase{"duplicates_appear_once",
                                                  makeList(tdPoint, {{0, 0}, {4, 4}, {4, 0}, {4, 4}, {0, 0}, {4, 0}}),
                                                  {{4, 4, 0, 2}, {4, 0, 0, 3}, {0, 0, 0, 1}}},
                                         // All on one line, the middle one first: the walk visits it going out and
                                         // coming back, runs past count and gives the extents.
                                         HullCase{"collinear_walk_longer_than_count_gives_the_extents",
                                                  makeList(tdPoint, {{5, 5, 1}, {0, 0, 2}, {10, 10, 3}}),
                                                  {{0, 0, 1, 1}, {0, 10, 1, 2}, {10, 10, 1, 3}, {10, 0, 1, 4}}}),
                         [](const testing::TestParamInfo<HullCase>& p) { return p.param.name; });

// With no vertices there is no hull at all, not an extents rectangle.
TEST(GetConvexHull, EmptyListHasNone) { EXPECT_FALSE(PointList().GetConvexHull()); }

// ---- The hull against the reference ----

struct PointSet {
  const char* name;
  std::function<std::vector<PlanPoint>(std::mt19937_64&)> make;
};

// Draws n points uniformly inside the square of side size whose lower-left corner is (x0, y0).
std::vector<PlanPoint> uniform(std::mt19937_64& rng, std::size_t n, double x0, double y0, double size) {
  std::uniform_real_distribution<double> u(0, size);
  std::vector<PlanPoint> points(n);
  for (PlanPoint& p : points) p = PlanPoint{x0 + u(rng), y0 + u(rng)};
  return points;
}

// Builds the grid row by row: i sets Y and j sets X, giving side² points.
std::vector<PlanPoint> grid(std::size_t side, double step) {
  std::vector<PlanPoint> points;
  for (std::size_t i = 0; i < side; ++i) {
    for (std::size_t j = 0; j < side; ++j) points.push_back(PlanPoint{j * step, i * step});
  }
  return points;
}

std::vector<PlanPoint> shuffled(std::vector<PlanPoint> points, std::mt19937_64& rng) {
  std::shuffle(points.begin(), points.end(), rng);
  return points;
}

// Points on the edges of a tilted square, where rounding puts them a hair on
// either side of the true edge, plus points inside.
std::vector<PlanPoint> tiltedSquareWithEdgePoints(std::mt19937_64& rng) {
  // Corner 3 is close to corner 2 plus corner 4, so the interior points below, f·corner2 +
  // g·corner4 with f and g in [0, 1], fill the square. The edge loop puts 100 points on each of
  // the four edges.
  const PlanPoint corners[] = {{0, 0}, {300.1, 100.7}, {199.4, 400.9}, {-100.7, 300.2}};
  std::uniform_real_distribution<double> t(0, 1);
  std::vector<PlanPoint> points(std::begin(corners), std::end(corners));
  for (int k = 0; k < 400; ++k) {
    const PlanPoint& a = corners[k % 4];
    const PlanPoint& b = corners[(k + 1) % 4];
    const double f = t(rng);
    points.push_back(PlanPoint{a.X + (b.X - a.X) * f, a.Y + (b.Y - a.Y) * f});
  }
  for (int k = 0; k < 2000; ++k) {
    const double f = t(rng);
    const double g = t(rng);
    points.push_back(PlanPoint{300.1 * f - 100.7 * g, 100.7 * f + 300.2 * g});
  }
  return shuffled(points, rng);
}

std::vector<PlanPoint> circle(std::mt19937_64& rng) {
  std::uniform_real_distribution<double> angle(0, 6.283185307179586);
  std::vector<PlanPoint> points(500);
  for (PlanPoint& p : points) {
    const double a = angle(rng);
    p = PlanPoint{1000 * std::cos(a), 1000 * std::sin(a)};
  }
  // The square from -600 to 600 reaches at most about 849 from the origin, so these points all lie
  // inside the radius-1000 circle.
  const std::vector<PlanPoint> inside = uniform(rng, 2000, -600, -600, 1200);
  points.insert(points.end(), inside.begin(), inside.end());
  return shuffled(points, rng);
}

std::vector<PlanPoint> duplicateHeavy(std::mt19937_64& rng) {
  const std::vector<PlanPoint> distinct = uniform(rng, 60, 0, 0, 50);
  std::vector<PlanPoint> points;
  // 60 distinct points, each repeated 40 times, for 2400 points in all.
  for (int copy = 0; copy < 40; ++copy) points.insert(points.end(), distinct.begin(), distinct.end());
  return shuffled(points, rng);
}

std::vector<PlanPoint> collinear(std::mt19937_64& rng) {
  std::uniform_real_distribution<double> t(0, 1);
  std::vector<PlanPoint> points(300);
  for (PlanPoint& p : points) {
    const double f = t(rng);
    // Every point lies on the segment from (10, 5) to (40, 75), so no point is off the line.
    p = PlanPoint{10 + 30 * f, 5 + 70 * f};
  }
  return points;
}

class HullAgainstReference : public testing::TestWithParam<PointSet> {};

TEST_P(HullAgainstReference, SameVerticesInTheSameOrder) {
  // Each seed gives a new point set, and the seed is printed on failure so the case can be
  // reproduced.
  for (const std::uint64_t seed : {1u, 2u, 3u}) {
    std::mt19937_64 rng(seed);
    PointList list;
    double z = 0;
    // Z counts up, so each vertex has its own Z and any mix-up between vertices shows in the
    // comparison.
    for (const PlanPoint& p : GetParam().make(rng)) list.AddVertex(p.X, p.Y, z++);
    const auto hull = list.GetConvexHull();
    ASSERT_TRUE(hull);
    const PointList expected = literalHull(list);
    EXPECT_EQ(hull->Model, csHull);
    EXPECT_EQ(VerticesOf(*hull), VerticesOf(expected)) << "seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sets, HullAgainstReference,
    testing::Values(PointSet{"uniform", [](auto& rng) { return uniform(rng, 5000, 0, 0, 1000); }},
                    PointSet{"uniform_far_from_origin",
                             [](auto& rng) { return uniform(rng, 5000, 512345.678, 4701234.567, 800); }},
                    PointSet{"small_and_uniform", [](auto& rng) { return uniform(rng, 70, 0, 0, 1); }},
                    PointSet{"grid_by_rows", [](auto&) { return grid(40, 2.5); }},
                    PointSet{"grid_shuffled", [](auto& rng) { return shuffled(grid(40, 2.5), rng); }},
                    PointSet{"grid_reversed",
                             [](auto&) {
                               std::vector<PlanPoint> points = grid(40, 0.1);
                               std::reverse(points.begin(), points.end());
                               return points;
                             }},
                    PointSet{"tilted_square_with_edge_points", tiltedSquareWithEdgePoints},
                    PointSet{"circle_and_inside", circle}, PointSet{"duplicate_heavy", duplicateHeavy},
                    PointSet{"collinear", collinear}),
    [](const testing::TestParamInfo<PointSet>& p) { return p.param.name; });

// ---- The proof that narrows the walk ----

TEST(HullCandidates, LeavesOutInteriorAndRefusesStepsItCouldWin) {
  // Vertex i at [i]; element 0 unused. The centre and a point near it lie deep inside.
  std::vector<VertexRecord> v = {{}, {0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}, {5.2, 4.9}, {10, 5}};
  // Vertices 5 and 6 lie near the centre and are left out. Vertex 7, on the right edge, is kept.
  const HullCandidates candidates(v);
  EXPECT_EQ(candidates.Indexes(), (std::vector<std::int32_t>{1, 2, 3, 4, 7}));
  ASSERT_TRUE(candidates.LeavesOut());
  using Side = HullCandidates::Side;
  // Along the boundary everything left out lies clockwise: proven.
  EXPECT_TRUE(candidates.ClearOf(v[4], v[3], Side::Any));
  EXPECT_TRUE(candidates.ClearOf(v[3], v[7], Side::Any));
  // A direction that passes beside the centre, or through it: not proven.
  EXPECT_FALSE(candidates.ClearOf(v[4], VertexRecord{6, 0}, Side::Any));
  EXPECT_FALSE(candidates.ClearOf(v[4], VertexRecord{10, 0}, Side::Any));
  // Left-out vertices must also lie beyond the reference ray when asked for.
  EXPECT_TRUE(candidates.ClearOf(v[3], v[7], Side::West));
  EXPECT_FALSE(candidates.ClearOf(v[3], v[7], Side::East));
}

}  // namespace
}  // namespace qorven
