/*
 * Checks TriangleMesh's point queries (TriangleAt, InterpolateZ, GetZ, PointInsideTriangle and
 * FindTriangle), first on worked examples and then against plain scans over the triangles in index
 * order. The scans call PointInPolygon, InTriangleBox, PlaneZ and SamePoint directly and return
 * the first triangle that takes a point, so the mesh's faster lookups must give the same lowest
 * index and the same value. Each surface case is probed at random points, at points on and just
 * off vertices and sides around the 0.001 tolerance, and at infinite and NaN coordinates. Further
 * cases repeat the probes after each kind of edit, and check that TriangleGrid::AppendNearSegment
 * returns every triangle whose padded box a segment meets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "surface/geometry/plane_geometry.h"
#include "surface/support/automation_error.h"
#include "surface/tin/tests/test_surfaces.h"
#include "surface/tin/triangle_grid.h"
#include "surface/tin/triangle_mesh.h"
#include "tests/support/error_number.h"

namespace qorven {
namespace {

using test::ErrorNumberOf;
using testing_support::gridSurface;
using testing_support::tiltedSquare;

using Triangle = std::array<VertexRecord, 3>;

Triangle verticesOf(const TriangleMesh& mesh, std::int32_t i) {
  Triangle v;
  mesh.GetTriangle(i, v[0].X, v[0].Y, v[0].Z, v[1].X, v[1].Y, v[1].Z, v[2].X, v[2].Y, v[2].Z);
  return v;
}

std::int16_t codeOf(const Triangle& v, bool closed, double x, double y) {
  // The ring repeats V1 at the end; closed passes all four points and open only the three corners.
  const std::array<PlanPoint, 4> ring = {PlanPoint{v[0].X, v[0].Y}, PlanPoint{v[1].X, v[1].Y},
                                         PlanPoint{v[2].X, v[2].Y}, PlanPoint{v[0].X, v[0].Y}};
  // Starts at 0, so a point the call does not mark counts as outside.
  std::int16_t code = 0;
  PointInPolygon(ring, closed ? 4 : 3, x, y, code);
  return code;
}

// ---- The scans that the queries answer for ----

std::int32_t scanTriangleAt(const TriangleMesh& mesh, double x, double y) {
  for (std::int32_t i = 1; i <= mesh.TriangleCount; ++i) {
    // The first triangle in index order that takes the point wins, so a point on a shared side or
    // vertex goes to the lower index.
    if (codeOf(verticesOf(mesh, i), false, x, y) >= 2) return i;
  }
  return 0;
}

double scanInterpolateZ(const TriangleMesh& mesh, double x, double y, double defaultValue) {
  for (std::int32_t i = 1; i <= mesh.TriangleCount; ++i) {
    const Triangle v = verticesOf(mesh, i);
    // The box test comes first, then the closed ring; the value is the plane through the three
    // corners, taken at (x, y).
    if (InTriangleBox(x, y, v[0], v[1], v[2]) && codeOf(v, true, x, y) > 1) {
      return PlaneZ(x, y, v[0].X, v[0].Y, v[0].Z, v[1].X, v[1].Y, v[1].Z, v[2].X, v[2].Y, v[2].Z);
    }
  }
  return defaultValue;
}

std::int32_t scanFindTriangle(const TriangleMesh& mesh, const Triangle& given, bool checkZ) {
  for (std::int32_t i = 1; i <= mesh.TriangleCount; ++i) {
    const Triangle v = verticesOf(mesh, i);
    int matches = 0;
    for (const VertexRecord& p : given) {
      // A given point counts when it lies within SamePoint of any corner. Corners may be matched
      // more than once, so two given points can share one corner.
      if (SamePoint(p, v[0], checkZ) || SamePoint(p, v[1], checkZ) || SamePoint(p, v[2], checkZ)) ++matches;
    }
    if (matches == 3) return i;
  }
  return 0;
}

// ---- Examples ----

TEST(InterpolateZ, TwoTrianglesOnThePlaneXPlusY) {
  const auto mesh = tiltedSquare();
  // On z = x + y: (2, 2) lies in triangle 1, below the diagonal x + y = 10, and gives 4; (8, 8)
  // lies in triangle 2 and gives 16.
  EXPECT_DOUBLE_EQ(mesh->InterpolateZ(2, 2), 4);
  EXPECT_DOUBLE_EQ(mesh->InterpolateZ(8, 8), 16);
  EXPECT_EQ(mesh->TriangleAt(2, 2), 1);
  EXPECT_EQ(mesh->TriangleAt(8, 8), 2);
  EXPECT_DOUBLE_EQ(mesh->InterpolateZ(10, 10), 20);  // a vertex
  EXPECT_DOUBLE_EQ(mesh->InterpolateZ(0, 0), 0);
  // (10.0005, 0) lies within 0.001 of the corner (10, 0), which both triangles share.
  EXPECT_EQ(mesh->TriangleAt(10.0005, 0), 1);  // a shared vertex goes to the lower index
}

TEST(InterpolateZ, OutsideTheSurfaceGivesTheDefault) {
  const auto mesh = tiltedSquare();
  // The default value is 0 when none is given.
  EXPECT_EQ(mesh->InterpolateZ(11, 5), 0);
  EXPECT_EQ(mesh->InterpolateZ(11, 5, NoValue), NoValue);
  EXPECT_EQ(mesh->InterpolateZ(-0.5, -0.5, -7), -7);
  EXPECT_EQ(mesh->TriangleAt(11, 5), 0);
  EXPECT_EQ(TriangleMesh().TriangleAt(1, 1), 0);
  EXPECT_EQ(TriangleMesh().InterpolateZ(1, 1, 3), 3);
}

// Examples that do not go through the ring test: an anticlockwise triangle on the
// plane z = 0.01 x + 0.02 y takes the points within 0.001 of its sides and no farther.
TEST(InterpolateZ, AnticlockwiseTriangleTakesItsSidesAndNoBandOutside) {
  TriangleMesh mesh;
  mesh.AddTriangle(0, 0, 0, 1, 1000, 0, 10, 2, 0, 1000, 20, 3);
  const struct {
    double x, y;
    bool taken;
  } cases[] = {{250, 250, true},         {500, 500, true},          {500.0003, 500.0003, true},
               {500.001, 500.001, false}, {500.15, 500.15, false},   {1000, 0, true},
               {600, 0, true},            {999.9, 0.15, false}};
  // The hypotenuse is x + y = 1000. (500.0003, 500.0003) lies 0.0006 / sqrt(2) = 0.00042 beyond it
  // and is taken, (500.001, 500.001) lies 0.0014 beyond it and is not, and (999.9, 0.15) lies
  // 0.035 beyond it.
  for (const auto& c : cases) {
    const double expected = c.taken ? 0.01 * c.x + 0.02 * c.y : NoValue;
    EXPECT_NEAR(mesh.InterpolateZ(c.x, c.y, NoValue), expected, 1e-9) << c.x << " " << c.y;
    EXPECT_EQ(mesh.TriangleAt(c.x, c.y), c.taken ? 1 : 0) << c.x << " " << c.y;
  }
}

// Where the deciding triangle has no plan area the query gives 0, its plane V1's Z.
TEST(InterpolateZ, TriangleWithoutPlanAreaGivesZeroWhereGetZGivesV1) {
  TriangleMesh mesh;
  mesh.AddTriangle(0, 0, 5, 0, 10, 0, 6, 0, 20, 0, 7, 0);
  EXPECT_EQ(mesh.InterpolateZ(5, 0, -1), 0);
  EXPECT_EQ(mesh.GetZ(1, 5, 3), 5);
}

TEST(GetZ, ExtendsTheTrianglesPlaneAndGivesZeroOutsideTheTable) {
  const auto mesh = tiltedSquare();
  // The plane extends past the triangle: (30, -4) gives 26.
  EXPECT_DOUBLE_EQ(mesh->GetZ(1, 30, -4), 26);
  EXPECT_DOUBLE_EQ(mesh->GetZ(2, 1, 1), 2);
  // The spare triangle 0 and index 3, past the count, give 0; only a negative index raises.
  EXPECT_EQ(mesh->GetZ(0, 1, 1), 0);
  EXPECT_EQ(mesh->GetZ(3, 1, 1), 0);
  EXPECT_EQ(ErrorNumberOf([&] { mesh->GetZ(-1, 1, 1); }), errSubscriptOutOfRange);
}

TEST(PointInsideTriangle, VerticesSidesInsideAndOutside) {
  const auto mesh = tiltedSquare();
  const struct {
    double x, y;
    bool inside;
  } cases[] = {{2, 2, true}, {0.0009, 10.0009, true}, {0.0011, 10.0011, false},
               {5, 0, true}, {5, -0.3, false},        {10.5, 5, false}};
  // Being 0.0009 off the corner (0, 10) in both X and Y is inside and 0.0011 is not; (5, -0.3)
  // lies 0.3 below the side V1-V2.
  for (const auto& c : cases) EXPECT_EQ(mesh->PointInsideTriangle(1, c.x, c.y), c.inside) << c.x << " " << c.y;
  EXPECT_FALSE(mesh->PointInsideTriangle(0, 2, 2));
  EXPECT_FALSE(mesh->PointInsideTriangle(3, 2, 2));
}

TEST(FindTriangle, MatchesTheGivenPointsInAnyOrder) {
  const auto mesh = tiltedSquare();
  EXPECT_EQ(mesh->FindTriangle(0, 10, 10, 10, 10, 20, 10, 0, 10), 2);
  // X off by 0.0009 still matches the corner (10, 0).
  EXPECT_EQ(mesh->FindTriangle(10.0009, 0, 10, 0, 10, 10.0009, 10, 10, 20), 2);
  // A Z off by 0.002 matches only when Z is not checked.
  EXPECT_EQ(mesh->FindTriangle(10, 0, 10, 10, 10, 20.002, 0, 10, 10), 0);
  EXPECT_EQ(mesh->FindTriangle(10, 0, 10, 10, 10, 20.002, 0, 10, 10, false), 2);
  // Triangle 1 holds two of the points and triangle 2 one: neither all three.
  EXPECT_EQ(mesh->FindTriangle(0, 0, 0, 10, 0, 10, 10, 10, 99, false), 0);
  EXPECT_EQ(mesh->FindTriangle(0, 0, 0, 10, 0, 10, 17, 17, 0), 0);
  // Given points need not match distinct vertices.
  EXPECT_EQ(mesh->FindTriangle(10, 0, 10, 10, 0, 10, 10, 10, 20), 2);
}

TEST(TriangleQueries, TriangleCountBeyondTheTable) {
  auto mesh = tiltedSquare();
  mesh->TriangleCount = 3;
  // Triangle 1 takes (2, 2) before the scan reaches index 3.
  EXPECT_EQ(mesh->TriangleAt(2, 2), 1);
  // (50, 50) lies in no triangle, so the search reaches index 3, which the table does not hold.
  EXPECT_EQ(ErrorNumberOf([&] { mesh->TriangleAt(50, 50); }), errSubscriptOutOfRange);
  EXPECT_EQ(ErrorNumberOf([&] { mesh->FindTriangle(1, 1, 1, 2, 2, 2, 3, 3, 3); }), errSubscriptOutOfRange);
  // InterpolateZ gives the default instead of raising.
  EXPECT_EQ(mesh->InterpolateZ(50, 50, 9), 9);
  mesh->TriangleCount = 1;
  // With the count at 1, triangle 2 and the point (8, 8) inside it are left out.
  EXPECT_EQ(mesh->TriangleAt(8, 8), 0);
  EXPECT_EQ(mesh->InterpolateZ(8, 8, 9), 9);
}

// ---- The grid answers as the scans do ----

bool sameValue(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// Points where the tests are hardest to answer from a grid: random points around the
// surface, every kind of point on and near the vertices and sides, including the lenses
// around the sides, and points that are not numbers.
std::vector<PlanPoint> probePoints(const TriangleMesh& mesh, std::uint32_t seed) {
  std::mt19937 random(seed);
  // The box starts inverted, and only corners under 1e9 in both X and Y widen it, so NaN and 1e200
  // corners cannot stretch it.
  double xmin = NoValue, ymin = NoValue, xmax = -NoValue, ymax = -NoValue;
  for (std::int32_t i = 1; i <= mesh.TriangleCount; ++i) {
    for (const VertexRecord& v : verticesOf(mesh, i)) {
      if (!(std::fabs(v.X) < 1e9 && std::fabs(v.Y) < 1e9)) continue;
      xmin = std::min(xmin, v.X);
      ymin = std::min(ymin, v.Y);
      xmax = std::max(xmax, v.X);
      ymax = std::max(ymax, v.Y);
    }
  }
  // With no usable corner the box collapses to the origin.
  if (xmin > xmax) xmin = ymin = xmax = ymax = 0;
  // Pad is a tenth of the width plus 1: for 0..12 it is 2.2, so points fall in -2.2..14.2.
  const double pad = 0.1 * (xmax - xmin) + 1;
  std::uniform_real_distribution<double> px(xmin - pad, xmax + pad);
  std::uniform_real_distribution<double> py(ymin - pad, ymax + pad);
  std::vector<PlanPoint> points;
  // Each point draws X then Y, in that order, so a seed always gives the same points.
  for (int k = 0; k < 1500; ++k) points.push_back({px(random), py(random)});

  // The loop below draws from this only while TriangleCount > 0.
  std::uniform_int_distribution<std::int32_t> pick(1, mesh.TriangleCount);
  std::uniform_real_distribution<double> along(0, 1);
  // Offsets from a corner on both sides of the 0.001 tolerance: on it, within it, at it and just
  // past it.
  const double nearVertex[] = {0, 0.0005, -0.00099, 0.001, -0.001, 0.0011};
  // These scale the side rotated a quarter turn, so the distance grows with the side: 0.0002 on a
  // side of length 10 lands 0.002 off.
  const double offSide[] = {0, 1e-9, -1e-9, 0.0002, -0.0002, 0.00026, -0.00026};
  // These are plain distances off the side, along its unit normal.
  const double offSideBy[] = {0.0012, -0.0012, 0.0016, -0.0016, 0.004, -0.004};
  for (int k = 0; k < 120 && mesh.TriangleCount > 0; ++k) {
    const Triangle v = verticesOf(mesh, pick(random));
    for (int s = 0; s < 3; ++s) {
      const VertexRecord& a = v[static_cast<std::size_t>(s)];
      const VertexRecord& b = v[static_cast<std::size_t>((s + 1) % 3)];
      for (const double d : nearVertex) {
        points.push_back({a.X + d, a.Y});
        points.push_back({a.X + d, a.Y - d});
      }
      // Across the side by a fraction of its length (inside and beyond its lens) and by
      // a few thousandths.
      const double dx = b.X - a.X;
      const double dy = b.Y - a.Y;
      const double length = std::sqrt(dx * dx + dy * dy);
      // Even rounds take the midpoint of each side and odd rounds a random point along it.
      const double t = k % 2 == 0 ? 0.5 : along(random);
      for (const double f : offSide) points.push_back({a.X + t * dx - f * dy, a.Y + t * dy + f * dx});
      for (const double d : offSideBy) {
        // A zero-length side has no direction, so it gets no points from these offsets.
        if (length > 0) points.push_back({a.X + t * dx - d * dy / length, a.Y + t * dy + d * dx / length});
      }
    }
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  points.push_back({nan, 1});
  points.push_back({1, nan});
  points.push_back({infinity, 1});
  points.push_back({-infinity, -infinity});
  // The last five are the non-finite and huge points.
  points.push_back({1e300, -1e300});
  return points;
}

struct SurfaceCase {
  std::string name;
  // Each test calls build, so every test gets a fresh mesh.
  std::function<std::shared_ptr<TriangleMesh>()> build;
};

void addTriangle(TriangleMesh& mesh, const Triangle& t) {
  // Corners go in with point index 0.
  mesh.AddTriangle(t[0].X, t[0].Y, t[0].Z, 0, t[1].X, t[1].Y, t[1].Z, 0, t[2].X, t[2].Y, t[2].Z, 0);
}

// A grid surface among degenerate triangles: without area, slivers, a copy of the
// surface's triangles turned the other way, one triangle over everything, tiny ones,
// and triangles with coordinates that are not numbers or too large to place.
std::shared_ptr<TriangleMesh> degenerateMix() {
  auto mesh = std::make_shared<TriangleMesh>();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Triangle> before = {
      {{{2, 2, 1, 0}, {4, 2, 2, 0}, {6, 2, 3, 0}}},                 // collinear
      {{{5, 5, 1, 0}, {5, 5, 2, 0}, {5, 5, 3, 0}}},                 // one point
      {{{1, 7, 1, 0}, {1, 7, 1, 0}, {3, 9, 1, 0}}},                 // two corners in one place
      {{{0.5, 0.5, 0, 0}, {9.5, 9.5, 9, 0}, {9.5, 9.5001, 9, 0}}},  // a long sliver
      {{{nan, 3, 0, 0}, {3, 3, 0, 0}, {4, 4, 0, 0}}},
      {{{1e200, 3, 0, 0}, {3, 3, 0, 0}, {4, 5, 0, 0}}},
  };
  for (const Triangle& t : before) addTriangle(*mesh, t);
  // A 10 x 10 grid of cell 1 from the origin, added after the degenerate triangles, so those keep
  // the lower indexes where they overlap it.
  const auto grid = gridSurface(10, 10, 1, 0.3, 11);
  for (std::int32_t i = 1; i <= grid->TriangleCount; ++i) addTriangle(*mesh, verticesOf(*grid, i));
  // Every seventh grid triangle is added again, reversed, after the whole grid.
  for (std::int32_t i = 1; i <= grid->TriangleCount; i += 7) {
    const Triangle t = verticesOf(*grid, i);
    addTriangle(*mesh, {t[2], t[1], t[0]});
  }
  // One large triangle covers everything, taking only points that no earlier triangle takes.
  addTriangle(*mesh, {{{-50, -50, 0, 0}, {60, -50, 0, 0}, {5, 60, 0, 0}}});
  for (int k = 0; k < 10; ++k) {
    const double x = 0.3 + k * 0.9;
    // Ten triangles with legs of 1e-4, well inside the 0.001 tolerance.
    addTriangle(*mesh, {{{x, x, 1, 0}, {x + 1e-4, x, 1, 0}, {x, x + 1e-4, 1, 0}}});
  }
  return mesh;
}

// Random triangles of every size, much overlapped.
std::shared_ptr<TriangleMesh> overlappingSoup() {
  auto mesh = std::make_shared<TriangleMesh>();
  std::mt19937 random(5);
  std::uniform_real_distribution<double> at(0, 20);
  // Sizes are lognormal with a median of 1, so most triangles are small and a few span much of the
  // 20 x 20 area.
  std::lognormal_distribution<double> size(0, 1.2);
  for (int k = 0; k < 300; ++k) {
    const double x = at(random);
    const double y = at(random);
    const double s = size(random);
    // V2 lies mostly to the right of (x, y) and V3 mostly above it, so orientations vary from
    // triangle to triangle.
    addTriangle(*mesh, {{{x, y, at(random), 0},
                         {x + s * at(random) / 20, y + s * (at(random) / 20 - 0.5), 1, 0},
                         {x + s * (at(random) / 20 - 0.5), y + s * at(random) / 20, 2, 0}}});
  }
  return mesh;
}

// Clockwise triangles with long sides along the axes: the lenses around their sides,
// where the angle sums take a point, reach well beyond their boxes.
std::shared_ptr<TriangleMesh> longSidesClockwise() {
  // Four by three cells of 20 with no jitter, each triangle reversed to run clockwise.
  const auto grid = gridSurface(4, 3, 20, 0, 1);
  auto mesh = std::make_shared<TriangleMesh>();
  for (std::int32_t i = 1; i <= grid->TriangleCount; ++i) {
    const Triangle t = verticesOf(*grid, i);
    addTriangle(*mesh, {t[2], t[1], t[0]});
  }
  return mesh;
}

// Two surfaces a thousand kilometres apart: most of the plan between them is empty.
std::shared_ptr<TriangleMesh> twoPartsFarApart() {
  auto mesh = gridSurface(8, 8, 1, 0.3, 13);
  // The second grid starts at (1e6, 1e6 + 0.5) with cell 1 and lies on z = x.
  mesh->MergeTriangleMesh(gridSurface(8, 8, 1e6, 1e6 + 0.5, 1, 0.3, 14, [](double x, double) { return x; }));
  return mesh;
}

class GridEqualsScan : public testing::TestWithParam<SurfaceCase> {};

TEST_P(GridEqualsScan, TriangleAtAndInterpolateZ) {
  const auto mesh = GetParam().build();
  for (const PlanPoint& p : probePoints(*mesh, 17)) {
    // ASSERT stops at the first disagreement, so a failure reports one point instead of thousands.
    ASSERT_EQ(mesh->TriangleAt(p.X, p.Y), scanTriangleAt(*mesh, p.X, p.Y)) << p.X << " " << p.Y;
    // -12345 tells "no triangle" apart from a real height of 0.
    const double z = mesh->InterpolateZ(p.X, p.Y, -12345);
    const double expected = scanInterpolateZ(*mesh, p.X, p.Y, -12345);
    ASSERT_TRUE(sameValue(z, expected)) << p.X << " " << p.Y << ": " << z << " instead of " << expected;
  }
}

TEST_P(GridEqualsScan, FindTriangle) {
  const auto mesh = GetParam().build();
  std::mt19937 random(23);
  std::uniform_int_distribution<std::int32_t> pick(1, mesh->TriangleCount);
  const double shifts[] = {0, 0.0005, -0.0009, 0.001, 0.002};
  for (int k = 0; k < 400; ++k) {
    Triangle given = verticesOf(*mesh, pick(random));
    std::shuffle(given.begin(), given.end(), random);
    // One given point is moved in X and another in Z by up to 0.002, across the tolerance. For k =
    // 7, given[1].X moves by -0.0009 and given[2].Z by 0.0005.
    given[static_cast<std::size_t>(k % 3)].X += shifts[k % 5];
    given[static_cast<std::size_t>((k + 1) % 3)].Z += shifts[(k / 5) % 5];
    // Every eleventh round replaces the third point with a corner of another random triangle,
    // which mostly leaves no full match.
    if (k % 11 == 0) given[2] = verticesOf(*mesh, pick(random))[0];
    for (const bool checkZ : {true, false}) {
      ASSERT_EQ(mesh->FindTriangle(given[0].X, given[0].Y, given[0].Z, given[1].X, given[1].Y, given[1].Z, given[2].X,
                                   given[2].Y, given[2].Z, checkZ),
                scanFindTriangle(*mesh, given, checkZ))
          << k;
    }
  }
}

// Whether the segment meets the box (Liang-Barsky clipping).
bool segmentMeetsBox(const PlanPoint& a, const PlanPoint& b, double x0, double y0, double x1, double y1) {
  // t0..t1 is the part of the segment still inside; each axis narrows it to that axis's band of
  // the box.
  double t0 = 0, t1 = 1;
  const auto clip = [&](double start, double delta, double low, double high) {
    // A segment with no extent along an axis meets the box only when its start lies within that
    // band.
    if (delta == 0) return low <= start && start <= high;
    double enter = (low - start) / delta, leave = (high - start) / delta;
    if (delta < 0) std::swap(enter, leave);
    t0 = std::max(t0, enter);
    t1 = std::min(t1, leave);
    return t0 <= t1;
  };
  return clip(a.X, b.X - a.X, x0, x1) && clip(a.Y, b.Y - a.Y, y0, y1);
}

// Segments across and around the surface, along and through its triangles, long and
// zero-length, and with coordinates that are not numbers.
std::vector<std::pair<PlanPoint, PlanPoint>> probeSegments(const TriangleMesh& mesh, std::uint32_t seed) {
  const std::vector<PlanPoint> points = probePoints(mesh, seed);
  std::mt19937 random(seed);
  // A separate generator from the one inside probePoints draws the endpoints from its points.
  std::uniform_int_distribution<std::size_t> pick(0, points.size() - 1);
  std::vector<std::pair<PlanPoint, PlanPoint>> segments;
  for (int k = 0; k < 300; ++k) segments.push_back({points[pick(random)], points[pick(random)]});
  for (std::int32_t i = 1; i <= mesh.TriangleCount; i += 5) {
    const Triangle t = verticesOf(mesh, i);
    // Each fifth triangle adds its first side, a zero-length segment at V3, and a nearly level
    // segment 2e7 long through V1.
    segments.push_back({{t[0].X, t[0].Y}, {t[1].X, t[1].Y}});
    segments.push_back({{t[2].X, t[2].Y}, {t[2].X, t[2].Y}});
    segments.push_back({{t[0].X - 1e7, t[0].Y}, {t[0].X + 1e7, t[0].Y + 1}});
  }
  return segments;
}

TEST_P(GridEqualsScan, AppendNearSegmentFindsEveryTriangleNearTheSegment) {
  const auto mesh = GetParam().build();
  std::vector<TriangleRecord> triangles;
  for (std::int32_t i = 1; i <= mesh->TriangleCount; ++i) {
    const Triangle v = verticesOf(*mesh, i);
    triangles.push_back(TriangleRecord{v[0], v[1], v[2]});
  }
  // The grid is built straight from the records, without the mesh.
  const TriangleGrid grid(triangles);
  std::vector<std::int32_t> found;
  for (const auto& [a, b] : probeSegments(*mesh, 29)) {
    found.clear();
    grid.AppendNearSegment(a.X, a.Y, b.X, b.Y, found);
    std::sort(found.begin(), found.end());
    // A segment with a non-finite end must return every triangle, as must a triangle with a
    // non-finite box.
    const bool finite = std::isfinite(a.X) && std::isfinite(a.Y) && std::isfinite(b.X) && std::isfinite(b.Y);
    for (std::int32_t i = 1; i <= mesh->TriangleCount; ++i) {
      const Triangle v = verticesOf(*mesh, i);
      const auto [x0, x1] = std::minmax({v[0].X, v[1].X, v[2].X});
      const auto [y0, y1] = std::minmax({v[0].Y, v[1].Y, v[2].Y});
      // Within 0.0011 of the triangle's box, where its tests can take a point.
      const bool near = !finite || !std::isfinite(x1 - x0) || !std::isfinite(y1 - y0) ||
                        segmentMeetsBox(a, b, x0 - 0.0011, y0 - 0.0011, x1 + 0.0011, y1 + 0.0011);
      if (near) {
        ASSERT_TRUE(std::binary_search(found.begin(), found.end(), i))
            << "triangle " << i << " for (" << a.X << ", " << a.Y << ") to (" << b.X << ", " << b.Y << ")";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Surfaces, GridEqualsScan,
    testing::Values(SurfaceCase{"jittered_grid", [] { return gridSurface(14, 12, 1, 0.3, 3); }},
                    SurfaceCase{"square_grid_on_the_axes",  // sides along the axes, points on shared sides
                                [] { return gridSurface(12, 12, 2, 0, 4); }},
                    SurfaceCase{"far_from_the_origin",
                                [] {
                                  return gridSurface(12, 10, 452310.25, 4506120.5, 0.5, 0.3, 7,
                                                     [](double x, double y) { return 0.01 * (x - y); });
                                }},
                    SurfaceCase{"triangles_near_the_tolerance", [] { return gridSurface(12, 12, 0.003, 0.2, 9); }},
                    SurfaceCase{"long_sides_clockwise", longSidesClockwise},
                    SurfaceCase{"two_parts_far_apart", twoPartsFarApart}, SurfaceCase{"degenerate_mix", degenerateMix},
                    SurfaceCase{"overlapping_soup", overlappingSoup}),
    [](const testing::TestParamInfo<SurfaceCase>& p) { return p.param.name; });

// ---- The grid follows every change to the triangles ----

struct EditCase {
  std::string name;
  std::function<void(TriangleMesh&)> edit;
};

class GridFollowsEdits : public testing::TestWithParam<EditCase> {};

TEST_P(GridFollowsEdits, AnswersAsTheScanAfterTheEdit) {
  auto mesh = gridSurface(6, 6, 2, 0.2, 31);
  mesh->TriangleAt(1, 1);  // builds the grid
  GetParam().edit(*mesh);
  // A seed other than the one GridEqualsScan uses, so these probes fall at other points.
  for (const PlanPoint& p : probePoints(*mesh, 41)) {
    ASSERT_EQ(mesh->TriangleAt(p.X, p.Y), scanTriangleAt(*mesh, p.X, p.Y)) << p.X << " " << p.Y;
    ASSERT_TRUE(sameValue(mesh->InterpolateZ(p.X, p.Y, -1), scanInterpolateZ(*mesh, p.X, p.Y, -1)))
        << p.X << " " << p.Y;
  }
}

VertexRecord centroidOf(const TriangleMesh& mesh, std::int32_t i) {
  const Triangle v = verticesOf(mesh, i);
  return VertexRecord{(v[0].X + v[1].X + v[2].X) / 3, (v[0].Y + v[1].Y + v[2].Y) / 3, 0, 0};
}

// A surface written to memory, for the "load" case to read back.
std::string savedSurface(std::shared_ptr<TriangleMesh> mesh) {
  std::stringstream file;
  mesh->WriteBinary(file);
  return file.str();
}

// Each edit changes the triangles after the first query; the probes then check that the mesh
// answers as the scan does on the changed triangles.
INSTANTIATE_TEST_SUITE_P(
    Edits, GridFollowsEdits,
    testing::Values(EditCase{"add_triangle",
                             [](TriangleMesh& m) { m.AddTriangle(1, 1, 50, 0, 20, 1, 50, 0, 1, 20, 50, 0); }},
                    EditCase{"remove_triangle", [](TriangleMesh& m) { m.RemoveTriangle(1); }},
                    EditCase{"change_point", [](TriangleMesh& m) { m.ChangePoint(9, 3, 5, 7); }},
                    EditCase{"translate", [](TriangleMesh& m) { m.Translate(0.5, -0.7, 1); }},
                    EditCase{"invert_orientation", [](TriangleMesh& m) { m.InvertTriangleOrientation(4); }},
                    EditCase{"swap_edge",
                             [](TriangleMesh& m) {
                               // The line from the centroid of triangle 15 to that of 16 crosses
                               // the side they share.
                               const VertexRecord a = centroidOf(m, 15);
                               const VertexRecord b = centroidOf(m, 16);
                               const Triangle before = verticesOf(m, 15);
                               m.SwapEdge(a.X, a.Y, b.X, b.Y);
                               // A changed triangle 15 confirms that the swap took place.
                               ASSERT_NE(verticesOf(m, 15), before);
                             }},
                    EditCase{"merge", [](TriangleMesh& m) { m.MergeTriangleMesh(gridSurface(3, 3, 1, 0.2, 2)); }},
                    EditCase{"reindex", [](TriangleMesh& m) { m.Reindex(); }},
                    EditCase{"load",
                             [](TriangleMesh& m) {
                               std::stringstream file(savedSurface(gridSurface(5, 4, 3, 0.3, 8)));
                               m.ReadBinary(file);
                             }},
                    EditCase{"failed_load",
                             [](TriangleMesh& m) {
                               // "short" is too short to be a surface, so the read fails partway.
                               std::stringstream file("short");
                               m.ReadBinary(file);
                             }},
                    EditCase{"fewer_triangles_counted", [](TriangleMesh& m) { m.TriangleCount = 30; }},
                    EditCase{"assigned_another_surface", [](TriangleMesh& m) { m = *gridSurface(4, 4, 2.5, 0.3, 6); }}),
    [](const testing::TestParamInfo<EditCase>& p) { return p.param.name; });

TEST(TriangleGrid, CopiesChangeApart) {
  const auto mesh = gridSurface(5, 5, 2, 0.2, 12);
  // In cells of 2, cell i = 4, j = 0 is the 21st, so its triangles are 41 and 42, and (9.5, 0.5)
  // lies in the first, (8, 0)-(10, 0)-(10, 2).
  EXPECT_EQ(mesh->TriangleAt(9.5, 0.5), 41);
  TriangleMesh copy = *mesh;
  // Moving the copy must change only the copy's answers; the original's stay as before.
  copy.Translate(100, 0, 0);
  EXPECT_EQ(copy.TriangleAt(9.5, 0.5), 0);
  EXPECT_EQ(copy.TriangleAt(109.5, 0.5), 41);
  EXPECT_EQ(mesh->TriangleAt(9.5, 0.5), 41);
  EXPECT_EQ(mesh->TriangleAt(109.5, 0.5), 0);
}

}  // namespace
}  // namespace qorven
