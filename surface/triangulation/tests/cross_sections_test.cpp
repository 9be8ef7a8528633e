/*
 * Tests the cross section that a TriangleMesh cuts along a polyline, checking its points,
 * elevations and distances along the line (T). Small parameterized surfaces give exact expected
 * points, and a sloping plane checks elevations, distances and slopes along two legs. Limit tests
 * cover sections of more than 32,767 points and counts that cannot be read. scanCrossSection
 * recomputes every section by brute force and must agree with GetCrossSection to the last bit, and
 * OrderByDistance must leave ties and NaNs where exchangeSort leaves them.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "surface/geometry/plane_geometry.h"
#include "surface/support/automation_error.h"
#include "surface/tin/triangle_mesh.h"
#include "surface/triangulation/section_order.h"
#include "surface/triangulation/tests/overlay_support.h"
#include "tests/support/generators.h"

namespace qorven {
namespace {

using test::ListOf;
using test::MeshOf;
using test::Triangle;

// ---- The section as first written: every triangle against every segment, every new
// point against every point found, every point against the segments in turn, and the
// exchange sort ----

void exchangeSort(std::vector<VertexRecord>& points) {
  // Ties do not keep their order: with T = 2, 2, 1, the first pass swaps the first 2 with the 1,
  // giving 1, 2, 2 with the two 2s reversed. A NaN compares false both ways, so it is never
  // swapped and stays at its index.
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    for (std::size_t j = i + 1; j < points.size(); ++j) {
      if (points[i].T > points[j].T) std::swap(points[i], points[j]);
    }
  }
}

// Vertices inside the surface go in first, then segment ends lying in a triangle and crossings of
// triangle sides. Each point then gets its distance along the polyline, and the points are sorted
// by that distance. The cost grows with triangles times segments times points found.
std::shared_ptr<PointList> scanCrossSection(const TriangleMesh& mesh, const PointList& polyline,
                                            bool outsideAsZero) {
  // Slot 0 is a placeholder so that vertex k sits at line[k], matching the 1-based loops below.
  // Each copy starts with T set to 0.
  const std::vector<VertexRecord> line = [&] {
    std::vector<VertexRecord> v(1);
    for (const VertexRecord& p : VerticesOf(polyline)) v.push_back(VertexRecord{p.X, p.Y, p.Z, 0});
    return v;
  }();
  const auto n = static_cast<std::int32_t>(line.size()) - 1;
  std::vector<VertexRecord> section;
  // The first point entered within 0.001 in both X and Y wins, and later ones there are dropped,
  // so the order of entry decides which elevation a shared place keeps.
  const auto enter = [&section](double x, double y, double z) {
    for (const VertexRecord& s : section) {
      if (std::fabs(s.X - x) < 0.001 && std::fabs(s.Y - y) < 0.001) return;
    }
    section.push_back(VertexRecord{x, y, z, 0});
  };
  for (std::int32_t i = 1; i <= n; ++i) {
    // A result of exactly 0 is replaced by the vertex's own Z: on the ramp z = x, vertex (0, 5, 7)
    // gets 7.
    double z = mesh.InterpolateZ(line[i].X, line[i].Y, 0);
    if (z == 0) z = line[i].Z;
    // When outsideAsZero is false, a vertex not above 0 is left out here. It can still enter from
    // a triangle at the plane's elevation, as (0, 5, -2) enters as (0, 5, 0).
    if (outsideAsZero || z > 0) enter(line[i].X, line[i].Y, z);
  }
  for (std::int32_t t = 1; t <= mesh.TriangleCount; ++t) {
    const Triangle v = test::TriangleOf(mesh, t);
    // The corner ring is closed by repeating the first corner, giving PointInPolygon 4 points.
    const std::array<PlanPoint, 4> ring = {PlanPoint{v[0].X, v[0].Y}, PlanPoint{v[1].X, v[1].Y},
                                           PlanPoint{v[2].X, v[2].Y}, PlanPoint{v[0].X, v[0].Y}};
    // nx, ny, nz are the cross product of (V2 - V3) and (V1 - V3), the triangle's normal. For the
    // ramp this is (100, 0, -100).
    const double nx = (v[1].Y - v[2].Y) * (v[0].Z - v[2].Z) - (v[1].Z - v[2].Z) * (v[0].Y - v[2].Y);
    const double ny = (v[1].Z - v[2].Z) * (v[0].X - v[2].X) - (v[1].X - v[2].X) * (v[0].Z - v[2].Z);
    const double nz = (v[1].X - v[2].X) * (v[0].Y - v[2].Y) - (v[1].Y - v[2].Y) * (v[0].X - v[2].X);
    // Solves the normal's plane equation for z at (x, y). On the ramp, planeZ(8, 2) = 0 - (8 *
    // 100) / -100 = 8.
    const auto planeZ = [&](double x, double y) {
      return v[0].Z - SafeDivide((x - v[0].X) * nx + (y - v[0].Y) * ny, nz);
    };
    // With fewer than two vertices there is no segment, so a lone vertex enters only through the
    // loop above.
    for (std::int32_t s = 1; s < n; ++s) {
      const VertexRecord& a = line[s];
      const VertexRecord& b = line[s + 1];
      for (const VertexRecord* end : {&a, &b}) {
        std::int16_t code = 0;
        PointInPolygon(ring, 4, end->X, end->Y, code);
        // Ends already entered as vertices are dropped by enter and keep their interpolated
        // elevation.
        if (code > 1) enter(end->X, end->Y, planeZ(end->X, end->Y));
      }
      // The three sides; a side that yields no single point is skipped, as V1-V3 lying along the
      // polyline in along_a_side adds nothing here.
      for (const auto& [p, q] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{0, 2}}) {
        if (!SegmentsIntersect(v[p].X, v[p].Y, v[q].X, v[q].Y, a.X, a.Y, b.X, b.Y)) continue;
        double x = 0, y = 0;
        if (SegmentIntersection(v[p].X, v[p].Y, v[q].X, v[q].Y, a.X, a.Y, b.X, b.Y, x, y) == -1) continue;
        enter(x, y, planeZ(x, y));
      }
    }
  }
  // d accumulates the lengths of the earlier segments. A point takes its distance on the first
  // segment for which SegmentRelation gives 2, so on a retraced polyline the earliest pass wins. A
  // point that lies on no segment keeps T = 0.
  for (VertexRecord& p : section) {
    double d = 0;
    for (std::int32_t s = 1; s < n; ++s) {
      const VertexRecord& a = line[s];
      const VertexRecord& b = line[s + 1];
      if (SegmentRelation(a.X, a.Y, b.X, b.Y, p.X, p.Y) == 2) {
        // On (-5, 2)-(15, 2), the crossing (8, 2) gets 0 + 13 = 13.
        p.T = d + Distance2D(a.X, a.Y, p.X, p.Y);
        break;
      }
      d = d + Distance2D(a.X, a.Y, b.X, b.Y);
    }
  }
  // Sorting with the exchange sort fixes the order of points at equal distances that
  // GetCrossSection must match.
  exchangeSort(section);
  auto result = std::make_shared<PointList>();
  for (const VertexRecord& p : section) result->AddVertex(p.X, p.Y, p.Z, p.T);
  result->Model = tdSection;
  return result;
}

bool sameVertex(const VertexRecord& a, const VertexRecord& b) {
  // Exact equality, except that two NaNs count as the same.
  const auto same = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
  return same(a.X, b.X) && same(a.Y, b.Y) && same(a.Z, b.Z) && same(a.T, b.T);
}

testing::AssertionResult sameSection(const PointList& expected, const PointList& actual) {
  // A Model mismatch also lands here and reports only the two counts.
  if (expected.Model != actual.Model || expected.count != actual.count) {
    return testing::AssertionFailure() << expected.count << " points expected, " << actual.count << " found";
  }
  const auto e = VerticesOf(expected), a = VerticesOf(actual);
  for (std::size_t i = 0; i < e.size(); ++i) {
    if (!sameVertex(e[i], a[i])) {
      // Reports the first differing point, numbered from 1, with all four coordinates.
      return testing::AssertionFailure() << "point " << i + 1 << ": (" << e[i].X << ", " << e[i].Y << ", " << e[i].Z
                                         << ", " << e[i].T << ") expected, (" << a[i].X << ", " << a[i].Y << ", "
                                         << a[i].Z << ", " << a[i].T << ") found";
    }
  }
  return testing::AssertionSuccess();
}

// ---- Small surfaces ----

// One triangle on the plane z = x.
const Triangle rampTriangle = {{{0, 0, 0, 0}, {10, 0, 10, 0}, {0, 10, 0, 0}}};
// Two triangles on z = x and z = x + 1 whose facing sides lie 0.0005 apart.
const std::vector<Triangle> steppedPair = {{{{0, 0, 0, 0}, {5, 0, 5, 0}, {5, 10, 5, 0}}},
                                           {{{5.0005, 0, 6.0005, 0}, {10, 0, 11, 0}, {5.0005, 10, 6.0005, 0}}}};

struct ExampleCase {
  std::string name;
  std::vector<Triangle> triangles;
  std::vector<test::XYZ> polyline;
  bool outsideAsZero;
  std::vector<VertexRecord> expected;
};

class CrossSectionExamples : public testing::TestWithParam<ExampleCase> {};

// Builds the mesh and polyline from the case, then checks every coordinate of every point within
// 1e-12 in order.
TEST_P(CrossSectionExamples, PointsElevationsAndDistances) {
  const ExampleCase& c = GetParam();
  const auto mesh = MeshOf(c.triangles);
  auto polyline = std::make_shared<PointList>();
  for (const test::XYZ& v : c.polyline) polyline->AddVertex(v.X, v.Y, v.Z);
  const auto section = mesh->GetCrossSection(*polyline, c.outsideAsZero);
  ASSERT_TRUE(section);
  EXPECT_EQ(section->Model, tdSection);
  const auto points = VerticesOf(*section);
  ASSERT_EQ(points.size(), c.expected.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_NEAR(points[i].X, c.expected[i].X, 1e-12) << i;
    EXPECT_NEAR(points[i].Y, c.expected[i].Y, 1e-12) << i;
    EXPECT_NEAR(points[i].Z, c.expected[i].Z, 1e-12) << i;
    EXPECT_NEAR(points[i].T, c.expected[i].T, 1e-12) << i;
  }
}

// In across_with_outside_vertices, y = 2 enters the ramp at x = 0 (T = 5) and leaves through x + y
// = 10 at (8, 2, 8), T = 13. In crossings_within_the_tolerance, the sides at x = 5 and 5.0005 are
// 0.0005 apart, under 0.001, so only (5, 2, 5) from the first triangle is kept.
INSTANTIATE_TEST_SUITE_P(
    Surfaces, CrossSectionExamples,
    testing::Values(
        // The first point, at distance 0, holds its ordinal.
        ExampleCase{"across_with_outside_vertices",
                    {rampTriangle},
                    {{-5, 2, 0}, {15, 2, 0}},
                    true,
                    {{-5, 2, 0, 1}, {0, 2, 0, 5}, {8, 2, 8, 13}, {15, 2, 0, 20}}},
        ExampleCase{"across_without_outside_vertices",
                    {rampTriangle},
                    {{-5, 2, 0}, {15, 2, 0}},
                    false,
                    {{0, 2, 0, 5}, {8, 2, 8, 13}}},
        // Inside where the surface is exactly 0, a vertex takes its own elevation...
        ExampleCase{"vertex_on_zero_takes_its_own_z",
                    {rampTriangle},
                    {{0, 5, 7}, {4, 5, 3}},
                    true,
                    {{0, 5, 7, 1}, {4, 5, 4, 4}}},
        // ... and when that is not above 0 it waits for the triangle, which gives 0.
        ExampleCase{"vertex_on_zero_not_above_zero",
                    {rampTriangle},
                    {{0, 5, -2}, {4, 5, 3}},
                    false,
                    {{0, 5, 0, 1}, {4, 5, 4, 4}}},
        ExampleCase{"one_vertex", {rampTriangle}, {{3, 3, 0}}, true, {{3, 3, 3, 1}}},
        ExampleCase{"no_vertex", {rampTriangle}, {}, true, {}},
        // Along the side V1-V3: that side gives no crossing, the others do.
        ExampleCase{"along_a_side",
                    {rampTriangle},
                    {{0, -5, 1}, {0, 15, 1}},
                    true,
                    {{0, -5, 1, 1}, {0, 0, 0, 5}, {0, 10, 0, 15}, {0, 15, 1, 20}}},
        // The crossings of the two facing sides are one point, at the first elevation.
        ExampleCase{"crossings_within_the_tolerance",
                    steppedPair,
                    {{1, 2, 0}, {9, 2, 0}},
                    true,
                    {{1, 2, 1, 1}, {5, 2, 5, 4}, {9, 2, 10, 8}}}),
    [](const testing::TestParamInfo<ExampleCase>& p) { return p.param.name; });

// ---- A plane ----

TEST(GetCrossSection, ProfileAcrossAPlaneFollowsItsSlope) {
  const auto plane = [](double x, double y) { return 50 + 0.3 * x - 0.2 * y; };
  auto points = test::GridPoints(21, 21, 5, 1.5, 4);
  for (std::int32_t i = 1; i <= points->count; ++i) {
    double x, y, z;
    points->GetPoint(i, x, y, z);
    // Only the elevation is given, moving each grid point onto the plane.
    points->ChangePoint(i, std::nullopt, std::nullopt, Variant(plane(x, y)));
  }
  const auto mesh = test::Triangulated(*points);
  // Two legs: 50 east, then north-east.
  const auto polyline = ListOf(tdPolyline, {{10, 20, 0}, {60, 20, 0}, {90, 50, 0}});
  const double firstLeg = 50;
  // Due east, z rises 0.3 per metre; along (1, 1) / sqrt 2 it rises (0.3 - 0.2) / sqrt 2, about
  // 0.0707.
  const double slopes[] = {0.3, (0.3 - 0.2) / std::sqrt(2.0)};
  const auto profile = VerticesOf(*mesh->GetCrossSection(*polyline));
  // A profile across the triangulated grid crosses many sides, so far more than 20 points are
  // expected.
  ASSERT_GT(profile.size(), 20u);
  double before = -1;
  for (std::size_t i = 0; i < profile.size(); ++i) {
    const VertexRecord& p = profile[i];
    const double t = i == 0 ? 0 : p.T;  // the first point holds its ordinal
    ASSERT_GT(t, before);
    EXPECT_NEAR(p.Z, plane(p.X, p.Y), 1e-9);
    const bool onFirst = t <= firstLeg;
    // Distances up to 50 are measured from the start (10, 20); later ones are 50 plus the distance
    // from the corner (60, 20).
    EXPECT_NEAR(t, onFirst ? std::hypot(p.X - 10, p.Y - 20) : firstLeg + std::hypot(p.X - 60, p.Y - 20), 1e-9);
    // The slope is checked only between points more than 0.01 apart whose pair lies on one leg:
    // both on the first, or the earlier already at or past the corner.
    if (i > 0 && t - before > 0.01 && (onFirst || before >= firstLeg)) {
      EXPECT_NEAR((p.Z - profile[i - 1].Z) / (t - before), slopes[onFirst ? 0 : 1], 1e-9) << i;
    }
    before = t;
  }
}

// ---- Limits and failures ----

TEST(GetCrossSection, MoreThan32767VerticesAndPoints) {
  const auto mesh = MeshOf({{{{0, 0, 0, 0}, {1000, 0, 1000, 0}, {0, 1000, 0, 0}}}});
  auto polyline = std::make_shared<PointList>();
  // 40,001 vertices 0.02 apart from x = 0 to 800 at y = 1, all inside the triangle and farther
  // apart than the 0.001 merge distance.
  for (int i = 0; i <= 40000; ++i) polyline->AddVertex(i * 0.02, 1, 0);
  const auto section = mesh->GetCrossSection(*polyline);
  // The crossing at x = 0 merges with the first vertex and the hypotenuse x + y = 1000 is never
  // reached, so only vertices remain. The last is at x = 800 with z = x = 800 and T = 40,000 *
  // 0.02 = 800.
  ASSERT_EQ(section->count, 40001);
  double x = 0, y = 0, z = 0, t = 0;
  section->GetPoint(40001, x, y, z, t);
  EXPECT_DOUBLE_EQ(x, 800);
  EXPECT_DOUBLE_EQ(z, 800);
  EXPECT_NEAR(t, 800, 1e-6);
}

TEST(GetCrossSection, RaisesForACountItCannotRead) {
  const auto mesh = MeshOf({rampTriangle});
  PointList polyline;
  // Negative counts and a count of 3 on a list given no vertices must each raise.
  polyline.count = -1;
  EXPECT_THROW(mesh->GetCrossSection(polyline), AutomationError);
  polyline.count = 3;
  EXPECT_THROW(mesh->GetCrossSection(polyline), AutomationError);
  // Claims two triangles while the mesh holds one.
  mesh->TriangleCount = 2;
  EXPECT_THROW(mesh->GetCrossSection(*ListOf(tdPolyline, {{1, 1, 0}, {2, 2, 0}})), AutomationError);
}

// ---- Same as the scan ----

struct ScanCase {
  std::string name;
  // Builds the surface afresh for each case; polylines are then derived from the built mesh.
  std::function<std::shared_ptr<TriangleMesh>()> surface;
  std::function<std::vector<std::shared_ptr<PointList>>(const TriangleMesh&)> polylines;
};

// Random polylines over and around the surface, some retracing their steps or repeating
// a vertex.
std::vector<std::shared_ptr<PointList>> randomPolylines(const TriangleMesh& mesh) {
  double x0, y0, z0, x1, y1, z1;
  mesh.GetExtents(x0, y0, z0, x1, y1, z1);
  // A fixed seed gives the same polylines on every run and for every surface.
  std::mt19937 random(7);
  // The range extends 10 beyond the extents on each side, so some vertices fall outside the
  // surface.
  std::uniform_real_distribution<double> x(x0 - 10, x1 + 10), y(y0 - 10, y1 + 10);
  std::vector<std::shared_ptr<PointList>> lines;
  for (int k = 0; k < 12; ++k) {
    auto line = std::make_shared<PointList>();
    // Line k has 2 + k vertices. Every third line is at z = 0, so with outsideAsZero false its
    // vertices outside the surface drop out, while the others at 5 are kept.
    for (int i = 0; i < 2 + k; ++i) line->AddVertex(x(random), y(random), k % 3 == 0 ? 0 : 5);
    if (k % 4 == 1) {
      double a, b, c;
      line->GetPoint(1, a, b, c);
      line->AddVertex(a, b, c);  // back to the start
    }
    if (k % 4 == 2) {
      double a, b, c;
      line->GetPoint(2, a, b, c);
      line->AddVertex(a, b, c);  // a vertex again, and its segments retraced
    }
    lines.push_back(line);
  }
  return lines;
}

// Along the grid's lines and diagonals, through its vertices, and back.
std::vector<std::shared_ptr<PointList>> gridPolylines(const TriangleMesh&) {
  // The last line starts with a zero-length segment at (35, 35).
  return {ListOf(tdPolyline, {{0, 20, 0}, {100, 20, 0}}), ListOf(tdPolyline, {{20, -5, 0}, {20, 105, 0}}),
          ListOf(tdPolyline, {{0, 0, 0}, {90, 90, 0}, {0, 90, 0}, {90, 0, 0}}),
          ListOf(tdPolyline, {{10, 10, 0}, {50, 10, 0}, {10, 10, 0}, {10, 50, 0}}),
          ListOf(tdPolyline, {{35, 35, 0}, {35, 35, 0}, {65, 45, 0}})};
}

std::shared_ptr<TriangleMesh> degenerateMix() {
  return MeshOf({{{{2, 2, 1, 0}, {4, 2, 2, 0}, {6, 2, 3, 0}}},       // collinear
                 {{{5, 5, 1, 0}, {5, 5, 2, 0}, {5, 5, 3, 0}}},       // one point
                 {{{1, 7, 1, 0}, {1, 7, 1, 0}, {3, 9, 1, 0}}},       // two corners in one place
                 {{{0, 0, 1, 0}, {10, 0, 2, 0}, {0, 10, 3, 0}}},     // overlapped by the next two
                 {{{0, 10, 3, 0}, {10, 0, 2, 0}, {0, 0, 1, 0}}},
                 {{{-3, -3, 4, 0}, {12, -1, 5, 0}, {3, 13, 0, 0}}},
                 {{{4, 4, 2, 0}, {4.0004, 4, 2, 0}, {4, 4.0004, 2, 0}}}});  // within the tolerance
}

class CrossSectionEqualsScan : public testing::TestWithParam<ScanCase> {};

// Every polyline is compared with both outsideAsZero values, and the first mismatch stops the
// case.
TEST_P(CrossSectionEqualsScan, ForEveryPolyline) {
  const auto mesh = GetParam().surface();
  for (const auto& polyline : GetParam().polylines(*mesh)) {
    for (const bool outsideAsZero : {true, false}) {
      const auto expected = scanCrossSection(*mesh, *polyline, outsideAsZero);
      const auto section = mesh->GetCrossSection(*polyline, outsideAsZero);
      ASSERT_TRUE(sameSection(*expected, *section)) << polyline->count << " vertices";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Surfaces, CrossSectionEqualsScan,
    testing::Values(
        ScanCase{"random_hillside", [] { return test::Triangulated(*test::RandomPoints(500, 11, 100)); },
                 randomPolylines},
        ScanCase{"square_grid_on_the_axes", [] { return test::Triangulated(*test::GridPoints(11, 11, 10)); },
                 [](const TriangleMesh& m) {
                   // The grid's own lines come first, then the random ones.
                   auto lines = gridPolylines(m);
                   for (const auto& line : randomPolylines(m)) lines.push_back(line);
                   return lines;
                 }},
        ScanCase{"far_from_the_origin",
                 [] { return test::Triangulated(*test::RandomPoints(300, 5, 50, 452310, 4506120)); },
                 randomPolylines},
        ScanCase{"degenerate_mix", degenerateMix,
                 [](const TriangleMesh& m) {
                   auto lines = randomPolylines(m);
                   // One line runs along the collinear triangle at y = 2. The other passes through
                   // the one-point triangle at (5, 5) and ends at the tiny triangle near (4, 4).
                   lines.push_back(ListOf(tdPolyline, {{0, 2, 0}, {8, 2, 0}}));
                   lines.push_back(ListOf(tdPolyline, {{5, 0, 0}, {5, 10, 0}, {4, 4, 0}}));
                   return lines;
                 }}),
    [](const testing::TestParamInfo<ScanCase>& p) { return p.param.name; });

// ---- The order of equal distances ----

// Random distances drawn from a few values, so that most are shared, with now and then
// one that is not a number; short lists and lists of a few thousand.
TEST(OrderByDistance, EqualsTheExchangeSort) {
  std::mt19937 random(3);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int round = 0; round < 340; ++round) {
    const int longest = round < 300 ? 40 : 3000;
    // Every third round draws values from 0 to 1000; the rest draw from only a few values, so most
    // distances are shared.
    std::uniform_int_distribution<int> size(0, longest), value(0, round % 3 == 0 ? 1000 : 1 + round % 7);
    std::vector<VertexRecord> points;
    const int n = size(random);
    for (int i = 0; i < n; ++i) {
      // Rounds ending in 9 place a NaN at each index whose remainder by 17 matches that of n.
      const double t = round % 10 == 9 && i % 17 == n % 17 ? nan : value(random) * 0.5;
      // X holds the original index, so any change in the order of ties shows up in sameVertex.
      points.push_back(VertexRecord{static_cast<double>(i), 0, 0, t});
    }
    std::vector<VertexRecord> expected = points;
    exchangeSort(expected);
    OrderByDistance(points);
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < points.size(); ++i) ASSERT_TRUE(sameVertex(points[i], expected[i])) << round << " " << i;
  }
}

// A section of more than 32,767 points, two of them at one distance by chance: both lie
// 0.0009 off the first segment, on either side, 5.005 along it. It was refused whole
// (Overflow, "32768 section points at equal distances") for fear of the exchange sort's
// time. Three nearer points come after the pair, so the sort turns it three times: the
// second of the pair ends first.
TEST(GetCrossSection, ASectionOfManyPointsWithTwoAtOneDistanceIsOrdered) {
  // The triangle lies far from every vertex, so each section point is a polyline vertex at its own
  // Z of 1, which is above 0.
  const auto mesh = MeshOf({{{{-100, -100, 0, 0}, {-90, -100, 0, 0}, {-100, -90, 0, 0}}}});
  PointList line;
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{
           {0, 0}, {10, 0}, {5.005, 0.0009}, {5.005, -0.0009}, {1, 0.0005}, {2, -0.0005}, {3, 0.0005}}) {
    line.AddVertex(x, y, 1);
  }
  // 40,000 more vertices 0.01 apart along y = 20, all farther along than the first seven.
  for (int k = 0; k < 40'000; ++k) line.AddVertex(20 + k * 0.01, 20, 1);
  const auto section = mesh->GetCrossSection(line);
  ASSERT_TRUE(section);
  const std::vector<VertexRecord> points = VerticesOf(*section);
  // 7 + 40,000 points: none is within 0.001 of another in both X and Y.
  ASSERT_EQ(points.size(), 40'007u);
  const std::vector<std::pair<double, double>> nearest = {{0, 0},          {1, 0.0005},      {2, -0.0005}, {3, 0.0005},
                                                          {5.005, -0.0009}, {5.005, 0.0009}, {10, 0}};
  for (std::size_t i = 0; i < nearest.size(); ++i) {
    EXPECT_EQ(points[i].X, nearest[i].first) << i;
    EXPECT_EQ(points[i].Y, nearest[i].second) << i;
  }
  // Both points of the pair lie 5.005 along the first segment and 0.0009 off it, so their
  // distances are equal.
  EXPECT_EQ(points[4].T, points[5].T);
  // Starts at index 2 because the first point holds its ordinal rather than a distance.
  for (std::size_t i = 2; i < points.size(); ++i) EXPECT_LE(points[i - 1].T, points[i].T) << i;
}

}  // namespace
}  // namespace qorven
