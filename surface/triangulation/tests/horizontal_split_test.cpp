#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "surface/geometry/level_split.h"
#include "surface/geometry/plane_geometry.h"
#include "surface/support/automation_error.h"
#include "surface/support/status.h"
#include "surface/tin/triangle_mesh.h"
#include "surface/triangulation/quadrilateral_piece.h"
#include "surface/triangulation/tests/exact_overlay.h"
#include "surface/triangulation/tests/overlay_support.h"
#include "surface/triangulation/triangulator.h"
#include "tests/support/generators.h"
#include "tests/support/mesh_checks.h"

namespace qorven {
namespace {

using test::MeshOf;
using test::Triangle;
using test::TriangleOf;

// ---- HorizontalSplitSimple with every lookup a scan, as first written ----

enum class Side { Below, Above, Cut };

// The class of a triangle: a flat one at the elevation is above.
Side sideOf(const Triangle& t, double elevation) {
  ExtentsRecord range;
  InitExtents(range);
  for (const VertexRecord& v : t) GrowExtents(range, v);
  if (range.Min.Z >= elevation) return Side::Above;
  if (range.Max.Z <= elevation) return Side::Below;
  return Side::Cut;
}

struct Rings {
  std::vector<VertexRecord> above, below;
  std::int32_t aboveCount = 0, belowCount = 0;
};

Rings cutAt(const Triangle& t, double elevation) {
  Rings r;
  SplitTriangleAtLevel(t, elevation, r.above, r.aboveCount, r.below, r.belowCount);
  return r;
}

void offer(PointList& set, const VertexRecord& v) {
  if (set.FindPoint(v.X, v.Y, 0.001, 0) == 0) set.AddVertex(v.X, v.Y, v.Z, 0);
}

void scanSplitSimple(const TriangleMesh& source, double elevation, std::shared_ptr<TriangleMesh>& lower,
                     std::shared_ptr<TriangleMesh>& upper) {
  struct Target {
    std::shared_ptr<TriangleMesh> mesh = std::make_shared<TriangleMesh>();
    PointList seen;
    void enter(const VertexRecord& v) {
      if (seen.FindPoint(v.X, v.Y, 0.001, 0) != 0) return;
      seen.AddVertex(v.X, v.Y, v.Z, 0);
      mesh->AddPoint(v.X, v.Y, v.Z, 0);
    }
    // Clockwise, as every surface the library hands back.
    void addTriangle(const VertexRecord& a, const VertexRecord& b, const VertexRecord& c) {
      const bool anticlockwise = test::SignedArea2(a, b, c) > 0;
      const VertexRecord& second = anticlockwise ? c : b;
      const VertexRecord& third = anticlockwise ? b : c;
      mesh->AddTriangle(a.X, a.Y, a.Z, 0, second.X, second.Y, second.Z, 0, third.X, third.Y, third.Z, 0);
      for (const VertexRecord* v : {&a, &b, &c}) enter(*v);
    }
    void addRing(const std::vector<VertexRecord>& ring, std::int32_t n) {
      if (n == 3) addTriangle(ring[1], ring[2], ring[3]);
      if (n <= 3) return;
      PointList piece;
      for (std::int32_t k = 1; k <= n; ++k) piece.AddVertex(ring[k].X, ring[k].Y, ring[k].Z, 0);
      Triangulator triangulator;
      triangulator.Initialise(piece, nullptr);
      const auto pieceSurface = triangulator.GetTriangleMesh(1000);
      if (pieceSurface) CompleteQuadrilateral(*pieceSurface, std::span(ring).subspan(1, static_cast<std::size_t>(n)), 1000);
      mesh->MergeTriangleMesh(pieceSurface, false);
      for (std::int32_t k = 1; k <= n; ++k) offer(seen, ring[k]);
    }
  } up, low;
  for (std::int32_t i = 1; i <= source.TriangleCount; ++i) {
    const Triangle t = TriangleOf(source, i);
    const Side side = sideOf(t, elevation);
    if (side != Side::Cut) {
      (side == Side::Above ? up : low).addTriangle(t[0], t[1], t[2]);
      continue;
    }
    const Rings r = cutAt(t, elevation);
    up.addRing(r.above, r.aboveCount);
    low.addRing(r.below, r.belowCount);
  }
  lower = low.mesh;
  upper = up.mesh;
}

// ---- Worked examples ----

const Triangle sloping = {{{0, 0, 5, 0}, {10, 0, 1, 0}, {0, 10, 1, 0}}};

TEST(HorizontalSplitSimple, CutTriangleGivesAnUpperTriangleAndALowerQuadrilateral) {
  const auto mesh = MeshOf({sloping});
  std::shared_ptr<TriangleMesh> lower, upper;
  mesh->HorizontalSplitSimple(3, lower, upper);
  ASSERT_TRUE(lower && upper);
  ASSERT_EQ(upper->TriangleCount, 1);
  // The piece (V, C1, C2) with its corners turned clockwise.
  const Triangle expected = {{{0, 0, 5, 0}, {0, 5, 3, 0}, {5, 0, 3, 0}}};
  EXPECT_EQ(TriangleOf(*upper, 1), expected);
  const std::vector<VertexRecord> upperPoints = {{0, 0, 5, 1}, {5, 0, 3, 2}, {0, 5, 3, 3}};
  EXPECT_EQ(test::PointsOf(*upper), upperPoints);
  EXPECT_EQ(lower->TriangleCount, 2);
  EXPECT_EQ(lower->PointCount, 4);
  EXPECT_DOUBLE_EQ(test::PlanArea(*lower), 50 - 12.5);
  for (const auto* part : {upper.get(), lower.get()}) {
    for (std::int32_t i = 1; i <= part->TriangleCount; ++i) {
      std::int32_t a = -1, b = -1, c = -1;
      part->GetTriangleIndexes(i, a, b, c);
      EXPECT_EQ(a + b + c, 0) << "triangles are not indexed";
    }
  }
  EXPECT_EQ(mesh->LastErrorCode, ecNoErrors);
}

TEST(HorizontalSplit, CutTriangleGivesItsPiecesTriangulatedAnew) {
  const auto mesh = MeshOf({sloping});
  std::shared_ptr<TriangleMesh> lower, upper;
  mesh->HorizontalSplit(3, lower, upper);
  ASSERT_TRUE(lower && upper);
  EXPECT_EQ(upper->TriangleCount, 1);
  EXPECT_EQ(lower->TriangleCount, 2);
  EXPECT_DOUBLE_EQ(test::PlanArea(*upper), 12.5);
  EXPECT_DOUBLE_EQ(test::PlanArea(*lower), 37.5);
  EXPECT_TRUE(test::AllClockwise(*lower));
}

// ---- Which side a triangle goes to ----

struct SideCase {
  std::string name;
  std::vector<Triangle> triangles;
  double elevation;
  std::int32_t simpleLower, simpleUpper;  // triangles of HorizontalSplitSimple's parts
  std::int32_t lowerPoints, upperPoints;  // points of HorizontalSplit's parts (-1: no part)
};

std::int32_t pointsOf(const std::shared_ptr<TriangleMesh>& part) { return part ? part->PointCount : -1; }

class SplitSides : public testing::TestWithParam<SideCase> {};

TEST_P(SplitSides, TrianglesGoWhereTheirElevationsLie) {
  const SideCase& c = GetParam();
  const auto mesh = MeshOf(c.triangles);
  std::shared_ptr<TriangleMesh> lower, upper;
  mesh->HorizontalSplitSimple(c.elevation, lower, upper);
  ASSERT_TRUE(lower && upper);
  EXPECT_EQ(lower->TriangleCount, c.simpleLower);
  EXPECT_EQ(upper->TriangleCount, c.simpleUpper);
  lower = upper = nullptr;
  mesh->HorizontalSplit(c.elevation, lower, upper);
  EXPECT_EQ(pointsOf(lower), c.lowerPoints);
  EXPECT_EQ(pointsOf(upper), c.upperPoints);
}

const Triangle flatAt5 = {{{0, 0, 5, 0}, {10, 0, 5, 0}, {0, 10, 5, 0}}};
const Triangle topAt5 = {{{0, 0, 5, 0}, {10, 0, 1, 0}, {0, 10, 1, 0}}};
const Triangle bottomAt5 = {{{20, 0, 5, 0}, {30, 0, 9, 0}, {20, 10, 9, 0}}};
// An edge at 5 with nothing above, and the triangle above it across that edge.
const Triangle edgeAt5Below = {{{0, 0, 0, 0}, {10, 0, 5, 0}, {0, 10, 5, 0}}};
const Triangle edgeAt5Above = {{{10, 0, 5, 0}, {10, 10, 10, 0}, {0, 10, 5, 0}}};

INSTANTIATE_TEST_SUITE_P(
    Triangles, SplitSides,
    testing::Values(
        // Flat at the elevation: whole to the upper part; both parts of the other split.
        SideCase{"flat_at_the_elevation", {flatAt5}, 5, 0, 1, 3, 3},
        // Highest vertex at the elevation: whole below (the other part's one point makes
        // no surface).
        SideCase{"highest_vertex_at_the_elevation", {topAt5}, 5, 1, 0, 3, -1},
        SideCase{"lowest_vertex_at_the_elevation", {bottomAt5}, 5, 0, 1, -1, 3},
        // The parts meet along the edge at the elevation.
        SideCase{"edge_at_the_elevation_nothing_above", {edgeAt5Below, edgeAt5Above}, 5, 1, 1, 3, 3},
        SideCase{"elevation_below_the_surface", {topAt5, bottomAt5}, 0.5, 0, 2, -1, 6},
        SideCase{"elevation_above_the_surface", {topAt5, bottomAt5}, 9.5, 2, 0, 6, -1},
        SideCase{"no_triangles", {}, 5, 0, 0, -1, -1}),
    [](const testing::TestParamInfo<SideCase>& p) { return p.param.name; });

TEST(HorizontalSplit, EdgeAtTheElevationWithNothingAboveJoinsBothParts) {
  const auto mesh = MeshOf({edgeAt5Below, edgeAt5Above});
  std::shared_ptr<TriangleMesh> lower, upper;
  mesh->HorizontalSplit(5, lower, upper);
  ASSERT_TRUE(lower && upper);
  EXPECT_EQ(test::TrianglesOf(*lower).size(), 1u);
  EXPECT_EQ(test::TrianglesOf(*upper).size(), 1u);
  EXPECT_DOUBLE_EQ(test::PlanArea(*lower) + test::PlanArea(*upper), 100);
}

// The extents routines start from -1E+30 and 1E+30: classed by them, a triangle wholly
// beyond was cut, and HorizontalSplit read past the empty piece while
// HorizontalSplitSimple lost the triangle.
TEST(HorizontalSplits, ATriangleWhollyBeyond1e30GoesWholeToItsSide) {
  for (const double sign : {1.0, -1.0}) {
    SCOPED_TRACE(sign);
    const auto mesh = MeshOf({{{{0, 0, sign * 1e31, 0}, {10, 0, sign * 1e31, 0}, {0, 10, sign * 1.5e31, 0}}}});
    std::shared_ptr<TriangleMesh> lower, upper;
    std::shared_ptr<TriangleMesh>& itsSide = sign > 0 ? upper : lower;
    std::shared_ptr<TriangleMesh>& otherSide = sign > 0 ? lower : upper;
    mesh->HorizontalSplitSimple(sign * 5e30, lower, upper);
    ASSERT_TRUE(lower && upper);
    EXPECT_EQ(itsSide->TriangleCount, 1);
    EXPECT_EQ(otherSide->TriangleCount, 0);
    mesh->HorizontalSplit(sign * 5e30, lower, upper);
    ASSERT_TRUE(itsSide);
    EXPECT_EQ(itsSide->TriangleCount, 1);
    EXPECT_EQ(otherSide, nullptr);
  }
}

// ---- Triangles without elevations ----

// A vertex whose Z is not a number, as a loaded file may hold, has no side of any level:
// HorizontalSplit refuses the surface, naming the triangle, with both arguments as they
// were; HorizontalSplitSimple leaves the triangle out and splits the rest. A NaN vertex
// went whole into the upper part, and the cut points of an infinite one were NaN in plan.
class TrianglesWithoutElevations : public testing::TestWithParam<double> {};

TEST_P(TrianglesWithoutElevations, AreRefusedByHorizontalSplitAndLeftOutByHorizontalSplitSimple) {
  const Triangle sound = {{{0, 0, 0, 0}, {0, 10, 10, 0}, {10, 0, 10, 0}}};
  const Triangle unsound = {{{0, 10, 10, 0}, {10, 10, GetParam(), 0}, {10, 0, 10, 0}}};
  const auto mesh = MeshOf({sound, unsound});
  const auto held = std::make_shared<TriangleMesh>();
  std::shared_ptr<TriangleMesh> lower = held, upper = held;
  try {
    mesh->HorizontalSplit(5, lower, upper);
    ADD_FAILURE() << "split";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.Number(), errInvalidProcedureCall);
    EXPECT_NE(e.Description().find("triangle 2 "), std::string::npos) << e.Description();
  }
  EXPECT_EQ(lower, held);
  EXPECT_EQ(upper, held);

  mesh->HorizontalSplitSimple(5, lower, upper);
  ASSERT_TRUE(lower && upper);
  EXPECT_TRUE(test::OnlyNumbers(*lower));
  EXPECT_TRUE(test::OnlyNumbers(*upper));
  EXPECT_DOUBLE_EQ(test::PlanArea(*lower), 12.5);
  EXPECT_DOUBLE_EQ(test::PlanArea(*upper), 37.5);
  EXPECT_EQ(mesh->LastErrorCode, ecNoErrors);
}

INSTANTIATE_TEST_SUITE_P(Elevations, TrianglesWithoutElevations,
                         testing::Values(std::numeric_limits<double>::quiet_NaN(),
                                         std::numeric_limits<double>::infinity(),
                                         -std::numeric_limits<double>::infinity()),
                         [](const testing::TestParamInfo<double>& p) {
                           return std::isnan(p.param) ? std::string("nan")
                                                      : p.param > 0 ? "infinite" : "minus_infinite";
                         });

// ---- Whole surfaces ----

struct SurfaceCase {
  std::string name;
  std::function<std::shared_ptr<TriangleMesh>()> build;
  std::vector<double> elevations;
};

// Elevations run along x in steps of 1 on a grid of spacing 1: vertices, edges and whole
// triangles lie exactly at the levels.
std::shared_ptr<TriangleMesh> terraces() {
  auto points = std::make_shared<PointList>();
  for (int j = 0; j <= 12; ++j) {
    for (int i = 0; i <= 12; ++i) points->AddVertex(i, j, std::floor(i / 3.0) + (j % 4 == 0 ? 0.5 : 0));
  }
  return test::Triangulated(*points);
}

std::shared_ptr<TriangleMesh> jitteredGrid() { return test::Triangulated(*test::GridPoints(25, 20, 10, 3, 5)); }

std::shared_ptr<TriangleMesh> farFromTheOrigin() {
  const auto points = test::GridPoints(20, 20, 10, 3, 9);
  points->Translate(452310, 4506120, 0);
  return test::Triangulated(*points);
}

// Regression: a four-point piece is triangulated on its own, and the triangulation's
// enclosing triangle took the outer triangle of nearly flat pieces, cut from slivers at
// the edge of a random cloud: the parts lost area.
class SimpleSplitAreas : public testing::TestWithParam<SurfaceCase> {};

TEST_P(SimpleSplitAreas, PartsAddUpToTheSurfaceOnTheirSides) {
  const auto mesh = GetParam().build();
  const double whole = test::PlanArea(*mesh);
  for (const double e : GetParam().elevations) {
    std::shared_ptr<TriangleMesh> lower, upper;
    mesh->HorizontalSplitSimple(e, lower, upper);
    ASSERT_TRUE(lower && upper);
    EXPECT_NEAR(test::PlanArea(*lower) + test::PlanArea(*upper), whole, 1e-9 * whole) << e;
    for (const auto& t : test::TrianglesOf(*lower)) {
      for (const VertexRecord* v : {&t.A, &t.B, &t.C}) ASSERT_LE(v->Z, e);
    }
    for (const auto& t : test::TrianglesOf(*upper)) {
      for (const VertexRecord* v : {&t.A, &t.B, &t.C}) ASSERT_GE(v->Z, e);
    }
    EXPECT_TRUE(test::NoOverlaps(*lower));
    EXPECT_TRUE(test::NoOverlaps(*upper));
  }
}

INSTANTIATE_TEST_SUITE_P(Surfaces, SimpleSplitAreas,
                         testing::Values(SurfaceCase{"jittered_grid", jitteredGrid, {97.5, 100, 104}},
                                         SurfaceCase{"random_cloud_with_slivers",
                                                     [] { return test::Triangulated(*test::RandomPoints(700, 3)); },
                                                     {96, 100, 103.5, 107}},
                                         SurfaceCase{"terraces_at_the_levels", terraces, {1, 2, 2.5, 3}},
                                         SurfaceCase{"far_from_the_origin", farFromTheOrigin, {99, 100.3}}),
                         [](const testing::TestParamInfo<SurfaceCase>& p) { return p.param.name; });

class SplitSurfaces : public testing::TestWithParam<SurfaceCase> {};

// The cut points enter both parts' point sets. (Where a part's triangulation strays
// from the cut by less than the 0.001 tolerance, cutting it exactly to its side adds
// points at the level to that part alone; the cover test shows the parts still meet.)
TEST_P(SplitSurfaces, PartsLieOnTheirSidesAndShareTheCut) {
  const auto mesh = GetParam().build();
  for (const double e : GetParam().elevations) {
    std::shared_ptr<TriangleMesh> lower, upper;
    mesh->HorizontalSplit(e, lower, upper);
    ASSERT_TRUE(lower && upper) << e;
    std::int32_t atLevel = 0, shared = 0;
    for (const VertexRecord& p : test::PointsOf(*lower)) {
      ASSERT_LE(p.Z, e);
      if (p.Z != e) continue;
      ++atLevel;
      if (upper->GetPointList()->FindPoint(p.X, p.Y, 0.001, 0) != 0) ++shared;
    }
    EXPECT_GT(atLevel, 0);
    EXPECT_GE(shared, atLevel * 9 / 10);
    for (const VertexRecord& p : test::PointsOf(*upper)) ASSERT_GE(p.Z, e);
  }
}

TEST_P(SplitSurfaces, SameAsScanningForEveryPoint) {
  const auto mesh = GetParam().build();
  for (const double e : GetParam().elevations) {
    std::shared_ptr<TriangleMesh> lower, upper, expectedLower, expectedUpper;
    mesh->HorizontalSplitSimple(e, lower, upper);
    scanSplitSimple(*mesh, e, expectedLower, expectedUpper);
    EXPECT_TRUE(test::SameResult(expectedLower, lower)) << e;
    EXPECT_TRUE(test::SameResult(expectedUpper, upper)) << e;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Surfaces, SplitSurfaces,
    testing::Values(SurfaceCase{"random_hillside", [] { return test::Triangulated(*test::RandomPoints(700, 3)); },
                                {98, 100, 102.5}},
                    SurfaceCase{"jittered_grid", jitteredGrid, {97.5, 100, 104}},
                    SurfaceCase{"terraces_at_the_levels", terraces, {1, 2, 2.5, 3}},
                    SurfaceCase{"far_from_the_origin", farFromTheOrigin, {99, 100.3}}),
    [](const testing::TestParamInfo<SurfaceCase>& p) { return p.param.name; });

// ---- The parts cover the surface once ----

struct CoverCase {
  std::string name;
  std::uint32_t seed;
  // Constraints the surface is built with (and split under, with them); none when empty.
  std::function<std::shared_ptr<Collection<PointList>>()> constraints;
  friend void PrintTo(const CoverCase& c, std::ostream* out) { *out << c.name; }
};

// The ways to split: both members, HorizontalSplit with and without the constraints.
enum class Member { Simple, Rebuilt, RebuiltUnderConstraints };

void split(TriangleMesh& mesh, Member member, double e, const std::shared_ptr<Collection<PointList>>& constraints,
           std::shared_ptr<TriangleMesh>& lower, std::shared_ptr<TriangleMesh>& upper) {
  if (member == Member::Simple) return mesh.HorizontalSplitSimple(e, lower, upper);
  mesh.HorizontalSplit(e, lower, upper, member == Member::Rebuilt ? nullptr : constraints);
}

class SplitCover : public testing::TestWithParam<CoverCase> {};

// Regression: with a star-shaped boundary and holes the parts added up only to 2.8e-6,
// and with the boundary passed as constraints its vertices, at an elevation above the
// level, went into the lower part; HorizontalSplitSimple's parts held triangles of both
// turns. Whether a point lies in a part is checked with an exact overlay: the parts
// share no area, each lies on the surface, and their areas add up to the surface's.
TEST_P(SplitCover, PartsCoverTheSurfaceOnceOnTheirSides) {
  const auto constraints = GetParam().constraints();
  const auto mesh = test::Triangulated(*test::RandomPoints(300, GetParam().seed), constraints);
  const double whole = test::PlanArea(*mesh);
  for (const Member member : {Member::Simple, Member::Rebuilt, Member::RebuiltUnderConstraints}) {
    for (const double e : {96.0, 100.0, 103.5}) {
      SCOPED_TRACE(testing::Message() << "member " << static_cast<int>(member) << " at " << e);
      std::shared_ptr<TriangleMesh> lower, upper;
      split(*mesh, member, e, constraints, lower, upper);
      ASSERT_TRUE(lower && upper);
      const double a = test::PlanArea(*lower), b = test::PlanArea(*upper);
      EXPECT_NEAR(a + b, whole, 1e-9 * whole);
      EXPECT_NEAR(test::ExactOverlay(*lower, *upper).Area, 0, 1e-9 * whole);
      EXPECT_NEAR(test::ExactOverlay(*lower, *mesh).Area, a, 1e-9 * whole);
      EXPECT_NEAR(test::ExactOverlay(*upper, *mesh).Area, b, 1e-9 * whole);
      for (const auto* part : {lower.get(), upper.get()}) {
        EXPECT_TRUE(test::AllClockwise(*part));
        // Below the level in the lower part, above it in the upper: the sign of (z - e).
        const double side = part == lower.get() ? -1 : 1;
        for (const VertexRecord& p : test::PointsOf(*part)) ASSERT_GE(side * (p.Z - e), 0) << p.X << " " << p.Y;
        for (const auto& t : test::TrianglesOf(*part)) {
          for (const VertexRecord* v : {&t.A, &t.B, &t.C}) ASSERT_GE(side * (v->Z - e), 0);
        }
      }
    }
  }
}

// A star with five points, a hole in two of its arms and break lines, all at an
// elevation of 20 where the surface lies near 100.
std::shared_ptr<Collection<PointList>> starWithHoles() {
  auto star = std::make_shared<PointList>();
  star->Model = csHull;
  for (int k = 0; k <= 10; ++k) {
    const double angle = k % 10 * 3.14159265358979 / 5, radius = k % 2 ? 180 : 450;
    star->AddVertex(500 + radius * std::cos(angle), 500 + radius * std::sin(angle), 20);
  }
  return test::CollectionOf({star, test::ListOf(csHole, {{450, 450, 20}, {520, 440, 20}, {500, 520, 20}, {450, 450, 20}}),
                            test::ListOf(csHole, {{560, 560, 20}, {620, 540, 20}, {600, 620, 20}, {560, 560, 20}}),
                            test::ListOf(cspath, {{200, 480, 20}, {420, 520, 20}, {470, 700, 20}})});
}

INSTANTIATE_TEST_SUITE_P(
    Surfaces, SplitCover,
    testing::Values(CoverCase{"random_cloud", 3, [] { return std::shared_ptr<Collection<PointList>>(); }},
                    CoverCase{"another_random_cloud", 11, [] { return std::shared_ptr<Collection<PointList>>(); }},
                    CoverCase{"break_line", 5,
                              [] {
                                return test::CollectionOf(
                                    {test::ListOf(cspath, {{150, 200, 101}, {600, 500, 102}, {800, 200, 103}})});
                              }},
                    CoverCase{"notched_boundary", 13,
                              [] {
                                return test::CollectionOf({test::ListOf(
                                    csHull, {{100, 100, 100}, {900, 120, 100}, {880, 880, 100}, {500, 500, 100},
                                             {120, 860, 100}, {100, 100, 100}})});
                              }},
                    CoverCase{"hole", 7,
                              [] {
                                return test::CollectionOf({test::ListOf(
                                    csHole, {{300, 300, 99}, {420, 310, 99}, {380, 420, 99}, {300, 300, 99}})});
                              }},
                    CoverCase{"star_with_holes_and_break_lines", 4, starWithHoles}),
    [](const testing::TestParamInfo<CoverCase>& p) { return p.param.name; });

// ---- Long sides, constraints and the receiver as an output ----

TEST(HorizontalSplitSimple, KeepsALongTriangleWholeAndDropsItsLongPieces) {
  const Triangle wide = {{{0, 0, 0, 0}, {1500, 0, 10, 0}, {0, 50, 0, 0}}};
  const auto mesh = MeshOf({wide});
  std::shared_ptr<TriangleMesh> lower, upper;
  mesh->HorizontalSplitSimple(20, lower, upper);
  EXPECT_EQ(lower->TriangleCount, 1);
  // At 9 the upper piece is a small triangle; every triangle of the lower quadrilateral
  // has a side of 1350.
  mesh->HorizontalSplitSimple(9, lower, upper);
  EXPECT_EQ(upper->TriangleCount, 1);
  EXPECT_EQ(lower->TriangleCount, 0);
  mesh->HorizontalSplit(9, lower, upper);
  EXPECT_EQ(upper->TriangleCount, 1);
  EXPECT_EQ(lower->TriangleCount, 0);
}

TEST(HorizontalSplit, ABoundaryClipsBothParts) {
  const auto mesh = test::Triangulated(*test::GridPoints(11, 11, 10));
  const auto boundary = test::ListOf(csHull, {{20, 20, 0}, {20, 80, 0}, {80, 80, 0}, {80, 20, 0}, {20, 20, 0}});
  std::shared_ptr<TriangleMesh> lower, upper;
  mesh->HorizontalSplit(100.5, lower, upper, test::CollectionOf({boundary}));
  ASSERT_TRUE(lower && upper);
  for (const auto* part : {lower.get(), upper.get()}) {
    for (const auto& t : test::TrianglesOf(*part)) {
      for (const VertexRecord* v : {&t.A, &t.B, &t.C}) {
        EXPECT_TRUE(v->X >= 20 && v->X <= 80 && v->Y >= 20 && v->Y <= 80) << v->X << " " << v->Y;
      }
    }
  }
}

TEST(HorizontalSplitSimple, TheReceiverMayBeOneOfItsOutputs) {
  auto mesh = test::Triangulated(*test::GridPoints(6, 6, 10));
  std::shared_ptr<TriangleMesh> lower;
  const std::int32_t triangles = mesh->TriangleCount;
  mesh->HorizontalSplitSimple(0, lower, mesh);
  EXPECT_EQ(lower->TriangleCount, 0);
  EXPECT_EQ(mesh->TriangleCount, triangles);
  mesh->HorizontalSplit(0, mesh, lower);
  EXPECT_EQ(mesh, nullptr);
}

// ---- Nested reports ----

TEST(HorizontalSplitSimple, EachFourPointPieceRunsATriangulationThatACancelEndsAlone) {
  const Triangle beside = {{{20, 0, 9, 0}, {30, 0, 9, 0}, {20, 10, 9, 0}}};
  const auto mesh = MeshOf({sloping, beside});
  auto status = std::make_shared<Status>();
  std::vector<std::string> phases;
  bool cancel = false;
  status->OnStatusPhase([&](std::string& code) { phases.push_back(code); });
  status->OnProgress([&](std::int32_t&) {
    if (cancel) CancelRequested = true;
    cancel = false;
  });
  status->Listen();
  std::shared_ptr<TriangleMesh> lower, upper;
  mesh->HorizontalSplitSimple(3, lower, upper);
  EXPECT_EQ(std::count(phases.begin(), phases.end(), "INITTRI"), 1);
  EXPECT_EQ(std::count(phases.begin(), phases.end(), "IDLE"), 1);
  EXPECT_EQ(lower->TriangleCount, 2);

  // A cancel taken by the lower piece's triangulation leaves that piece out, and the
  // split goes on to the next triangle.
  cancel = true;
  mesh->HorizontalSplitSimple(3, lower, upper);
  EXPECT_EQ(lower->TriangleCount, 0);
  EXPECT_EQ(upper->TriangleCount, 2);
  EXPECT_EQ(mesh->LastErrorCode, ecNoErrors);
  EXPECT_FALSE(CancelRequested);
  std::make_shared<Status>()->Listen();
}

// ---- Escape ----

using SplitCall = std::function<void(TriangleMesh&, std::shared_ptr<TriangleMesh>&, std::shared_ptr<TriangleMesh>&)>;

struct EscapeCase {
  std::string name;
  SplitCall split;
  int upFor;  // triangles that pass before Escape is down
};

class SplitsStopOnEscape : public testing::TestWithParam<EscapeCase> {};

TEST_P(SplitsStopOnEscape, WithBothArgumentsAsTheyWere) {
  const auto mesh = test::Triangulated(*test::GridPoints(6, 6, 10));
  const auto keptLower = std::make_shared<TriangleMesh>();
  std::shared_ptr<TriangleMesh> lower = keptLower, upper;
  const SilencedStatus silenced;  // Escape is read directly, whatever Enabled holds
  const test::EscapeKey escape(GetParam().upFor);
  GetParam().split(*mesh, lower, upper);
  EXPECT_EQ(mesh->LastErrorCode, ecInterruptByUser);
  EXPECT_EQ(lower, keptLower);
  EXPECT_EQ(upper, nullptr);
  EXPECT_EQ(escape.Asked(), GetParam().upFor + 1);
}

const SplitCall simple = [](TriangleMesh& m, std::shared_ptr<TriangleMesh>& lower,
                            std::shared_ptr<TriangleMesh>& upper) { m.HorizontalSplitSimple(0, lower, upper); };
const SplitCall rebuilt = [](TriangleMesh& m, std::shared_ptr<TriangleMesh>& lower,
                             std::shared_ptr<TriangleMesh>& upper) { m.HorizontalSplit(0, lower, upper); };

INSTANTIATE_TEST_SUITE_P(Splits, SplitsStopOnEscape,
                         testing::Values(EscapeCase{"simple_at_the_first_triangle", simple, 0},
                                         EscapeCase{"simple_at_the_fourth_triangle", simple, 3},
                                         EscapeCase{"rebuilt_at_the_first_triangle", rebuilt, 0},
                                         EscapeCase{"rebuilt_at_the_fourth_triangle", rebuilt, 3}),
                         [](const testing::TestParamInfo<EscapeCase>& p) { return p.param.name; });

TEST(HorizontalSplitSimple, LeavesAnEarlierErrorCodeWithoutEscape) {
  const auto mesh = MeshOf({sloping});
  mesh->LastErrorCode = ecWrongConstraints;
  std::shared_ptr<TriangleMesh> lower, upper;
  mesh->HorizontalSplitSimple(3, lower, upper);
  mesh->HorizontalSplit(3, lower, upper);
  EXPECT_EQ(mesh->LastErrorCode, ecWrongConstraints);
}

}  // namespace
}  // namespace qorven
