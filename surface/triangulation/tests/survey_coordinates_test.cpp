// Surveys in projected coordinates triangulate as they do at the origin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "surface/tin/triangle_mesh.h"
#include "surface/triangulation/exact_predicates.h"
#include "surface/triangulation/triangulator.h"
#include "tests/support/generators.h"
#include "tests/support/mesh_checks.h"

namespace qorven {
namespace {

using test::ListOf;

// ---- The predicates ----

struct PredicateCase {
  const char* name;
  VertexRecord a, b, c, d;
  int orientation;  // of a, b, c
  int inCircle;     // of d against a, b, c
};

VertexRecord at(double x, double y) { return VertexRecord{x, y, 0, 0}; }

class Predicates : public testing::TestWithParam<PredicateCase> {};

TEST_P(Predicates, DecideTiesAndNearTiesExactly) {
  const PredicateCase& p = GetParam();
  EXPECT_EQ(Orientation(p.a, p.b, p.c), p.orientation);
  EXPECT_EQ(Orientation(p.b, p.a, p.c), -p.orientation);
  EXPECT_EQ(InCircle(p.a, p.b, p.c, p.d), p.inCircle);
  EXPECT_EQ(InCircle(p.b, p.a, p.c, p.d), p.inCircle);  // either turn of the corners
}

constexpr double far = 1e8;
const double step = std::nextafter(far, 2 * far) - far;  // one unit in the last place at 1e8

INSTANTIATE_TEST_SUITE_P(
    Cases, Predicates,
    testing::Values(
        PredicateCase{"unit_square", at(0, 0), at(1, 0), at(1, 1), at(0, 1), 1, 0},
        PredicateCase{"far_square_cocircular", at(far, far), at(far + 1, far), at(far + 1, far + 1),
                      at(far, far + 1), 1, 0},
        PredicateCase{"far_square_one_step_in", at(far, far), at(far + 1, far), at(far + 1, far + 1),
                      at(far + step, far + 1 - step), 1, 1},
        PredicateCase{"far_square_one_step_out", at(far, far), at(far + 1, far), at(far + 1, far + 1),
                      at(far - step, far + 1), 1, -1},
        PredicateCase{"collinear_far", at(far, far), at(far + 3 * step, far + 3 * step), at(far + 7 * step, far + 7 * step),
                      at(far, far + 1), 0, 0},
        PredicateCase{"one_step_off_the_line", at(far, far), at(far + 3 * step, far + 3 * step),
                      at(far + 7 * step, far + 8 * step), at(far + 1, far), 1, -1},
        PredicateCase{"rounding_defeats_doubles", at(0.5, 0.5), at(12, 12), at(24, 24 + 0x1p-48), at(0, 0), 1, -1}),
    [](const testing::TestParamInfo<PredicateCase>& p) { return p.param.name; });

// ---- Whole surfaces moved far from the origin ----

// Positions on a lattice of 2^-24, which every offset used here moves exactly.
double onLattice(double v) { return std::nearbyint(v * 0x1p24) / 0x1p24; }

std::shared_ptr<PointList> onLattice(const std::shared_ptr<PointList>& points) {
  auto result = std::make_shared<PointList>();
  result->Model = points->Model;
  for (std::int32_t i = 1; i <= points->count; ++i) {
    double x, y, z;
    points->GetPoint(i, x, y, z);
    result->AddVertex(onLattice(x), onLattice(y), z);
  }
  return result;
}

std::shared_ptr<PointList> moved(const PointList& list, double offset) {
  auto result = std::make_shared<PointList>();
  result->Model = list.Model;
  for (std::int32_t i = 1; i <= list.count; ++i) {
    double x, y, z;
    list.GetPoint(i, x, y, z);
    result->AddVertex(x + offset, y + offset, z);
  }
  return result;
}

struct Survey {
  std::shared_ptr<PointList> points;
  std::vector<std::shared_ptr<PointList>> constraints;
  bool generalHull = false;  // no three hull points collinear
};

// Points in a disc: a hull without three collinear points.
std::shared_ptr<PointList> disc(std::int32_t n, double radius, std::uint32_t seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  auto points = std::make_shared<PointList>();
  for (std::int32_t i = 0; i < n; ++i) {
    const double r = radius * std::sqrt(unit(random)), a = 2 * 3.141592653589793 * unit(random);
    points->AddVertex(radius + r * std::cos(a), radius + r * std::sin(a), 100 + r / 10);
  }
  return points;
}

struct SurveyCase {
  const char* name;
  Survey (*make)();
};

const SurveyCase surveys[] = {
    {"random_disc", [] { return Survey{onLattice(disc(600, 150, 1)), {}, true}; }},
    {"centimetre_jitter", [] { return Survey{onLattice(test::GridPoints(20, 20, 0.01, 0.003, 2)), {}, false}; }},
    {"centimetre_points", [] { return Survey{onLattice(disc(400, 0.5, 3)), {}, true}; }},
    {"exact_grid", [] { return Survey{test::GridPoints(30, 30, 1), {}, false}; }},
    {"jittered_grid", [] { return Survey{onLattice(test::GridPoints(30, 30, 1, 0.2, 4)), {}, false}; }},
    {"random_with_break_lines",
     [] {
       return Survey{onLattice(disc(500, 150, 5)),
                     {ListOf(cspath, {{100.5, 150.25, 1}, {120.75, 160.5, 1}, {140.25, 150.5, 1}, {160.5, 165.25, 1}}),
                      ListOf(cspath, {{150.5, 60.25, 1}, {155.25, 80.75, 1}, {150.75, 100.5, 1}})},
                     false};
     }},
    {"grid_with_boundary_and_hole",
     [] {
       return Survey{test::GridPoints(30, 30, 1),
                     {ListOf(csHull, {{0.5, 0.5, 0}, {25.5, 0.5, 0}, {25.5, 12.5, 0}, {12.5, 12.5, 0}, {12.5, 25.5, 0},
                                      {0.5, 25.5, 0}, {0.5, 0.5, 0}}),
                      ListOf(csHole, {{3.5, 3.5, 0}, {8.5, 3.5, 0}, {8.5, 8.5, 0}, {3.5, 3.5, 0}})},
                     false};
     }},
};

struct Built {
  std::shared_ptr<TriangleMesh> mesh;
  cExitCodes code;
};

Built build(const Survey& survey, double offset) {
  auto points = moved(*survey.points, offset);
  auto cCon = std::make_shared<Collection<PointList>>();
  for (const auto& c : survey.constraints) cCon->Add(moved(*c, offset));
  Triangulator triangulator;
  triangulator.Initialise(*points, cCon);
  auto mesh = triangulator.GetTriangleMesh();
  return {mesh, triangulator.LastErrorCode};
}

// The number of points on the surface's outline: the corners of the edges that one
// triangle alone has.
std::int32_t outlineCount(const TriangleMesh& mesh) {
  std::map<std::pair<std::int32_t, std::int32_t>, int> uses;
  for (std::int32_t t = 1; t <= mesh.TriangleCount; ++t) {
    std::int32_t c[3];
    mesh.GetTriangleIndexes(t, c[0], c[1], c[2]);
    for (int k = 0; k < 3; ++k) ++uses[{std::min(c[k], c[(k + 1) % 3]), std::max(c[k], c[(k + 1) % 3])}];
  }
  std::set<std::int32_t> outline;
  for (const auto& [edge, count] : uses) {
    if (count == 1) outline.insert({edge.first, edge.second});
  }
  return static_cast<std::int32_t>(outline.size());
}

// The same points in the same order, and the same triangles with the same corners.
testing::AssertionResult sameSurface(const TriangleMesh& expected, const TriangleMesh& actual) {
  if (expected.PointCount != actual.PointCount || expected.TriangleCount != actual.TriangleCount) {
    return testing::AssertionFailure() << actual.PointCount << " points and " << actual.TriangleCount
                                       << " triangles instead of " << expected.PointCount << " and "
                                       << expected.TriangleCount;
  }
  for (std::int32_t i = 1; i <= expected.PointCount; ++i) {
    VertexRecord e, a;
    expected.GetPoint(i, e.X, e.Y, e.Z, e.T);
    actual.GetPoint(i, a.X, a.Y, a.Z, a.T);
    if (!(e == a)) return testing::AssertionFailure() << "point " << i << " differs";
  }
  for (std::int32_t t = 1; t <= expected.TriangleCount; ++t) {
    std::int32_t e[3], a[3];
    expected.GetTriangleIndexes(t, e[0], e[1], e[2]);
    actual.GetTriangleIndexes(t, a[0], a[1], a[2]);
    if (!std::equal(e, e + 3, a)) return testing::AssertionFailure() << "triangle " << t << " differs";
  }
  return testing::AssertionSuccess();
}

class FarFromOrigin : public testing::TestWithParam<SurveyCase> {};

TEST_P(FarFromOrigin, SameSurfaceAsAtTheOrigin) {
  const Survey survey = GetParam().make();
  const auto [atOrigin, code] = build(survey, 0);
  ASSERT_TRUE(atOrigin);
  ASSERT_TRUE(test::NoOverlaps(*atOrigin));
  if (survey.generalHull) {
    // Every point used, no hole: 2n - 2 - h, with h the points on the outline (the
    // convex hull, collinear points on its sides included).
    EXPECT_EQ(atOrigin->TriangleCount, 2 * survey.points->count - 2 - outlineCount(*atOrigin));
  }
  for (const double offset : {5e5, 4.5e6, 1e7, 1e8}) {
    SCOPED_TRACE(offset);
    const auto [moved, movedCode] = build(survey, offset);
    ASSERT_TRUE(moved);
    EXPECT_EQ(movedCode, code);
    moved->Translate(-offset, -offset, 0);  // exact on the lattice
    EXPECT_TRUE(sameSurface(*atOrigin, *moved));
  }
}

INSTANTIATE_TEST_SUITE_P(Surveys, FarFromOrigin, testing::ValuesIn(surveys),
                         [](const testing::TestParamInfo<SurveyCase>& p) { return p.param.name; });

// From 2^31 (about 2.1e9) on, doubles resolve the 0.001 tolerance too coarsely: the
// call fails before any phase, and no surface is reported as built.
TEST(FarFromOrigin, CoordinatesBeyondWhatDoublesResolveFail) {
  const Survey grid{test::GridPoints(10, 10, 0.01), {}, false};
  for (const double offset : {1e11, 3e9, -1e12}) {
    const Built built = build(grid, offset);
    EXPECT_FALSE(built.mesh) << offset;
    EXPECT_EQ(built.code, ecGeneralFailure) << offset;
  }
  const Built near = build(grid, 1e9);
  ASSERT_TRUE(near.mesh);
  EXPECT_EQ(near.mesh->TriangleCount, 2 * 100 - 2 - 36);
}

// One coordinate that is not a number, or beyond the range, fails the call wherever
// it sits: the range was checked on the smallest and largest coordinate, which a NaN
// after the first point never became, and the surface came out short of a triangle.
TEST(FarFromOrigin, OneCoordinateOutsideTheRangeFailsWhereverItSits) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const double x[] = {0, 10, 10, 0, 5}, y[] = {0, 0, 10, 10, 5};
  for (const double bad : {nan, inf, -inf, 1e308}) {
    for (int at = 0; at < 5; ++at) {
      Survey survey{std::make_shared<PointList>(), {}, false};
      for (int i = 0; i < 5; ++i) survey.points->AddVertex(i == at ? bad : x[i], y[i], 5);
      const Built built = build(survey, 0);
      EXPECT_FALSE(built.mesh) << bad << " as x of point " << at + 1;
      EXPECT_EQ(built.code, ecGeneralFailure) << bad << " as x of point " << at + 1;
    }
    const Survey breakLine{ListOf(tdPoint, {{0, 0, 5}, {10, 0, 5}, {10, 10, 5}, {0, 10, 5}}),
                           {ListOf(cspath, {{2, 2, 5}, {2, bad, 5}})},
                           false};
    EXPECT_FALSE(build(breakLine, 0).mesh) << bad << " as y of a break-line vertex";
  }
}

}  // namespace
}  // namespace qorven
