/*
 * Tests TriangleMesh's triangle-against-triangle intersection, both in space and in plan, and the
 * two surface-wide operations Mesh_Intersects_Mesh and Mesh_Intersects_Mesh_2D. Small cases use
 * one-triangle meshes with hand-worked answers. Larger surfaces are checked three ways: against
 * reference scans over every pair of triangles, against an exact clipping of the surfaces, and
 * against the same surfaces moved to survey coordinates. An output collection is set to a sentinel
 * before each call, so a test can tell whether the operation replaced it or left it alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "surface/geometry/plane_geometry.h"
#include "surface/geometry/triangle_intersection.h"
#include "surface/support/automation_error.h"
#include "surface/tin/triangle_mesh.h"
#include "surface/triangulation/tests/exact_overlay.h"
#include "surface/triangulation/tests/overlay_support.h"
#include "surface/triangulation/tests/overlay_surfaces.h"

namespace qorven {
namespace {

using test::LineEnds;
using test::LinesOf;
using Lines = std::shared_ptr<Collection<PointList>>;
using Surface = std::shared_ptr<TriangleMesh>;

// Used by addOddTriangles as a corner coordinate that is not a number.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct XYZ {
  double X, Y, Z;
};

// Builds a mesh of a single triangle; the value after each corner's coordinates is 1, 2 and 3 in
// turn.
std::shared_ptr<TriangleMesh> oneTriangle(XYZ a, XYZ b, XYZ c) {
  auto mesh = std::make_shared<TriangleMesh>();
  mesh->AddTriangle(a.X, a.Y, a.Z, 1, b.X, b.Y, b.Z, 2, c.X, c.Y, c.Z, 3);
  return mesh;
}

// A collection that no operation makes, to see whether an output was replaced.
Lines sentinel() { return std::make_shared<Collection<PointList>>(); }

// ---- References: every pair of triangles, as a scan visits them ----

std::vector<LineEnds> overlayByScan(const TriangleMesh& mine, const TriangleMesh& theirs) {
  // Gathers every pair's plan lines in order, with the triangles of mine as the outer loop and
  // those of theirs as the inner loop.
  std::vector<LineEnds> candidates;
  for (std::int32_t i = 1; i <= mine.TriangleCount; ++i) {
    for (std::int32_t j = 1; j <= theirs.TriangleCount; ++j) {
      double x1, y1, z1, x2, y2, z2, x3, y3, z3;
      theirs.GetTriangle(j, x1, y1, z1, x2, y2, z2, x3, y3, z3);
      Lines pair = std::make_shared<Collection<PointList>>();
      mine.TriangleIntersectTriangle2D(i, x1, y1, z1, x2, y2, z2, x3, y3, z3, pair);
      for (const LineEnds& line : LinesOf(*pair)) {
        // Lines whose two ends coincide in space are left out before the duplicate pass.
        if (!SamePoint3D(line.start, line.end)) candidates.push_back(line);
      }
    }
  }
  // Each candidate, whether or not it is dropped itself, drops the first later candidate not yet
  // dropped that joins the same plan points in either direction, and then stops. With three copies
  // A, A' and A'', A drops A' and A' drops A'', so only A is kept.
  std::vector<bool> dropped(candidates.size(), false);
  for (std::size_t a = 0; a < candidates.size(); ++a) {
    for (std::size_t b = a + 1; b < candidates.size(); ++b) {
      const LineEnds& la = candidates[a];
      const LineEnds& lb = candidates[b];
      if (!dropped[b] && ((SamePoint2D(la.start, lb.start) && SamePoint2D(la.end, lb.end)) ||
                          (SamePoint2D(la.end, lb.start) && SamePoint2D(la.start, lb.end)))) {
        dropped[b] = true;
        break;
      }
    }
  }
  // The kept lines stay in the order the scan visited them.
  std::vector<LineEnds> kept;
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    if (!dropped[k]) kept.push_back(candidates[k]);
  }
  return kept;
}

// Here the outer loop runs over mine and the inner over theirs, and only pairs for which
// TriTriIntersect returns 1 give a line.
std::vector<LineEnds> intersectionsByScan(const TriangleMesh& mine, const TriangleMesh& theirs) {
  std::vector<LineEnds> lines;
  for (std::int32_t j = 1; j <= mine.TriangleCount; ++j) {
    double a[9];
    mine.GetTriangle(j, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
    for (std::int32_t i = 1; i <= theirs.TriangleCount; ++i) {
      double b[9];
      theirs.GetTriangle(i, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8]);
      // The call writes only coordinates, so the fourth fields are preset to 1 and 2, the start
      // and end values that the plan tests expect on output lines.
      LineEnds line{{0, 0, 0, 1}, {0, 0, 0, 2}};
      if (TriTriIntersect(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], b[0], b[1], b[2], b[3], b[4], b[5],
                          b[6], b[7], b[8], line.start.X, line.start.Y, line.start.Z, line.end.X, line.end.Y,
                          line.end.Z) == 1) {
        lines.push_back(line);
      }
    }
  }
  return lines;
}

// ---- One triangle against a given one, in space ----

struct SpaceCase {
  std::string name;
  std::int32_t index;
  // The corners of the triangle tested against triangle index of the fixed mesh.
  std::array<XYZ, 3> given;
  // The value TriangleIntersectTriangle is expected to return.
  bool result;
  std::vector<double> ends;  // the six outputs, or empty when they keep their values
};

class TriangleIntersectTriangleCases : public testing::TestWithParam<SpaceCase> {};

TEST_P(TriangleIntersectTriangleCases, ResultAndEnds) {
  const SpaceCase& c = GetParam();
  // The fixed triangle lies in the plane z = 0.
  const auto mesh = oneTriangle({0, 0, 0}, {10, 0, 0}, {0, 10, 0});
  const auto& [p, q, r] = c.given;
  // Every output starts at -77, so an output the call does not write stays visible.
  std::vector<double> out(6, -77);
  EXPECT_EQ(mesh->TriangleIntersectTriangle(c.index, p.X, p.Y, p.Z, q.X, q.Y, q.Z, r.X, r.Y, r.Z, out[0], out[1],
                                            out[2], out[3], out[4], out[5]),
            c.result);
  // An empty ends means all six outputs must still hold -77.
  EXPECT_EQ(out, c.ends.empty() ? std::vector<double>(6, -77) : c.ends);
}

// In the first case, the given side from (2,2,-5) to (2,2,5) crosses z = 0 at (2,2,0), and the
// side from (2,2,5) to (6,2,0) reaches it at (6,2,0), giving the ends 6,2,0 and 2,2,0. Both
// coplanar cases return true but leave the outputs unwritten, and indexes 0 and 2 fall outside the
// one-triangle table.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriangleIntersectTriangleCases,
    testing::Values(SpaceCase{"upright_triangle_through_it", 1, {{{2, 2, -5}, {2, 2, 5}, {6, 2, 0}}}, true,
                              {6, 2, 0, 2, 2, 0}},
                    SpaceCase{"in_its_plane", 1, {{{1, 1, 0}, {2, 1, 0}, {1, 2, 0}}}, true, {}},
                    SpaceCase{"in_its_plane_far_away", 1, {{{100, 100, 0}, {101, 100, 0}, {100, 101, 0}}}, true, {}},
                    SpaceCase{"above_it", 1, {{{2, 2, 1}, {3, 2, 1}, {2, 3, 1}}}, false, {}},
                    SpaceCase{"index_0", 0, {{{2, 2, -5}, {2, 2, 5}, {6, 2, 0}}}, false, {}},
                    SpaceCase{"index_past_the_count", 2, {{{2, 2, -5}, {2, 2, 5}, {6, 2, 0}}}, false, {}}),
    [](const testing::TestParamInfo<SpaceCase>& p) { return p.param.name; });

// ---- One triangle against a given one, in plan ----

struct PlanCase {
  std::string name;
  std::array<XYZ, 3> given;
  // When false, the sentinel must come back unchanged.
  bool replaced;  // RetPlist receives a new collection
  // The expected lines in output order, each given as start and end.
  std::vector<std::array<XYZ, 2>> lines;
};

class TriangleIntersectTriangle2DCases : public testing::TestWithParam<PlanCase> {};

// The surface's triangle lies on the plane z = y.
TEST_P(TriangleIntersectTriangle2DCases, ClippedSidesDrapedOnTheOtherTriangle) {
  const PlanCase& c = GetParam();
  // The corners give z = y over the whole triangle, so a point draped on it has its elevation
  // equal to its y.
  const auto mesh = oneTriangle({0, 0, 0}, {10, 0, 0}, {0, 10, 10});
  const auto& [p, q, r] = c.given;
  const Lines passed = sentinel();
  Lines result = passed;
  mesh->TriangleIntersectTriangle2D(1, p.X, p.Y, p.Z, q.X, q.Y, q.Z, r.X, r.Y, r.Z, result);
  // A replaced collection is detected by the pointer differing from the sentinel.
  ASSERT_EQ(result != passed, c.replaced);
  const std::vector<LineEnds> lines = LinesOf(*result);
  ASSERT_EQ(lines.size(), c.lines.size());
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const auto& [s, e] = c.lines[k];
    // Ends must match to within 1e-9 in each of X, Y and Z.
    const auto near = [](const VertexRecord& v, const XYZ& x) {
      return std::fabs(v.X - x.X) < 1e-9 && std::fabs(v.Y - x.Y) < 1e-9 && std::fabs(v.Z - x.Z) < 1e-9;
    };
    EXPECT_TRUE(near(lines[k].start, s) && near(lines[k].end, e))
        << "line " << k + 1 << ": (" << lines[k].start.X << ", " << lines[k].start.Y << ", " << lines[k].start.Z
        << ") - (" << lines[k].end.X << ", " << lines[k].end.Y << ", " << lines[k].end.Z << ")";
    // Every line marks its start with 1 and its end with 2.
    EXPECT_EQ(lines[k].start.T, 1);
    EXPECT_EQ(lines[k].end.T, 2);
  }
  // Every entry of the result must carry the cspath model.
  for (const auto& line : *result) EXPECT_EQ(line->Model, cspath);
}

// In sides_leaving_and_crossing, the given side along y = 2 leaves the fixed triangle at its
// hypotenuse x + y = 10 at (8,2). The side from (20,2) to (2,4), where y = 2 + (20 - x)/9, meets
// that hypotenuse at x = 6.5, y = 3.5. The fourth line is the hypotenuse between those two
// crossings, draped on the given triangle at z = 0. In the boxes cases the given triangle starts
// at x = 10.5, beyond the surface's greatest x of 10, or touches that extent at exactly 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriangleIntersectTriangle2DCases,
    testing::Values(
        PlanCase{"given_inside",
                 {{{2, 2, 50}, {4, 2, 50}, {2, 4, 50}}},
                 true,
                 {{{{2, 2, 2}, {4, 2, 2}}}, {{{4, 2, 2}, {2, 4, 4}}}, {{{2, 4, 4}, {2, 2, 2}}}}},
        PlanCase{"boxes_apart_by_half", {{{10.5, 0, 0}, {12, 0, 0}, {11, 1, 0}}}, false, {}},
        PlanCase{"boxes_touching", {{{10, 5, 0}, {12, 5, 0}, {12, 7, 0}}}, true, {}},
        // Sides in order, each to where it first meets a side of the other triangle.
        PlanCase{"sides_leaving_and_crossing",
                 {{{2, 2, 0}, {20, 2, 0}, {2, 4, 0}}},
                 true,
                 {{{{2, 2, 2}, {8, 2, 2}}},
                  {{{6.5, 3.5, 3.5}, {2, 4, 4}}},
                  {{{2, 4, 4}, {2, 2, 2}}},
                  {{{8, 2, 0}, {6.5, 3.5, 0}}}}},
        // A side along a side of the other triangle gives the part they share.
        PlanCase{"along_a_side_beyond_both_ends",
                 {{{-2, 0, 0}, {12, 0, 0}, {5, -5, 0}}},
                 true,
                 {{{{0, 0, 0}, {10, 0, 0}}}, {{{0, 0, 0}, {10, 0, 0}}}, {{{10, 0, 0}, {10, 0, 0}}},
                  {{{0, 0, 0}, {0, 0, 0}}}}},
        PlanCase{"along_a_side_from_inside",
                 {{{2, 0, 0}, {12, 0, 0}, {5, -5, 0}}},
                 true,
                 {{{{2, 0, 0}, {10, 0, 0}}},
                  {{{2, 0, 0}, {2, 0, 0}}},
                  {{{2, 0, 0}, {10, 0, 0}}},
                  {{{10, 0, 0}, {10, 0, 0}}}}},
        // Two shared corners, the first corner among them: clipped like any other pair.
        PlanCase{"sharing_the_first_side",
                 {{{0, 0, 5}, {10, 0, 5}, {2, 2, 5}}},
                 true,
                 {{{{0, 0, 0}, {10, 0, 0}}},
                  {{{10, 0, 0}, {2, 2, 2}}},
                  {{{2, 2, 2}, {0, 0, 0}}},
                  {{{0, 0, 5}, {10, 0, 5}}},
                  {{{10, 0, 5}, {10, 0, 5}}},
                  {{{0, 0, 5}, {0, 0, 5}}}}}),
    [](const testing::TestParamInfo<PlanCase>& p) { return p.param.name; });

// Indexes 0, 2 and -1 all lie outside 1 to TriangleCount, and the collection must not be replaced.
TEST(TriangleIntersectTriangle2D, IndexOutsideTheTableKeepsTheCollection) {
  const auto mesh = oneTriangle({0, 0, 0}, {10, 0, 0}, {0, 10, 10});
  const Lines passed = sentinel();
  for (const std::int32_t index : {0, 2, -1}) {
    Lines result = passed;
    mesh->TriangleIntersectTriangle2D(index, 2, 2, 0, 4, 2, 0, 2, 4, 0, result);
    EXPECT_EQ(result, passed) << index;
  }
}

// ---- Surfaces ----

TEST(Mesh_Intersects_Mesh, CrossingPlanesMeetAlongTheirCommonLine) {
  // An 11 by 11 grid at spacing 1 covers 0 to 10 in x and y. The tilted grid z = x - 5 crosses the
  // flat z = 0 along x = 5.
  const auto flat = test::GridSurface(11, 11, 0, 0, 1, [](double, double) { return 0.0; });
  for (const double jitter : {0.0, 0.3}) {
    const auto tilted = test::GridSurface(11, 11, 0, 0, 1, [](double x, double) { return x - 5; }, jitter);
    Lines lines;
    flat->Mesh_Intersects_Mesh(tilted, lines);
    ASSERT_TRUE(lines);
    // The lines lie on x = 5 in the plane z = 0 and together run from y = 0 to y = 10.
    std::vector<std::pair<double, double>> spans;
    for (const LineEnds& line : LinesOf(*lines)) {
      for (const VertexRecord& v : {line.start, line.end}) {
        EXPECT_NEAR(v.X, 5, 1e-9);
        EXPECT_NEAR(v.Z, 0, 1e-9);
      }
      // Each line is kept as a y range from its lower end to its higher end.
      spans.emplace_back(std::min(line.start.Y, line.end.Y), std::max(line.start.Y, line.end.Y));
    }
    // With the ranges sorted by lower end, each must start no higher than the reach of those
    // before it, within 1e-9, or a gap is reported. The final reach must then be 10.
    std::sort(spans.begin(), spans.end());
    double covered = 0;
    for (const auto& [low, high] : spans) {
      EXPECT_LE(low, covered + 1e-9) << "a gap below y = " << low << ", jitter " << jitter;
      covered = std::max(covered, high);
    }
    EXPECT_NEAR(covered, 10, 1e-9);
    // The lines must also equal the pair scan exactly, in the same order.
    EXPECT_EQ(LinesOf(*lines), intersectionsByScan(*flat, *tilted));
  }
}

// Three points at spacing 1 span 0 to 2 in x for one and 5 to 7 for other, so the two do not meet
// in plan.
TEST(SurfaceIntersections, SurfacesApartInPlan) {
  const auto one = test::GridSurface(3, 3, 0, 0, 1, [](double, double) { return 0.0; });
  const auto other = test::GridSurface(3, 3, 5, 0, 1, [](double x, double) { return x - 6; });
  const Lines passed = sentinel();
  Lines constraints = passed;
  one->Mesh_Intersects_Mesh(other, constraints);
  // Mesh_Intersects_Mesh leaves the collection untouched when nothing meets, while the plan
  // overlay still replaces it with an empty one.
  EXPECT_EQ(constraints, passed);
  Lines overlay = passed;
  one->Mesh_Intersects_Mesh_2D(other, overlay);
  ASSERT_NE(overlay, passed);
  EXPECT_EQ(overlay->Count(), 0);
}

TEST(Mesh_Intersects_Mesh_2D, IdenticalTrianglesGiveEachSideOnce) {
  // Both triangles have the same plan corners; only their elevations differ.
  const auto one = oneTriangle({0, 0, 0}, {10, 0, 1}, {0, 10, 2});
  const auto same = oneTriangle({0, 0, 5}, {10, 0, 5}, {0, 10, 5});
  Lines overlay;
  one->Mesh_Intersects_Mesh_2D(same, overlay);
  ASSERT_TRUE(overlay);
  // The cutting surface's sides come first, on this surface.
  const std::vector<LineEnds> expected = {
      {{0, 0, 0, 1}, {10, 0, 1, 2}}, {{10, 0, 1, 1}, {0, 10, 2, 2}}, {{0, 10, 2, 1}, {0, 0, 0, 2}}};
  // Each side appears once even though both surfaces have it, and it carries this surface's
  // elevations 0, 1 and 2.
  EXPECT_EQ(LinesOf(*overlay), expected);
}

TEST(SurfaceIntersections, MissingOrBrokenSurfaces) {
  const auto one = oneTriangle({0, 0, 0}, {10, 0, 1}, {0, 10, 2});
  Lines lines;
  // A null other surface throws for both operations, and lines stays null.
  EXPECT_THROW(one->Mesh_Intersects_Mesh_2D(nullptr, lines), AutomationError);
  EXPECT_THROW(one->Mesh_Intersects_Mesh(nullptr, lines), AutomationError);
  EXPECT_FALSE(lines);
  // Without triangles of its own a surface never reads the other.
  TriangleMesh empty;
  // A surface with no triangles returns an empty collection even when the other is null.
  empty.Mesh_Intersects_Mesh_2D(nullptr, lines);
  ASSERT_TRUE(lines);
  EXPECT_EQ(lines->Count(), 0);
  // A count that the table does not hold.
  const auto overstated = oneTriangle({0, 0, 0}, {10, 0, 1}, {0, 10, 2});
  // The count claims two triangles while the table holds one.
  overstated->TriangleCount = 2;
  const Lines passed = sentinel();
  lines = passed;
  EXPECT_THROW(one->Mesh_Intersects_Mesh_2D(overstated, lines), AutomationError);
  EXPECT_THROW(overstated->Mesh_Intersects_Mesh(one, lines), AutomationError);
  // When either operation throws, the passed collection is left in place.
  EXPECT_EQ(lines, passed);
}

// ---- Against the scans of every pair ----

// Triangles with coordinates that are not numbers, far out, or without plan area.
void addOddTriangles(TriangleMesh& mesh) {
  // A corner whose x is not a number.
  mesh.AddTriangle(3, 3, 0, 0, nan, 4, 0, 0, 4, 3, 0, 0);
  // A corner far out, at 1E+200 in x.
  mesh.AddTriangle(3, 3, 0, 0, 1E+200, 3, 0, 0, 3, 4, 0, 0);
  mesh.AddTriangle(2, 2, -1, 0, 6, 6, 1, 0, 9, 9, 3, 0);      // collinear in plan
  mesh.AddTriangle(5, 5, -2, 0, 5, 5, 2, 0, 5.5, 5.2, 0, 0);  // two corners one above the other
}

struct PairCase {
  std::string name;
  // Each surface is built afresh by its factory, once per test run.
  std::function<std::shared_ptr<TriangleMesh>()> mine;
  std::function<std::shared_ptr<TriangleMesh>()> theirs;
};

class OverlayMatchesScan : public testing::TestWithParam<PairCase> {};

TEST_P(OverlayMatchesScan, BothOperations) {
  const auto mine = GetParam().mine();
  const auto theirs = GetParam().theirs();
  Lines overlay;
  // The plan overlay must match overlayByScan line for line, in the same order.
  mine->Mesh_Intersects_Mesh_2D(theirs, overlay);
  ASSERT_TRUE(overlay);
  const std::vector<LineEnds> expected = overlayByScan(*mine, *theirs);
  // A non-empty reference keeps the comparison from passing on two empty lists.
  EXPECT_GT(expected.size(), 0u);
  const std::vector<LineEnds> found = LinesOf(*overlay);
  ASSERT_EQ(found.size(), expected.size());
  for (std::size_t k = 0; k < found.size(); ++k) ASSERT_EQ(found[k], expected[k]) << "line " << k + 1;

  Lines intersections;
  mine->Mesh_Intersects_Mesh(theirs, intersections);
  // A result left null counts as no lines when compared with the space scan.
  EXPECT_EQ(intersections ? LinesOf(*intersections) : std::vector<LineEnds>{}, intersectionsByScan(*mine, *theirs));
}

// hill and valley are different smooth elevations, so surfaces built from them cross each other.
double hill(double x, double y) { return 10 + 0.3 * x - 0.2 * y + std::sin(x / 3) * std::cos(y / 4); }
double valley(double x, double y) { return 12 - 0.1 * x + 0.1 * y - std::cos(x / 2) * std::sin(y / 5); }

INSTANTIATE_TEST_SUITE_P(
    Surfaces, OverlayMatchesScan,
    testing::Values(
        PairCase{"random_overlapping", [] { return test::RandomSurface(150, 1, 20, 0, 0, hill); },
                 [] { return test::RandomSurface(150, 2, 20, 7, 5, valley); }},
        PairCase{"identical_grids", [] { return test::GridSurface(9, 9, 0, 0, 2, hill); },
                 [] { return test::GridSurface(9, 9, 0, 0, 2, valley); }},
        PairCase{"grid_and_shifted_grid", [] { return test::GridSurface(9, 9, 0, 0, 2, hill); },
                 [] { return test::GridSurface(9, 9, 1, 0.5, 2, valley, 0.4); }},
        PairCase{"near_coincident_points", [] { return test::GridSurface(8, 8, 0, 0, 2, hill, 0.0004, 3); },
                 [] { return test::GridSurface(8, 8, 0.0006, -0.0006, 2, valley, 0.0004, 4); }},
        PairCase{"survey_coordinates", [] { return test::RandomSurface(120, 5, 50, 4.5E+6, 5.1E+6, hill); },
                 [] { return test::RandomSurface(120, 6, 50, 4.5E+6 + 10, 5.1E+6 - 10, valley); }},
        PairCase{"odd_triangles",
                 [] {
                   // Both surfaces get the same odd triangles added after their random points.
                   auto mesh = test::RandomSurface(60, 7, 12, 0, 0, hill);
                   addOddTriangles(*mesh);
                   return mesh;
                 },
                 [] {
                   auto mesh = test::RandomSurface(60, 8, 12, 2, 2, valley);
                   addOddTriangles(*mesh);
                   return mesh;
                 }}),
    [](const testing::TestParamInfo<PairCase>& p) { return p.param.name; });

// ---- The overlay lines as an exact clipping gives them, wherever the surfaces lie ----

double pyramid(double x, double y) { return 10 - 0.2 * std::max(std::fabs(x - 50), std::fabs(y - 50)); }

// Two surfaces laid from an origin; the seed picks random points where they have some.
using PairMaker = std::function<std::pair<Surface, Surface>(double x0, double y0, std::uint32_t seed)>;

// A 100 x 100 pyramid (apex 10) of n x n grid points, and a level square of m x m grid
// points 30 to the east of it.
PairMaker pyramidAndSquare(int n, int m) {
  return [n, m](double x0, double y0, std::uint32_t) {
    // The pyramid is measured from the origin, so it keeps its shape wherever the pair is laid.
    const auto onPyramid = [x0, y0](double x, double y) { return pyramid(x - x0, y - y0); };
    // At n = 11 the spacing is 100 / 10 = 10. The pyramid falls from 10 at (50,50) to 10 - 0.2 *
    // 50 = 0 at its edges, and the square at height 2 meets it where the larger offset from the
    // apex is 40.
    return std::pair{test::GridSurface(n, n, x0, y0, 100.0 / (n - 1), onPyramid),
                     test::GridSurface(m, m, x0 + 30, y0, 100.0 / (m - 1), [](double, double) { return 2.0; })};
  };
}

// The pyramid of its apex and four corners, and the level square of two triangles.
std::pair<Surface, Surface> fivePointPyramidAndSquare(double x0, double y0, std::uint32_t) {
  PointList apexAndCorners, square;
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {100.0, 0.0}, {100.0, 100.0}, {0.0, 100.0}}) {
    // The four corners sit at elevation 0 and the square's corners at 2.
    apexAndCorners.AddVertex(x0 + x, y0 + y, 0);
    square.AddVertex(x0 + 30 + x, y0 + y, 2);
  }
  apexAndCorners.AddVertex(x0 + 50, y0 + 50, 10);
  return {test::SurfaceOf(apexAndCorners), test::SurfaceOf(square)};
}

// Random surfaces of n and m points: the second's square of side `size` from (dx, dy)
// off the first's 100 x 100.
PairMaker randomPair(int n, int m, double size, double dx, double dy) {
  return [=](double x0, double y0, std::uint32_t seed) {
    // The seeds 2 * seed and 2 * seed + 1 give the two surfaces different points for each seed;
    // seed 1 gives 2 and 3.
    return std::pair{test::RandomSurface(n, 2 * seed, 100, x0, y0, hill),
                     test::RandomSurface(m, 2 * seed + 1, size, x0 + dx, y0 + dy, valley)};
  };
}

struct LinesCase {
  std::string name;
  PairMaker make;
  bool random = false;  // several seeds
  // gtest prints only the name of a case.
  friend void PrintTo(const LinesCase& c, std::ostream* out) { *out << c.name; }
};

// The lines of each pair against the exact clipping of its surfaces: the same parts of
// sides in plan, each draped on the other surface; where both surfaces have a side, on
// either. Random pairs are taken where no tolerance applies to them; the grids have
// corners on each other's sides and sides along each other's, exactly.
class OverlayLinesAsExact : public testing::TestWithParam<LinesCase> {};

TEST_P(OverlayLinesAsExact, SamePartsOfSidesSameElevations) {
  const LinesCase& c = GetParam();
  int pairs = 0;
  // Seeds are tried from 1 up, and more than 98 seeds fails the test.
  for (std::uint32_t seed = 1; pairs < (c.random ? 3 : 1); ++seed) {
    ASSERT_LT(seed, 100u) << "too few pairs clear of the tolerances";
    // Each seed is tried at the origin and again at survey coordinates.
    for (const auto& [x0, y0] : {std::pair{0.0, 0.0}, {300000.0, 4000000.0}}) {
      const auto [mine, theirs] = c.make(x0, y0, seed);
      if (c.random && !test::ClearOfTolerances(*mine, *theirs, 0.05)) break;
      SCOPED_TRACE(testing::Message() << "seed " << seed << " at " << x0 << ", " << y0);
      std::vector<test::ExactOverlayLine> expected = test::ExactOverlayLines(*mine, *theirs);
      Lines lines;
      mine->Mesh_Intersects_Mesh_2D(theirs, lines);
      ASSERT_TRUE(lines);
      const std::vector<LineEnds> found = LinesOf(*lines);
      // The equal counts, together with each found line matching a different expected part, make
      // the match one to one.
      EXPECT_EQ(found.size(), expected.size());
      std::vector<bool> matched(expected.size(), false);
      // Plan ends must agree within 1e-6 in X and Y.
      const auto near = [](const VertexRecord& v, const PlanPoint& p) {
        return std::fabs(v.X - p.X) < 1e-6 && std::fabs(v.Y - p.Y) < 1e-6;
      };
      for (const LineEnds& line : found) {
        std::size_t k = 0;
        bool reversed = false;
        for (; k < expected.size(); ++k) {
          const test::ExactOverlayLine& e = expected[k];
          // reversed records that the line runs end to start of the expected part, so its
          // elevations are read in the opposite order.
          reversed = near(line.start, e.End) && near(line.end, e.Start);
          if ((near(line.start, e.Start) && near(line.end, e.End)) || reversed) break;
        }
        ASSERT_LT(k, expected.size()) << "no such part of a side: " << testing::PrintToString(line);
        EXPECT_FALSE(matched[k]) << "twice: " << testing::PrintToString(line);
        matched[k] = true;
        // A side of one surface lies on the other.
        const test::ExactOverlayLine& e = expected[k];
        const auto draped = [&](const std::array<double, 2>& z) {
          return std::fabs(line.start.Z - z[reversed ? 1 : 0]) < 1e-6 &&
                 std::fabs(line.end.Z - z[reversed ? 0 : 1]) < 1e-6;
        };
        // The line passes if the part is marked OnSecond and its elevations match FirstZ, or
        // marked OnFirst and they match SecondZ.
        EXPECT_TRUE((e.OnSecond && draped(e.FirstZ)) || (e.OnFirst && draped(e.SecondZ)))
            << testing::PrintToString(line);
      }
    }
    ++pairs;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, OverlayLinesAsExact,
    testing::Values(LinesCase{"five_point_pyramid_and_square", fivePointPyramidAndSquare},
                    LinesCase{"pyramid_and_coarser_square", pyramidAndSquare(11, 5)},
                    LinesCase{"pyramid_and_square_of_the_same_grid", pyramidAndSquare(11, 11)},
                    LinesCase{"random_overlapping", randomPair(12, 12, 100, 30, 10), true},
                    LinesCase{"random_nested", randomPair(12, 8, 40, 30, 20), true},
                    LinesCase{"random_over_one_square", randomPair(12, 12, 100, 0, 0), true}),
    [](const testing::TestParamInfo<LinesCase>& p) { return p.param.name; });

// The surfaces moved by (dx, dy), triangle by triangle.
Surface moved(const TriangleMesh& mesh, double dx, double dy) {
  std::vector<test::Triangle> triangles;
  for (std::int32_t i = 1; i <= mesh.TriangleCount; ++i) {
    // The corners of each triangle are shifted and the mesh is rebuilt from them, so the triangle
    // order is kept.
    test::Triangle t = test::TriangleOf(mesh, i);
    for (VertexRecord& v : t) v.X += dx, v.Y += dy;
    triangles.push_back(t);
  }
  return test::MeshOf(triangles);
}

double totalLength(const std::vector<LineEnds>& lines) {
  double length = 0;
  // Sums the plan lengths; elevations play no part.
  for (const LineEnds& l : lines) length += std::hypot(l.end.X - l.start.X, l.end.Y - l.start.Y);
  return length;
}

// Regression: a pyramid against a level square 30 to the east gave 580 lines at the
// origin and 592 at survey coordinates, 105 m longer: sides that run along each other
// but for rounding were cut where their lines cross, far off. The same surfaces moved
// to survey coordinates must give the same lines, in the same order.
class OverlayLinesWherever : public testing::TestWithParam<LinesCase> {};

TEST_P(OverlayLinesWherever, SameLinesAtSurveyCoordinates) {
  // The reference lines come from seed 1, laid at the origin.
  const auto [mine, theirs] = GetParam().make(0, 0, 1);
  Lines atOrigin;
  mine->Mesh_Intersects_Mesh_2D(theirs, atOrigin);
  const std::vector<LineEnds> expected = LinesOf(*atOrigin);
  ASSERT_GT(expected.size(), 0u);
  // The first offset has fractional parts, so the coordinates cannot shift exactly.
  for (const auto& [dx, dy] : {std::pair{300000.37, 4000000.81}, {500000.0, 1100000.0}}) {
    SCOPED_TRACE(testing::Message() << "at " << dx << ", " << dy);
    Lines there;
    moved(*mine, dx, dy)->Mesh_Intersects_Mesh_2D(moved(*theirs, dx, dy), there);
    std::vector<LineEnds> found = LinesOf(*there);
    ASSERT_EQ(found.size(), expected.size());
    // The lines are moved back by the offset before they are compared with the origin's lines, in
    // order, within 1e-6 in X, Y and Z.
    for (LineEnds& l : found) l.start.X -= dx, l.start.Y -= dy, l.end.X -= dx, l.end.Y -= dy;
    for (std::size_t k = 0; k < found.size(); ++k) {
      const auto same = [](const VertexRecord& a, const VertexRecord& b) {
        return std::fabs(a.X - b.X) < 1e-6 && std::fabs(a.Y - b.Y) < 1e-6 && std::fabs(a.Z - b.Z) < 1e-6;
      };
      ASSERT_TRUE(same(found[k].start, expected[k].start) && same(found[k].end, expected[k].end))
          << "line " << k + 1 << ": " << testing::PrintToString(found[k]) << " for "
          << testing::PrintToString(expected[k]);
    }
    // The total plan length must agree to a relative 1e-9, which catches long stray lines that the
    // per-end check alone would report only one at a time.
    EXPECT_NEAR(totalLength(found), totalLength(expected), 1e-9 * totalLength(expected));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, OverlayLinesWherever,
    testing::Values(LinesCase{"five_point_pyramid_and_square", fivePointPyramidAndSquare},
                    LinesCase{"pyramid_and_square", pyramidAndSquare(11, 4)},
                    LinesCase{"pyramid_and_square_of_sixths_and_thirds", pyramidAndSquare(7, 4)},
                    LinesCase{"pyramid_and_square_of_thirtieths_and_tenths", pyramidAndSquare(31, 11)},
                    LinesCase{"random_overlapping", randomPair(150, 150, 100, 30, 10)},
                    LinesCase{"random_over_one_square", randomPair(150, 150, 100, 0, 0)}),
    [](const testing::TestParamInfo<LinesCase>& p) { return p.param.name; });

}  // namespace
}  // namespace qorven
