#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "surface/geometry/plane_geometry.h"
#include "surface/support/automation_error.h"
#include "surface/support/host_services.h"
#include "surface/support/status.h"
#include "surface/tin/triangle_mesh.h"
#include "surface/triangulation/circum_circle.h"
#include "surface/triangulation/sort_points_by_x.h"
#include "surface/triangulation/triangulator.h"
#include "tests/support/fake_host.h"
#include "tests/support/generators.h"
#include "tests/support/mesh_checks.h"

namespace qorven {
namespace {

using test::ListOf;
using test::PlanSegment;

std::shared_ptr<Collection<PointList>> constraints(std::initializer_list<std::shared_ptr<PointList>> lists) {
  auto collection = std::make_shared<Collection<PointList>>();
  for (const auto& list : lists) collection->Add(list);
  return collection;
}

std::shared_ptr<TriangleMesh> triangulate(PointList& points, const std::shared_ptr<Collection<PointList>>& cCon,
                                          double ladoMax = 1000, cExitCodes expected = ecNoErrors) {
  Triangulator triangulator;
  triangulator.Initialise(points, cCon);
  auto mesh = triangulator.GetTriangleMesh(ladoMax);
  EXPECT_EQ(triangulator.LastErrorCode, expected);
  return mesh;
}

double planArea(const TriangleMesh& mesh) {
  double area = 0;
  for (const auto& t : test::TrianglesOf(mesh)) area += -test::SignedArea2(t.A, t.B, t.C) / 2;
  return area;
}

// Segments of a polyline's consecutive vertices.
std::vector<PlanSegment> segmentsOf(const PointList& line) {
  std::vector<PlanSegment> segments;
  for (std::int32_t i = 1; i < line.count; ++i) {
    double x1, y1, z1, x2, y2, z2;
    line.GetPoint(i, x1, y1, z1);
    line.GetPoint(i + 1, x2, y2, z2);
    segments.push_back({{x1, y1}, {x2, y2}});
  }
  return segments;
}

// ---- Small routines ----

TEST(TriangulatorRoutines, CircumCircleLeavesCentreOfCollinearCornersUnwritten) {
  double xc = 7, yc = 7, r = 7;
  CircumCircle({0, 0, 0, 0}, {2, 0, 0, 0}, {0, 2, 0, 0}, xc, yc, r);
  EXPECT_DOUBLE_EQ(xc, 1);
  EXPECT_DOUBLE_EQ(yc, 1);
  EXPECT_DOUBLE_EQ(r, std::sqrt(2.0));
  xc = yc = 7;
  CircumCircle({0, 0, 0, 0}, {1, 1, 0, 0}, {2, 2, 0, 0}, xc, yc, r);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(xc, 7);
  EXPECT_EQ(yc, 7);
}

TEST(TriangulatorRoutines, SortPointsByXSortsTheRangeOnly) {
  std::vector<VertexRecord> v = {{9, 0, 0, 0}, {3, 0, 0, 1}, {1, 0, 0, 2}, {2, 0, 0, 3}, {0, 0, 0, 4}};
  SortPointsByX(1, 3, v);
  EXPECT_EQ(v[1].X, 1);
  EXPECT_EQ(v[2].X, 2);
  EXPECT_EQ(v[3].X, 3);
  EXPECT_EQ(v[4].X, 0);
  SortPointsByX(3, 3, v);
  SortPointsByX(4, 2, v);
  EXPECT_THROW(SortPointsByX(1, 9, v), AutomationError);

  std::mt19937 random(3);
  std::vector<VertexRecord> many(20001);
  for (auto& r : many) r.X = static_cast<double>(random() % 50);  // many equal keys
  SortPointsByX(1, 20000, many);
  EXPECT_TRUE(std::is_sorted(many.begin() + 1, many.end(), [](auto& a, auto& b) { return a.X < b.X; }));
}

TEST(TriangulatorRoutines, Utilities) {
  Triangulator t;
  EXPECT_EQ(t.GetZFromPlane(0, 0, 0, 1, 0, 1, 0, 1, 2, 1, 1), 3);
  EXPECT_THROW(t.GetZFromPlane(0, 0, 0, 1, 1, 1, 2, 2, 2, 1, 1), AutomationError);
  EXPECT_EQ(t.distp1p2(0, 0, 3, 4), 5);
  const std::string version = t.Version();
  EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 2) << version;
}

// ---- Small surfaces ----

TEST(GetTriangleMesh, ThreePointsGiveOneClockwiseTriangle) {
  auto points = ListOf(tdPoint, {{0, 0, 1}, {1, 0, 2}, {0, 1, 3}});
  const auto mesh = triangulate(*points, nullptr);
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->PointCount, 3);
  ASSERT_EQ(mesh->TriangleCount, 1);
  EXPECT_TRUE(test::AllClockwise(*mesh));
}

TEST(GetTriangleMesh, SideEqualToLadoMaxIsTooLong) {
  for (const double ladoMax : {1.0, 0.0, -5.0}) {
    auto points = ListOf(tdPoint, {{0, 0, 1}, {1, 0, 2}, {0, 1, 3}});
    const auto mesh = triangulate(*points, nullptr, ladoMax);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->PointCount, 3);
    EXPECT_EQ(mesh->TriangleCount, 0) << ladoMax;
  }
  // A 3-4-5 triangle: its longest side equals ladoMax 5.
  auto points = ListOf(tdPoint, {{0, 0, 1}, {4, 0, 2}, {0, 3, 3}});
  EXPECT_EQ(triangulate(*points, nullptr, 5)->TriangleCount, 0);
  EXPECT_EQ(triangulate(*points, nullptr, 5.001)->TriangleCount, 1);
}

TEST(GetTriangleMesh, NoTriangleTouchesAPointWithoutElevation) {
  auto points = ListOf(tdPoint, {{0, 0, 1}, {10, 0, 2}, {10, 10, 3}, {0, 10, 4}, {5, 5, NoElevation}});
  const auto mesh = triangulate(*points, nullptr);
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->PointCount, 5);
  for (const auto& t : test::TrianglesOf(*mesh)) {
    EXPECT_NE(t.A.Z, NoElevation);
    EXPECT_NE(t.B.Z, NoElevation);
    EXPECT_NE(t.C.Z, NoElevation);
  }
}

TEST(GetTriangleMesh, NothingToTriangulateIsMissingData) {
  auto polyline = ListOf(tdPolyline, {{0, 0, 1}, {1, 0, 2}, {0, 1, 3}});
  auto twoPoints = ListOf(tdPoint, {{0, 0, 1}, {1, 0, 2}});
  auto empty = std::make_shared<PointList>();
  for (auto* points : {polyline.get(), twoPoints.get(), empty.get()}) {
    Triangulator triangulator;
    triangulator.Initialise(*points, nullptr);
    EXPECT_FALSE(triangulator.GetTriangleMesh());
    EXPECT_EQ(triangulator.LastErrorCode, ecMissingData);
  }
}

TEST(GetTriangleMesh, CollinearPointsGiveAnEmptyMeshWithWrongConstraints) {
  auto points = ListOf(tdPoint, {{0, 0, 1}, {1, 1, 2}, {2, 2, 3}, {3, 3, 4}});
  const auto mesh = triangulate(*points, nullptr, 1000, ecWrongConstraints);
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->PointCount, 0);
  EXPECT_EQ(mesh->TriangleCount, 0);
}

// ---- The surface covers the convex hull of its points ----

struct HullCase {
  std::string name;
  double width, height;  // the rectangle of the points, corners included
  std::int32_t inner;    // random points inside it
  std::uint32_t seed;
  friend void PrintTo(const HullCase& c, std::ostream* out) { *out << c.name; }
};

class HullCover : public testing::TestWithParam<HullCase> {};

// Regression: the enclosing triangle's circles decided the thin triangles along the
// hull, so a point a few millimetres inside a side left the sliver beside it out
// (0.625 m2 for 25 mm on a 100 m side).
TEST_P(HullCover, PointsJustInsideTheSidesLeaveNoSliverOut) {
  const HullCase& c = GetParam();
  for (const auto& [x0, y0] : {std::pair{0.0, 0.0}, {300000.0, 4000000.0}}) {
    SCOPED_TRACE(x0);
    std::mt19937 random(c.seed);
    std::uniform_real_distribution<double> along(0.05, 0.95);
    PointList points;
    const auto add = [&](double x, double y) { points.AddVertex(x0 + x, y0 + y, 100 + 0.01 * x - 0.02 * y); };
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {c.width, 0.0}, {c.width, c.height}, {0.0, c.height}}) add(x, y);
    // Millimetres inside each side, and some on it.
    for (const double inside : {0.002, 0.005, 0.025, 0.0}) {
      for (int k = 0; k < 3; ++k) {
        add(along(random) * c.width, inside);
        add(c.width - inside, along(random) * c.height);
        add(along(random) * c.width, c.height - inside);
        add(inside, along(random) * c.height);
      }
    }
    for (std::int32_t i = 0; i < c.inner; ++i) add(along(random) * c.width, along(random) * c.height);
    const auto mesh = triangulate(points, nullptr);
    ASSERT_TRUE(mesh);
    const double hull = c.width * c.height;
    EXPECT_NEAR(planArea(*mesh), hull, 1e-9 * hull);
    EXPECT_TRUE(test::AllClockwise(*mesh));
    EXPECT_TRUE(test::NoOverlaps(*mesh));
    EXPECT_TRUE(test::EveryPointUsed(*mesh));
    EXPECT_TRUE(test::ConstrainedDelaunay(*mesh, {}));
  }
}

INSTANTIATE_TEST_SUITE_P(Clouds, HullCover,
                         testing::Values(HullCase{"square", 400, 400, 300, 1}, HullCase{"sparse", 100, 100, 5, 2},
                                         HullCase{"thin_strip", 1000, 2, 200, 3}),
                         [](const testing::TestParamInfo<HullCase>& p) { return p.param.name; });

TEST(GetTriangleMesh, PhasesAndFinalProgress) {
  auto status = std::make_shared<Status>();
  std::vector<std::string> phases;
  std::int32_t lastProgress = -1;
  status->OnStatusPhase([&](std::string& code) { phases.push_back(code); });
  status->OnProgress([&](std::int32_t& percent) { lastProgress = percent; });
  status->Listen();
  auto points = test::GridPoints(5, 5, 10);
  auto hull = ListOf(csHull, {{-1, -1, 0}, {41, -1, 0}, {41, 41, 0}, {-1, 41, 0}, {-1, -1, 0}});
  auto hole = ListOf(csHole, {{15, 15, 0}, {25, 15, 0}, {25, 25, 0}, {15, 25, 0}, {15, 15, 0}});
  triangulate(*points, constraints({hull, hole}));
  EXPECT_EQ(phases, (std::vector<std::string>{"INITTRI", "START_TRIANGULATION", "SET_CONSTRAINTS",
                                              "REMOVING_EXTERNAL_HULL", "MAKING_AREAS", "SAVING_TRIANGLES", "IDLE"}));
  EXPECT_EQ(lastProgress, 100);
  std::make_shared<Status>()->Listen();
}

// A handler may let other work Listen on a Status of its own: the reports that follow
// go to that one, and the first, held only as ActiveStatus, is released safely.
TEST(GetTriangleMesh, ReportsFollowAListenFromInsideAHandler) {
  auto second = std::make_shared<Status>();
  std::vector<std::string> firstPhases, secondPhases;
  second->OnStatusPhase([&](std::string& code) { secondPhases.push_back(code); });
  auto first = std::make_shared<Status>();
  first->OnStatusPhase([&](std::string& code) {
    firstPhases.push_back(code);
    second->Listen();
  });
  first->Listen();
  first.reset();
  auto points = test::GridPoints(3, 3, 10);
  ASSERT_TRUE(triangulate(*points, nullptr));
  EXPECT_EQ(firstPhases, (std::vector<std::string>{"INITTRI"}));
  EXPECT_EQ(secondPhases, (std::vector<std::string>{"START_TRIANGULATION", "SAVING_TRIANGLES", "IDLE"}));
  std::make_shared<Status>()->Listen();
}

TEST(GetTriangleMesh, CancelDuringInsertionReturnsNoObject) {
  test::FakeHost host;
  host.escape = true;
  SetHostServices(&host);
  auto status = std::make_shared<Status>();
  std::vector<std::string> phases;
  status->OnEscKeyPressed([](bool& cancel) { cancel = true; });
  status->OnStatusPhase([&](std::string& code) { phases.push_back(code); });
  status->Listen();
  auto points = test::RandomPoints(50, 7);
  Triangulator triangulator;
  triangulator.Initialise(*points, nullptr);
  EXPECT_FALSE(triangulator.GetTriangleMesh());
  EXPECT_EQ(triangulator.LastErrorCode, ecInterruptByUser);
  EXPECT_FALSE(CancelRequested);
  EXPECT_EQ(std::count(phases.begin(), phases.end(), "IDLE"), 0);
  std::make_shared<Status>()->Listen();
  SetHostServices(nullptr);
}

// ---- Constraints ----

TEST(Constraints, BreakLineForcesTheOtherDiagonal) {
  // A kite whose Delaunay diagonal is the short one, B-D.
  auto points = ListOf(tdPoint, {{0, 0, 1}, {5, 1, 2}, {10, 0, 3}, {5, -1, 4}});
  const auto free = triangulate(*points, nullptr);
  EXPECT_FALSE(test::SegmentsAreEdges(*free, {{{0, 0}, {10, 0}}}));

  auto line = ListOf(cspath, {{0, 0, 1}, {10, 0, 3}});
  const auto forced = triangulate(*points, constraints({line}));
  ASSERT_EQ(forced->TriangleCount, 2);
  EXPECT_TRUE(test::SegmentsAreEdges(*forced, {{{0, 0}, {10, 0}}}));
  EXPECT_TRUE(test::AllClockwise(*forced));
  EXPECT_TRUE(test::NoOverlaps(*forced));
  EXPECT_EQ(points->count, 4);  // both ends were points already
}

TEST(Constraints, SegmentThroughAVertexGoesInAsTwoPieces) {
  auto points = ListOf(tdPoint, {{0, 0, 1}, {5, 0.0005, 2}, {10, 0, 3}, {5, 4, 4}, {5, -4, 5}, {2, 6, 6}});
  auto through = ListOf(cspath, {{0, 0, 1}, {10, 0, 3}});
  auto fine = ListOf(cspath, {{0, 0, 1}, {5, 4, 4}});
  const auto mesh = triangulate(*points, constraints({through, fine}));
  ASSERT_TRUE(mesh);
  EXPECT_TRUE(test::NoOverlaps(*mesh));
  EXPECT_TRUE(test::SegmentsAreEdges(*mesh, {{{0, 0}, {5, 0.0005}}, {{5, 0.0005}, {10, 0}}, {{0, 0}, {5, 4}}}));
}

class CrossingBreakLines : public testing::TestWithParam<std::int32_t> {};

// Of two crossing break lines the later one is refused and listed; the earlier stays
// whole. Over few points the crossed triangles are refilled by their corners' circles;
// over dense points the long segments cross too many for that and the crossed edges are
// flipped away, a path that must refuse the crossing too.
TEST_P(CrossingBreakLines, TheEarlierKeepsItsEdgesTheLaterIsRefused) {
  const PlanSegment firstSide = {{5.5, 50.25}, {95.5, 50.75}};
  const PlanSegment secondSide = {{50.25, 2.5}, {50.75, 4.5}};
  // No point within a centimetre of the lines, so that neither runs through one.
  const auto near = [](const PlanSegment& s, double x, double y) {
    return PointSegmentDistance(x, y, s.first.X, s.first.Y, s.second.X, s.second.Y) < 0.01;
  };
  const auto cloud = test::RandomPoints(GetParam(), 4, 100);
  PointList points;
  for (std::int32_t i = 1; i <= cloud->count; ++i) {
    double x = 0, y = 0, z = 0;
    cloud->GetPoint(i, x, y, z);
    if (!near(firstSide, x, y) && !near({{50.75, 4.5}, {50.5, 97.25}}, x, y)) points.AddVertex(x, y, z);
  }
  auto first = ListOf(cspath, {{5.5, 50.25, 1}, {95.5, 50.75, 1}});
  auto second = ListOf(cspath, {{50.25, 2.5, 1}, {50.75, 4.5, 1}, {50.5, 97.25, 1}});
  Triangulator triangulator;
  triangulator.Initialise(points, constraints({first, second}));
  const auto mesh = triangulator.GetTriangleMesh();
  ASSERT_TRUE(mesh);
  EXPECT_EQ(triangulator.LastErrorCode, ecWrongConstraints);
  EXPECT_TRUE(test::NoOverlaps(*mesh));
  EXPECT_TRUE(test::SegmentsAreEdges(*mesh, {firstSide, secondSide}));
  ASSERT_EQ(triangulator.RefusedSegments.size(), 1u);
  EXPECT_EQ(triangulator.RefusedSegments[0].Item, 2);
  EXPECT_EQ(triangulator.RefusedSegments[0].Vertex, 2);
  EXPECT_EQ(triangulator.RefusedSegments[0].Reason, "it crosses a constraint segment inserted before it");
}

INSTANTIATE_TEST_SUITE_P(Points, CrossingBreakLines, testing::Values(300, 12000),
                         [](const testing::TestParamInfo<std::int32_t>& p) {
                           return p.param == 300 ? std::string("few") : std::string("dense");
                         });

TEST(Constraints, BreakLineVertexNearAPointUsesThatPoint) {
  auto points = ListOf(tdPoint, {{0, 0, 1}, {5, 1, 2}, {10, 0, 3}, {5, -1, 4}});
  auto line = ListOf(cspath, {{0.0005, -0.0005, 50}, {10, 0, 3}, {20, 5, 7}});
  const auto mesh = triangulate(*points, constraints({line}));
  EXPECT_EQ(points->count, 5);  // only the far vertex was appended
  double x, y, z, t;
  points->GetPoint(5, x, y, z, t);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(z, 7);
  EXPECT_EQ(t, 5);
  EXPECT_TRUE(test::SegmentsAreEdges(*mesh, {{{0, 0}, {10, 0}}, {{10, 0}, {20, 5}}}));
}

TEST(Constraints, BoundaryClipsAConcaveOutline) {
  auto points = test::GridPoints(11, 11, 1, 0.01, 5);
  // An L-shaped boundary inside the grid, closed on its first vertex.
  auto hull = ListOf(csHull, {{0.5, 0.5, 0}, {9.5, 0.5, 0}, {9.5, 4.5, 0}, {4.5, 4.5, 0}, {4.5, 9.5, 0},
                              {0.5, 9.5, 0}, {0.5, 0.5, 0}});
  const auto mesh = triangulate(*points, constraints({hull}));
  ASSERT_TRUE(mesh);
  EXPECT_TRUE(test::AllClockwise(*mesh));
  EXPECT_TRUE(test::NoOverlaps(*mesh));
  EXPECT_TRUE(test::SegmentsAreEdges(*mesh, segmentsOf(*hull)));
  EXPECT_NEAR(planArea(*mesh), 9 * 4 + 4 * 5, 1e-9);
}

TEST(Constraints, HoleIsCutOut) {
  auto points = test::GridPoints(11, 11, 1, 0.01, 6);
  auto hole = ListOf(csHole, {{3.5, 3.5, 0}, {6.5, 3.5, 0}, {6.5, 6.5, 0}, {3.5, 6.5, 0}, {3.5, 3.5, 0}});
  const auto whole = triangulate(*test::GridPoints(11, 11, 1, 0.01, 6), nullptr);
  const auto mesh = triangulate(*points, constraints({hole}));
  ASSERT_TRUE(mesh);
  EXPECT_TRUE(test::NoOverlaps(*mesh));
  EXPECT_TRUE(test::SegmentsAreEdges(*mesh, segmentsOf(*hole)));
  EXPECT_NEAR(planArea(*mesh), planArea(*whole) - 9, 1e-9);
  for (const auto& t : test::TrianglesOf(*mesh)) {
    const double cx = (t.A.X + t.B.X + t.C.X) / 3, cy = (t.A.Y + t.B.Y + t.C.Y) / 3;
    EXPECT_FALSE(cx > 3.5 && cx < 6.5 && cy > 3.5 && cy < 6.5);
  }
}

TEST(Constraints, BoundaryAndHolesThatRemoveEverything) {
  auto points = test::GridPoints(5, 5, 1);
  auto hull = ListOf(csHull, {{-1, -1, 0}, {5, -1, 0}, {5, 5, 0}, {-1, 5, 0}, {-1, -1, 0}});
  auto hole = ListOf(csHole, {{-1, -1, 0}, {5, -1, 0}, {5, 5, 0}, {-1, 5, 0}, {-1, -1, 0}});
  const auto mesh = triangulate(*points, constraints({hull, hole}), 1000, ecWrongConstraints);
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->TriangleCount, 0);
  EXPECT_EQ(mesh->PointCount, 29);  // every vertex stays a point
}

TEST(Constraints, BreakLineLeavingTheBoundaryIsRefusedWithoutOverlaps) {
  auto points = test::GridPoints(8, 8, 1, 0.02, 9);
  auto hull = ListOf(csHull, {{0.5, 0.5, 0}, {6.5, 0.5, 0}, {6.5, 6.5, 0}, {0.5, 6.5, 0}, {0.5, 0.5, 0}});
  auto line = ListOf(cspath, {{2.3, 2.4, 0}, {9.7, 3.1, 0}});  // second end outside the boundary
  const auto mesh = triangulate(*points, constraints({hull, line}), 1000, ecWrongConstraints);
  ASSERT_TRUE(mesh);
  EXPECT_TRUE(test::NoOverlaps(*mesh));
  EXPECT_TRUE(test::AllClockwise(*mesh));
}

// Break lines that cross each other or run anywhere: a segment whose cavity the two
// sides cannot refill exactly is refused, and nothing ever overlaps.
TEST(Constraints, ArbitraryBreakLinesNeverLeaveOverlaps) {
  int refused = 0;
  for (std::uint32_t seed = 1; seed <= 150; ++seed) {
    auto points = test::RandomPoints(60, seed, 100);
    std::mt19937 random(seed);
    auto cCon = std::make_shared<Collection<PointList>>();
    for (int k = 0; k < 3; ++k) {
      const double x1 = random() % 100, y1 = random() % 100, x2 = random() % 100, y2 = random() % 100;
      cCon->Add(ListOf(cspath, {{x1 + 0.37, y1 + 0.21, 5}, {x2 + 0.13, y2 + 0.71, 5}}));
    }
    Triangulator triangulator;
    triangulator.Initialise(*points, cCon);
    const auto mesh = triangulator.GetTriangleMesh();
    ASSERT_TRUE(mesh);
    EXPECT_TRUE(test::NoOverlaps(*mesh)) << "seed " << seed;
    EXPECT_TRUE(test::AllClockwise(*mesh)) << "seed " << seed;
    refused += triangulator.LastErrorCode == ecWrongConstraints;
  }
  EXPECT_GT(refused, 0);
}

// Constraint vertices on a lattice of half the tolerance, so that many lie exactly on
// the 0.001 bound of several points: each must stand for the first point FindPoint
// finds, and the others must be appended in order, as a lookup through the list does.
TEST(Initialise, LooksUpConstraintVerticesAsFindPointDoes) {
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    std::mt19937 random(seed);
    const auto lattice = [&random] { return static_cast<double>(random() % 40) * 0.0005; };
    auto points = std::make_shared<PointList>();
    for (int k = 0; k < 60; ++k) points->AddVertex(lattice(), lattice(), k);
    auto cCon = std::make_shared<Collection<PointList>>();
    for (const cEnumModel model : {cspath, csHole, cspath, csHull}) {
      auto list = std::make_shared<PointList>();
      list->Model = model;
      for (int k = 0; k < 6; ++k) list->AddVertex(lattice(), lattice(), 100 + k);
      cCon->Add(list);
    }
    PointList expected = *points;
    for (const auto& list : *cCon) {
      for (std::int32_t j = 1; j <= list->count; ++j) {
        double x, y, z;
        list->GetPoint(j, x, y, z);
        if (expected.FindPoint(x, y, PointTolerance, 0) == 0) expected.AddVertex(x, y, z, 0);
      }
    }
    Triangulator triangulator;
    triangulator.Initialise(*points, cCon);
    ASSERT_EQ(points->count, expected.count) << "seed " << seed;
    for (std::int32_t i = 1; i <= expected.count; ++i) {
      VertexRecord e, a;
      expected.GetPoint(i, e.X, e.Y, e.Z, e.T);
      points->GetPoint(i, a.X, a.Y, a.Z, a.T);
      EXPECT_EQ(e, a) << "seed " << seed << " point " << i;
    }
  }
}

// Examples that do not go through FindPoint: a constraint vertex within 0.001 of a
// point in X and in Y, bounds included, stands for it; one farther is appended.
TEST(Initialise, ConstraintVertexWithinTheBoxOfAPointIsNotAppended) {
  const struct {
    double x, y;
    bool appended;
  } cases[] = {{2, 2, false},      {2.0005, 1.9995, false}, {2.001, 2, false},  {2, 1.999, false},
               {2.001, 2.001, false}, {2.0011, 2, true},     {2, 1.9989, true}, {1.9989, 2.0011, true}};
  for (const auto& c : cases) {
    auto points = ListOf(tdPoint, {{2, 2, 5}, {20, 0, 1}, {0, 20, 2}});
    auto line = ListOf(cspath, {{c.x, c.y, 9}, {10, 10, 9}});
    Triangulator triangulator;
    triangulator.Initialise(*points, constraints({line}));
    EXPECT_EQ(points->count, c.appended ? 5 : 4) << c.x << " " << c.y;
  }
}

TEST(Initialise, AConstraintVertexStandsForTheFirstPointNearIt) {
  // Both (0, 0.0008) and (0.0005, -0.0009) lie within 0.001 of the line's first vertex.
  auto points = ListOf(tdPoint, {{5, 5, 1}, {0, 0.0008, 2}, {0.0005, -0.0009, 3}, {0, 10, 4}, {5, -5, 5}, {-4, 1, 6}});
  auto line = ListOf(cspath, {{0, 0, 9}, {0, 10, 9}});
  const auto mesh = triangulate(*points, constraints({line}));
  EXPECT_EQ(points->count, 6);
  EXPECT_TRUE(test::SegmentsAreEdges(*mesh, {{{0, 0.0008}, {0, 10}}}));
}

// ---- Break lines given as segments ----

struct SegmentsCase {
  std::string name;
  std::function<std::shared_ptr<PointList>()> points;
  std::function<std::shared_ptr<Collection<PointList>>()> given;  // items before the segments
  std::vector<SpaceSegment> segments;
};

class BreakSegments : public testing::TestWithParam<SegmentsCase> {};

// A table of segments after the collection's items gives what the same segments give as
// two-vertex break lines appended to the collection: the same vertices appended to the
// points, the same surface, the same refusals naming the same items, the same error code.
TEST_P(BreakSegments, AsTwoVertexBreakLinesAfterTheItems) {
  const SegmentsCase& c = GetParam();
  const auto given = c.given ? c.given() : nullptr;
  auto all = std::make_shared<Collection<PointList>>();
  if (given) {
    for (const auto& item : *given) all->Add(item);
  }
  for (const SpaceSegment& s : c.segments) {
    all->Add(ListOf(cspath, {{s.Start.X, s.Start.Y, s.Start.Z}, {s.End.X, s.End.Y, s.End.Z}}));
  }
  auto pointsForLists = c.points();
  auto pointsForTable = c.points();
  Triangulator byLists;
  byLists.Initialise(*pointsForLists, all);
  Triangulator byTable;
  byTable.Initialise(*pointsForTable, given, c.segments);
  EXPECT_EQ(VerticesOf(*pointsForTable), VerticesOf(*pointsForLists));

  const auto expected = byLists.GetTriangleMesh();
  const auto found = byTable.GetTriangleMesh();
  ASSERT_EQ(!found, !expected);
  if (expected) {
    EXPECT_TRUE(test::SameMesh(*expected, *found));
  }
  EXPECT_EQ(byTable.LastErrorCode, byLists.LastErrorCode);
  ASSERT_EQ(byTable.RefusedSegments.size(), byLists.RefusedSegments.size());
  for (std::size_t k = 0; k < byLists.RefusedSegments.size(); ++k) {
    EXPECT_EQ(byTable.RefusedSegments[k].Item, byLists.RefusedSegments[k].Item);
    EXPECT_EQ(byTable.RefusedSegments[k].Vertex, byLists.RefusedSegments[k].Vertex);
    EXPECT_EQ(byTable.RefusedSegments[k].Reason, byLists.RefusedSegments[k].Reason);
  }
}

SpaceSegment segment(double x1, double y1, double z1, double x2, double y2, double z2) {
  return SpaceSegment{SpacePoint{x1, y1, z1}, SpacePoint{x2, y2, z2}};
}

INSTANTIATE_TEST_SUITE_P(
    Initialise, BreakSegments,
    testing::Values(
        // From point to point, between points (the second segment starts where the first
        // one's appended end lies), within the tolerance of a point, of no length.
        SegmentsCase{"on_and_between_points",
                     [] { return test::GridPoints(6, 6, 2, 0.3, 3); },
                     nullptr,
                     {segment(0, 0, 1, 10, 10, 2), segment(1.1, 7.3, 5, 8.9, 2.7, 6), segment(8.9, 2.7, 7, 9.5, 0.4, 8),
                      segment(4.0004, 3.9995, 9, 6.3, 4.1, 9), segment(3.3, 3.3, 1, 3.3005, 3.3, 1)}},
        // The later of two crossing segments is refused.
        SegmentsCase{"crossing", [] { return test::RandomPoints(300, 4, 100); }, nullptr,
                     {segment(10.5, 50.25, 1, 90.5, 50.75, 1), segment(50.25, 10.5, 1, 50.5, 90.25, 1)}},
        // After a boundary, a hole and a break line of three vertices; one segment leaves
        // the boundary and one crosses the given break line.
        SegmentsCase{"after_a_boundary_a_hole_and_a_break_line",
                     [] { return test::GridPoints(12, 12, 1, 0.02, 9); },
                     [] {
                       return constraints(
                           {ListOf(csHull, {{0.5, 0.5, 0}, {9.5, 0.5, 0}, {9.5, 9.5, 0}, {0.5, 9.5, 0}, {0.5, 0.5, 0}}),
                            ListOf(csHole, {{6.2, 6.2, 0}, {8.2, 6.2, 0}, {8.2, 8.2, 0}, {6.2, 8.2, 0}, {6.2, 6.2, 0}}),
                            ListOf(cspath, {{1.3, 4.4, 2}, {3.6, 4.6, 2}, {5.3, 4.2, 2}})});
                     },
                     {segment(1.7, 1.6, 3, 4.4, 2.2, 3), segment(2.3, 2.4, 0, 11.7, 3.1, 0),
                      segment(2.5, 3.1, 4, 2.6, 5.9, 4), segment(4.4, 2.2, 3, 5.6, 1.3, 3)}},
        // A list that is not a point set leaves nothing to triangulate either way.
        SegmentsCase{"not_a_point_set", [] { return ListOf(tdPolyline, {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}); },
                     nullptr, {segment(1, 1, 0, 2, 1, 0)}}),
    [](const testing::TestParamInfo<SegmentsCase>& p) { return p.param.name; });

// An end without a place in plan is never found, so each repeat of it is appended; a
// repeated end that is found once appended is appended once.
TEST(Initialise, RepeatedSegmentEndsAreAppendedAsFindPointAnswers) {
  auto points = test::GridPoints(4, 4, 2, 0.3, 5);
  const double nan = std::nan("");
  std::vector<SpaceSegment> segments(20, segment(nan, 1, 0, 2.5, 2.5, 0));
  segments.push_back(segment(2.5, 2.5, 0, 0.5, 3.5, 0));
  Triangulator triangulator;
  triangulator.Initialise(*points, nullptr, segments);
  EXPECT_EQ(points->count, 16 + 20 + 2);
}

// Segment ends on a lattice of half the tolerance, many repeated: some at -0, some
// with an elevation beyond 1E+30 (which a lookup never finds, so a repeat of such an end
// is looked up again), some without a place in plan. Each end must stand for what
// FindPoint finds, or be appended, as a lookup of every end in turn does.
TEST(Initialise, SegmentEndsAreLookedUpAsFindPointDoes) {
  for (std::uint32_t seed = 1; seed <= 4; ++seed) {
    std::mt19937 random(seed);
    const auto lattice = [&random] {
      const double c = static_cast<double>(random() % 120) * 0.0005;
      return c == 0 && random() % 2 == 0 ? -0.0 : c;
    };
    const auto end = [&] {
      const std::uint32_t kind = random() % 20;
      return SpacePoint{kind == 0 ? std::nan("") : lattice(), lattice(), kind == 1 ? 1E+31 : 0.5};
    };
    // Corners around the lattice: the hull's own lookups find them.
    auto points = ListOf(tdPoint, {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
    for (int k = 0; k < 200; ++k) points->AddVertex(lattice(), lattice(), k);
    std::vector<SpaceSegment> segments(3000);
    for (SpaceSegment& s : segments) s = SpaceSegment{end(), end()};
    PointList expected = *points;
    for (const SpaceSegment& s : segments) {
      for (const SpacePoint& p : {s.Start, s.End}) {
        if (expected.FindPoint(p.X, p.Y, PointTolerance, 0) == 0) expected.AddVertex(p.X, p.Y, p.Z, 0);
      }
    }
    Triangulator triangulator;
    triangulator.Initialise(*points, nullptr, segments);
    const auto same = [](const VertexRecord& a, const VertexRecord& b) {
      return std::memcmp(&a, &b, sizeof a) == 0;  // NaN and -0 compared to the bit
    };
    const auto found = VerticesOf(*points);
    const auto wanted = VerticesOf(expected);
    ASSERT_EQ(found.size(), wanted.size()) << "seed " << seed;
    EXPECT_TRUE(std::equal(found.begin(), found.end(), wanted.begin(), same)) << "seed " << seed;
  }
}

TEST(Triangulator, ReuseNeverKeepsTheEarlierSurface) {
  Triangulator triangulator;
  auto first = test::RandomPoints(200, 1);
  triangulator.Initialise(*first, nullptr);
  ASSERT_TRUE(triangulator.GetTriangleMesh());

  auto notPoints = ListOf(tdPolyline, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  triangulator.Initialise(*notPoints, nullptr);
  EXPECT_FALSE(triangulator.GetTriangleMesh());
  EXPECT_EQ(triangulator.LastErrorCode, ecMissingData);
}

TEST(Triangulator, SecondCallWithoutInitialiseTriangulatesWithoutConstraints) {
  auto points = ListOf(tdPoint, {{0, 0, 1}, {5, 1, 2}, {10, 0, 3}, {5, -1, 4}});
  auto line = ListOf(cspath, {{0, 0, 1}, {10, 0, 3}});
  Triangulator triangulator;
  triangulator.Initialise(*points, constraints({line}));
  const auto first = triangulator.GetTriangleMesh();
  EXPECT_TRUE(test::SegmentsAreEdges(*first, {{{0, 0}, {10, 0}}}));
  const auto second = triangulator.GetTriangleMesh();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->TriangleCount, 2);
  EXPECT_FALSE(test::SegmentsAreEdges(*second, {{{0, 0}, {10, 0}}}));
}

TEST(Triangulator, SecondCallFarFromTheOriginGivesTheSameSurface) {
  // The vertices are moved near the origin for the tests and back for the output.
  auto points = test::RandomPoints(300, 7, 1000, 4.5e6, 5.1e6);
  Triangulator triangulator;
  triangulator.Initialise(*points, nullptr);
  const auto first = triangulator.GetTriangleMesh();
  const auto second = triangulator.GetTriangleMesh();
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(test::SameMesh(*first, *second));
}

// Handing the vertex table over gives the surface a copy would give (tags, extents and
// file included) and leaves the triangulator waiting for a new Initialise.
TEST(Triangulator, TakeTriangleMeshGivesTheSurfaceGetTriangleMeshGives) {
  auto tagged = test::RandomPoints(300, 3, 1000, 4.5e6, 5.1e6);
  for (std::int32_t i = 1; i <= tagged->count; i += 3) tagged->ChangePoint(i, std::nullopt, std::nullopt, std::nullopt, Variant(i * 7.0));
  auto boundary = ListOf(csHull, {{100, 100, 0}, {900, 150, 0}, {500, 500, 0}, {850, 900, 0}, {120, 800, 0}});
  auto breakLine = ListOf(cspath, {{200, 300, 5}, {700, 650, 9}});
  struct Case {
    const char* name;
    std::shared_ptr<PointList> points;
    std::shared_ptr<Collection<PointList>> constraints;
  };
  const Case cases[] = {
      {"tagged, far from the origin", tagged, nullptr},
      {"boundary and break line", test::RandomPoints(400, 4), constraints({boundary, breakLine})},
  };
  for (const Case& c : cases) {
    Triangulator copying, handing;
    copying.Initialise(*c.points, c.constraints);
    handing.Initialise(*c.points, c.constraints);
    const auto copied = copying.GetTriangleMesh();
    const auto handed = handing.TakeTriangleMesh();
    ASSERT_TRUE(copied && handed) << c.name;
    EXPECT_EQ(handing.LastErrorCode, copying.LastErrorCode) << c.name;
    EXPECT_TRUE(test::SameMesh(*copied, *handed)) << c.name;
    EXPECT_FALSE(handing.GetTriangleMesh()) << c.name;
    EXPECT_EQ(handing.LastErrorCode, ecMissingData) << c.name;
  }
}

// ---- Invariants on random input ----

TEST(RandomSurfaces, DelaunayWithoutConstraints) {
  for (const std::uint32_t seed : {1u, 2u, 3u}) {
    auto points = test::RandomPoints(1000, seed);
    const auto mesh = triangulate(*points, nullptr);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->PointCount, 1000);
    EXPECT_GT(mesh->TriangleCount, 1900);
    EXPECT_TRUE(test::AllClockwise(*mesh));
    EXPECT_TRUE(test::NoOverlaps(*mesh));
    EXPECT_TRUE(test::ConstrainedDelaunay(*mesh, {}));
  }
}

// Random segments between the points that cross no other segment and pass no other
// point closely.
std::vector<std::shared_ptr<PointList>> randomBreakLines(const PointList& points, int wanted, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::shared_ptr<PointList>> lines;
  std::vector<PlanSegment> taken;
  const auto pointAt = [&](std::int32_t i) {
    double x, y, z;
    points.GetPoint(i, x, y, z);
    return test::XYZ{x, y, z};
  };
  for (int attempt = 0; attempt < 20 * wanted && static_cast<int>(lines.size()) < wanted; ++attempt) {
    const auto a = pointAt(1 + static_cast<std::int32_t>(random() % static_cast<unsigned>(points.count)));
    const auto b = pointAt(1 + static_cast<std::int32_t>(random() % static_cast<unsigned>(points.count)));
    const double length = std::hypot(b.X - a.X, b.Y - a.Y);
    if (length < 20 || length > 150) continue;
    bool clear = true;
    for (std::int32_t i = 1; i <= points.count && clear; ++i) {
      const auto p = pointAt(i);
      if ((p.X == a.X && p.Y == a.Y) || (p.X == b.X && p.Y == b.Y)) continue;
      const double t = ((p.X - a.X) * (b.X - a.X) + (p.Y - a.Y) * (b.Y - a.Y)) / (length * length);
      if (t < -0.01 || t > 1.01) continue;
      const double distance = std::fabs((b.X - a.X) * (p.Y - a.Y) - (b.Y - a.Y) * (p.X - a.X)) / length;
      clear = distance > 0.5;
    }
    for (const auto& [c, d] : taken) {
      if (!clear) break;
      const auto side = [](PlanPoint p, PlanPoint q, test::XYZ r) { return (q.X - p.X) * (r.Y - p.Y) - (q.Y - p.Y) * (r.X - p.X); };
      const auto sideOf = [](test::XYZ p, test::XYZ q, PlanPoint r) { return (q.X - p.X) * (r.Y - p.Y) - (q.Y - p.Y) * (r.X - p.X); };
      const bool sharesEnd = (c.X == a.X && c.Y == a.Y) || (c.X == b.X && c.Y == b.Y) || (d.X == a.X && d.Y == a.Y) ||
                             (d.X == b.X && d.Y == b.Y);
      if (sharesEnd) {
        clear = false;
        break;
      }
      clear = !(side(c, d, a) * side(c, d, b) <= 0 && sideOf(a, b, c) * sideOf(a, b, d) <= 0);
    }
    if (!clear) continue;
    taken.push_back({{a.X, a.Y}, {b.X, b.Y}});
    lines.push_back(ListOf(cspath, {a, b}));
  }
  return lines;
}

TEST(RandomSurfaces, ConstrainedDelaunayWithBreakLines) {
  for (const std::uint32_t seed : {11u, 12u}) {
    auto points = test::RandomPoints(1000, seed);
    const auto lines = randomBreakLines(*points, 40, seed);
    auto collection = std::make_shared<Collection<PointList>>();
    std::vector<PlanSegment> segments;
    for (const auto& line : lines) {
      collection->Add(line);
      const auto s = segmentsOf(*line);
      segments.insert(segments.end(), s.begin(), s.end());
    }
    ASSERT_GE(segments.size(), 20u);
    const auto mesh = triangulate(*points, collection);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(points->count, 1000);
    EXPECT_TRUE(test::AllClockwise(*mesh));
    EXPECT_TRUE(test::NoOverlaps(*mesh));
    EXPECT_TRUE(test::SegmentsAreEdges(*mesh, segments));
    EXPECT_TRUE(test::ConstrainedDelaunay(*mesh, segments));
  }
}

}  // namespace
}  // namespace qorven
