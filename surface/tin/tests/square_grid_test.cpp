#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "surface/geometry/plane_geometry.h"
#include "surface/support/automation_error.h"
#include "surface/support/host_services.h"
#include "surface/support/rounding.h"
#include "surface/support/status.h"
#include "surface/tin/quad_mesh.h"
#include "surface/tin/square_grid.h"
#include "surface/tin/tests/test_surfaces.h"
#include "surface/tin/triangle_mesh.h"
#include "tests/support/error_number.h"
#include "tests/support/fake_host.h"
#include "tests/support/memory_limit.h"

namespace qorven {
namespace {

using test::ErrorNumberOf;
using testing_support::gridSurface;
using testing_support::pointOf;
using testing_support::triangleOf;

using Quad = std::array<double, 12>;

Quad quadOf(const QuadMesh& quads, std::int32_t idx) {
  Quad q;
  q.fill(-1);
  quads.GetQuad(idx, q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7], q[8], q[9], q[10], q[11]);
  return q;
}

std::vector<Quad> quadsOf(const QuadMesh& quads) {
  std::vector<Quad> all;
  for (std::int32_t i = 1; i <= quads.QuadCount; ++i) all.push_back(quadOf(quads, i));
  return all;
}

// A surface over the rectangle from (x0, y0), columns x rows cells of `cell`, on the
// plane z = x / 10 + y / 100.
std::shared_ptr<TriangleMesh> planeSurface(int columns, int rows, double x0, double y0, double cell) {
  return gridSurface(columns, rows, x0, y0, cell, 0, 1, [](double x, double y) { return x / 10 + y / 100; });
}

double planeAt(double x, double y) { return x / 10 + y / 100; }

// The quad of the grid cell whose north-west corner is (x, y), on that plane.
Quad cellOnPlane(double x, double y, double side) {
  return {x,        y,        planeAt(x, y),
          x,        y - side, planeAt(x, y - side),
          x + side, y - side, planeAt(x + side, y - side),
          x + side, y,        planeAt(x + side, y)};
}

void expectQuadsNear(const std::vector<Quad>& actual, const std::vector<Quad>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    for (std::size_t k = 0; k < 12; ++k) EXPECT_NEAR(actual[i][k], expected[i][k], 1e-12) << "quad " << i + 1;
  }
}

// ---- Grid layout ----

TEST(GetSquareQuadMesh, CellsInWalkOrderFromTheNorthWest) {
  const auto quads = planeSurface(2, 2, 10, 10, 2)->GetSquareQuadMesh(2);  // 4 x 4 from (10, 10)
  EXPECT_EQ(quads->Model, tdSquareQuadMesh);
  expectQuadsNear(quadsOf(*quads),
                  {cellOnPlane(10, 14, 2), cellOnPlane(10, 12, 2), cellOnPlane(12, 14, 2), cellOnPlane(12, 12, 2)});
}

// The extents grow to the north until they are square: that band is off the surface.
TEST(GetSquareQuadMesh, SquaredExtentsAddABandOffTheSurface) {
  const auto quads = planeSurface(5, 3, 100, 200, 2)->GetSquareQuadMesh(2);  // 10 x 6
  std::vector<Quad> expected;
  for (double x = 100; x < 110; x += 2) {
    for (double y = 206; y > 200; y -= 2) expected.push_back(cellOnPlane(x, y, 2));
  }
  expectQuadsNear(quadsOf(*quads), expected);
}

TEST(GetSquareQuadMesh, SurfaceSmallerThanTheSideGivesNoCell) {
  const auto quads = planeSurface(1, 1, 0, 0, 1)->GetSquareQuadMesh(2);
  EXPECT_EQ(quads->QuadCount, 0);
  EXPECT_EQ(quads->Model, tdSquareQuadMesh);
}

// Regression: grid points at X = 0 or Y = 0 counted as off the surface, so a surface in
// local coordinates lost its first column and row of cells (here 3 of 4).
TEST(GetSquareQuadMesh, PointsOnTheAxesAreOnTheSurface) {
  const auto quads = planeSurface(2, 2, 0, 0, 2)->GetSquareQuadMesh(2);
  expectQuadsNear(quadsOf(*quads),
                  {cellOnPlane(0, 4, 2), cellOnPlane(0, 2, 2), cellOnPlane(2, 4, 2), cellOnPlane(2, 2, 2)});
}

// Regression: each column of grid points from 10.1 down by 2 stops at 2.1 (10.1 - 5 x 2
// comes out below 0.1), five points where the walk took six, so cells were read across
// two columns and came out skewed.
TEST(GetSquareQuadMesh, ColumnsShortenedByRoundingStillGiveSquareCells) {
  const auto quads = planeSurface(5, 5, 0.1, 0.1, 2)->GetSquareQuadMesh(2);
  std::vector<Quad> expected;
  for (int c = 0; c < 5; ++c) {
    for (int r = 0; r < 4; ++r) {
      double y = 10.1;
      for (int k = 0; k < r; ++k) y -= 2;
      double x = 0.1;
      for (int k = 0; k < c; ++k) x += 2;
      const double below = y - 2;
      const double east = x + 2;
      expected.push_back({x, y, planeAt(x, y), x, below, planeAt(x, below), east, below, planeAt(east, below), east, y,
                          planeAt(east, y)});
    }
  }
  expectQuadsNear(quadsOf(*quads), expected);
}

// The first triangle in index order that holds a point gives its elevation.
TEST(GetSquareQuadMesh, FirstTriangleDecides) {
  auto mesh = planeSurface(2, 2, 0, 0, 2);
  mesh->MergeTriangleMesh(gridSurface(2, 2, 0, 0, 2, 0, 1, [](double, double) { return 50.0; }));
  const auto quads = mesh->GetSquareQuadMesh(2);
  expectQuadsNear(quadsOf(*quads),
                  {cellOnPlane(0, 4, 2), cellOnPlane(0, 2, 2), cellOnPlane(2, 4, 2), cellOnPlane(2, 2, 2)});
}

// Regression: a triangle without plan area that held a grid point stopped the whole grid
// with a division by zero; it is passed over.
TEST(GetSquareQuadMesh, TriangleWithoutPlanAreaIsPassedOver) {
  TriangleMesh mesh;
  mesh.AddTriangle(0, 0, 9, 0, 2, 2, 9, 0, 4, 4, 9, 0);
  mesh.MergeTriangleMesh(planeSurface(2, 2, 0, 0, 2));
  const auto quads = mesh.GetSquareQuadMesh(2);
  expectQuadsNear(quadsOf(*quads),
                  {cellOnPlane(0, 4, 2), cellOnPlane(0, 2, 2), cellOnPlane(2, 4, 2), cellOnPlane(2, 2, 2)});
}

TEST(GetSquareQuadMesh, BadSides) {
  const auto mesh = planeSurface(2, 2, 0, 0, 2);
  EXPECT_EQ(ErrorNumberOf([&] { mesh->GetSquareQuadMesh(0); }), errDivisionByZero);
  EXPECT_EQ(ErrorNumberOf([&] { TriangleMesh().GetSquareQuadMesh(2); }), errOverflow);
  EXPECT_EQ(ErrorNumberOf([&] { mesh->GetSquareQuadMesh(1); }), 0);
  EXPECT_EQ(mesh->GetSquareQuadMesh(-2), nullptr);
  EXPECT_EQ(mesh->LastErrorCode, ecGeneralFailure);
}

// ---- Progress, message loop and cancel ----

class SquareGridProgress : public testing::Test {
 protected:
  void SetUp() override {
    SetHostServices(&host_);
    CancelRequested = false;
    status_ = std::make_shared<Status>();
    status_->OnProgress([this](std::int32_t& percent) {
      reported_.push_back(percent);
      if (cancel_) CancelRequested = true;
    });
    status_->Listen();
  }
  void TearDown() override {
    std::make_shared<Status>()->Listen();
    SetHostServices(nullptr);
    CancelRequested = false;
  }

  test::FakeHost host_ = test::FastClock();
  std::shared_ptr<Status> status_;
  std::vector<std::int32_t> reported_;
  bool cancel_ = false;
};

TEST_F(SquareGridProgress, EachColumnReportsThenLetsTheMessageLoopRun) {
  const auto mesh = planeSurface(5, 5, 0, 0, 2);  // six columns
  mesh->LastErrorCode = ecWrongFormat;
  ASSERT_TRUE(mesh->GetSquareQuadMesh(2));
  EXPECT_EQ(reported_, (std::vector<std::int32_t>{0, 17, 33, 50, 67, 83, 100}));
  EXPECT_EQ(host_.messageLoopPasses, 6);
  EXPECT_EQ(mesh->LastErrorCode, ecWrongFormat);
}

TEST_F(SquareGridProgress, CancelAtTheFirstColumnGivesNothing) {
  cancel_ = true;
  const auto mesh = planeSurface(5, 5, 0, 0, 2);
  EXPECT_EQ(mesh->GetSquareQuadMesh(2), nullptr);
  EXPECT_EQ(mesh->LastErrorCode, ecInterruptByUser);
  EXPECT_FALSE(CancelRequested);
  EXPECT_EQ(reported_, (std::vector<std::int32_t>{0}));
  EXPECT_EQ(host_.messageLoopPasses, 0);
}

// ---- The grid's size: the quads it yields, against the memory available ----

// Regression: grid points were counted over the extents made square, so a road 12 km
// long and 10 m wide at side 5 (2401 x 2401 points, 5.8 million) was refused although
// its grid holds 4800 quads.
TEST(GetSquareQuadMesh, ACorridorIsSizedByTheQuadsItYields) {
  const auto road = planeSurface(1200, 1, 0, 0, 10);
  const SquareGridSize size = SizeOfSquareGrid(*road, 5);
  EXPECT_EQ(size.Points(), 2401.0 * 2401.0);
  EXPECT_GE(size.quads, 4800);
  EXPECT_LE(size.quads, 3 * 2401 * 3);  // the points within some triangle's box
  const auto quads = road->GetSquareQuadMesh(5);
  ASSERT_TRUE(quads);
  EXPECT_EQ(quads->QuadCount, 4800);
}

// A grid whose quads would not fit in the memory available is refused before any point
// is sampled; with the memory there, the same grid is laid.
TEST_F(SquareGridProgress, AGridPastTheMemoryIsRefusedBeforeItSamples) {
  const auto site = planeSurface(40, 40, 0, 0, 10);  // 401 x 401 points, 160000 quads
  const SquareGridSize size = SizeOfSquareGrid(*site, 1);
  EXPECT_EQ(size.quads, 401 * 401);
  EXPECT_GT(size.bytes, 401 * 401 * sizeof(QuadRecord));
  site->LastErrorCode = ecWrongFormat;
  {
    const testing_support::MemoryLimit limit(RLIMIT_AS, 16'000'000);
    EXPECT_EQ(site->GetSquareQuadMesh(1), nullptr);
  }
  EXPECT_EQ(site->LastErrorCode, ecGeneralFailure);
  EXPECT_TRUE(reported_.empty());
  const auto quads = site->GetSquareQuadMesh(1);
  ASSERT_TRUE(quads);
  EXPECT_EQ(quads->QuadCount, 160000);
}

// A site 3 km square at 1 m in projected coordinates: 3001 x 3001 grid points, 9 million
// quads. Of two triangles, so that it samples quickly.
std::shared_ptr<TriangleMesh> siteOf3km() { return planeSurface(1, 1, 500000, 4100000, 3000); }

// How a square grid ended; as a child's exit code, apart from the 1 with which
// AddressSanitizer ends a process whose memory runs out.
enum GridEnd : int { kFinished = 10, kRefusedAtOnce, kFailedAfterWork, kBadAllocLeft, kOtherEnd };

GridEnd squareGridEnd(TriangleMesh& surface, std::int32_t side, std::int32_t quadCount,
                      const std::vector<std::int32_t>& reported) {
  try {
    const auto quads = surface.GetSquareQuadMesh(side);
    if (quads) return quads->QuadCount == quadCount ? kFinished : kOtherEnd;
    if (surface.LastErrorCode != ecGeneralFailure) return kOtherEnd;
    return reported.empty() ? kRefusedAtOnce : kFailedAfterWork;
  } catch (const std::bad_alloc&) {
    return kBadAllocLeft;
  }
}

// Regression: the quad table grew by doubling, so that 8,388,608 quads moving into a
// table of 16,777,216 held 3.2 GB where 2.3 GB were counted, and a grid accepted under
// such a limit ran out of memory after seconds of work, std::bad_alloc leaving the
// library. In a child process under a limit of its address space, the site's grid is
// refused before it samples anything or finished: its table is made once, at the count.
TEST_F(SquareGridProgress, ASiteGridUnderAMemoryLimitIsRefusedAtOnceOrFinished) {
  const auto site = siteOf3km();
  const SquareGridSize size = SizeOfSquareGrid(*site, 1);
  ASSERT_EQ(size.Points(), 3001.0 * 3001.0);
  struct Case {
    std::int64_t headroom;
    GridEnd end;
  };
  for (const Case c : {Case{1'000'000'000, kRefusedAtOnce},
                       Case{static_cast<std::int64_t>(size.bytes) + (64 << 20), kFinished}}) {
    const int end = testing_support::ExitCodeUnderMemoryLimit(
        RLIMIT_AS, c.headroom, [&] { return squareGridEnd(*site, 1, 9'000'000, reported_); });
    EXPECT_EQ(end, c.end) << "headroom " << c.headroom << ", counted " << size.bytes;
  }
}

// Memory that runs out all the same, before the first column or after some (a progress
// handler's failure to allocate stands for the library's own, which AddressSanitizer
// would end the tests on): no grid, a general failure, and the surface as it was.
TEST_F(SquareGridProgress, MemoryThatRunsOutLeavesNoGridAndTheSurfaceAsItWas) {
  const auto mesh = planeSurface(5, 5, 0, 0, 2);
  std::stringstream before;
  ASSERT_TRUE(mesh->WriteBinary(before));
  std::size_t failingReport = 0;
  status_->OnProgress([&](std::int32_t&) {
    if (reported_.size() == failingReport) throw std::bad_alloc();
  });
  // At the first column, and at the fourth, with quads made.
  for (const std::size_t report : {1u, 4u}) {
    failingReport = report;
    reported_.clear();
    mesh->LastErrorCode = ecNoErrors;
    EXPECT_EQ(squareGridEnd(*mesh, 2, 25, reported_), kFailedAfterWork) << failingReport;
    std::stringstream after;
    ASSERT_TRUE(mesh->WriteBinary(after));
    EXPECT_EQ(after.str(), before.str());
  }
  failingReport = 0;
  EXPECT_EQ(squareGridEnd(*mesh, 2, 25, reported_), kFinished);
}

// ---- The grid of the triangle grid answers as the scan ----

// The square grid as a scan: every grid point against every triangle in order, into one
// array, then the cells walked over it. A point is on the surface by a flag and a
// triangle without plan area is passed over.
std::vector<Quad> scanSquareGrid(const TriangleMesh& mesh, std::int32_t side) {
  double e[6];
  mesh.GetExtents(e[0], e[1], e[2], e[3], e[4], e[5]);
  const double w = e[3] - e[0];
  const double h = e[4] - e[1];
  if (h > w) {
    e[3] += std::fabs(w - h);
  } else {
    e[4] += std::fabs(w - h);
  }
  const double nx = std::floor((e[3] - e[0]) / side) + 1;
  const double ny = std::floor((e[4] - e[1]) / side) + 1;
  const std::int32_t total = RoundToInt32(nx * ny);
  struct Point {
    double x = 0, y = 0, z = 0;
    bool on = false;
  };
  std::vector<Point> g(static_cast<std::size_t>(total) + 1);
  std::int32_t c = 0;
  std::int32_t perColumn = 0;
  for (double x = e[0]; x <= e[3] && c <= total; x += side) {
    perColumn = 0;
    for (double y = e[4]; y >= e[1]; y -= side) {
      if (++c > total) break;
      ++perColumn;
      g[static_cast<std::size_t>(c)] = Point{x, y, 0, false};
      for (std::int32_t t = 1; t <= mesh.TriangleCount; ++t) {
        VertexRecord v[3];
        mesh.GetTriangle(t, v[0].X, v[0].Y, v[0].Z, v[1].X, v[1].Y, v[1].Z, v[2].X, v[2].Y, v[2].Z);
        const double area = (v[1].X - v[2].X) * (v[0].Y - v[2].Y) - (v[1].Y - v[2].Y) * (v[0].X - v[2].X);
        if (area == 0 || !InTriangleBox(x, y, v[0], v[1], v[2])) continue;
        const PlanPoint ring[] = {{v[0].X, v[0].Y}, {v[1].X, v[1].Y}, {v[2].X, v[2].Y}, {v[0].X, v[0].Y}};
        std::int16_t code = 0;
        PointInPolygon(ring, 4, x, y, code);
        if (code <= 1) continue;
        g[static_cast<std::size_t>(c)] =
            Point{x, y, PlaneZ(x, y, v[0].X, v[0].Y, v[0].Z, v[1].X, v[1].Y, v[1].Z, v[2].X, v[2].Y, v[2].Z), true};
        break;
      }
    }
  }
  // The walk of the cells, nx points to a column: here every column holds nx points.
  EXPECT_EQ(perColumn, RoundToInt32(nx));
  const std::int32_t n = RoundToInt32(nx);
  std::vector<Quad> quads;
  for (std::int32_t r = 0, u = 0;;) {
    ++u;
    const std::int32_t i1 = ++r;
    const std::int32_t i2 = i1 + 1;
    const std::int32_t i3 = i1 + n + 1;
    const std::int32_t i4 = i1 + n;
    if (u == n) {
      u = 0;
    } else {
      const Point* p[] = {&g[static_cast<std::size_t>(i1)], &g[static_cast<std::size_t>(i2)],
                          &g[static_cast<std::size_t>(i3)], &g[static_cast<std::size_t>(i4)]};
      if (p[0]->on && p[1]->on && p[2]->on && p[3]->on) {
        quads.push_back({p[0]->x, p[0]->y, p[0]->z, p[1]->x, p[1]->y, p[1]->z, p[2]->x, p[2]->y, p[2]->z, p[3]->x,
                         p[3]->y, p[3]->z});
      }
    }
    if (i3 >= total) break;
  }
  return quads;
}

struct GridCase {
  std::string name;
  std::function<std::shared_ptr<TriangleMesh>()> build;
  std::int32_t side;
};

class SquareGridEqualsScan : public testing::TestWithParam<GridCase> {};

TEST_P(SquareGridEqualsScan, SameQuads) {
  const auto mesh = GetParam().build();
  const auto quads = mesh->GetSquareQuadMesh(GetParam().side);
  ASSERT_TRUE(quads);
  EXPECT_EQ(quadsOf(*quads), scanSquareGrid(*mesh, GetParam().side));
}

std::shared_ptr<TriangleMesh> holedSurface() {
  auto mesh = gridSurface(16, 11, 3, 0.3, 40);
  std::mt19937 random(41);
  for (int k = 0; k < 60; ++k) {
    mesh->RemoveTriangle(std::uniform_int_distribution<std::int32_t>(1, mesh->TriangleCount)(random));
  }
  return mesh;
}

INSTANTIATE_TEST_SUITE_P(Surfaces, SquareGridEqualsScan,
                         testing::Values(GridCase{"jittered", [] { return gridSurface(20, 14, 1.5, 0.3, 2); }, 1},
                                         GridCase{"holes", holedSurface, 2},
                                         // 11 x 11 grid points over 1800 triangles.
                                         GridCase{"fewer_points_than_triangles",
                                                  [] { return gridSurface(30, 30, 1, 0.3, 6); }, 3},
                                         GridCase{"grid_points_on_every_side",
                                                  [] { return gridSurface(10, 10, 2, 0, 3); }, 1},
                                         GridCase{"overlapping_copies",
                                                  [] {
                                                    auto mesh = gridSurface(8, 8, 1, 0.3, 4);
                                                    mesh->MergeTriangleMesh(gridSurface(6, 6, 1.3, 0.3, 5), false);
                                                    return mesh;
                                                  },
                                                  1}),
                         [](const testing::TestParamInfo<GridCase>& p) { return p.param.name; });

// ---- Quad mesh ----

TEST(QuadMesh, AddAndReadQuads) {
  QuadMesh quads;
  EXPECT_EQ(quads.Model, tdTerrain);
  quads.AddQuad(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
  EXPECT_EQ(quads.QuadCount, 1);
  EXPECT_EQ(quadOf(quads, 1), (Quad{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  Quad untouched;
  untouched.fill(-1);
  EXPECT_EQ(quadOf(quads, 0), untouched);
  EXPECT_EQ(quadOf(quads, 2), untouched);
  EXPECT_EQ(ErrorNumberOf([&] { quadOf(quads, -1); }), errSubscriptOutOfRange);
  // The table follows the count a client wrote.
  quads.QuadCount = 4;
  quads.AddQuad(0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1);
  EXPECT_EQ(quads.QuadCount, 5);
  EXPECT_EQ(quadOf(quads, 3), Quad{});
  EXPECT_EQ(quadOf(quads, 5)[2], 1);
  quads.QuadCount = 6;
  EXPECT_EQ(ErrorNumberOf([&] { quadOf(quads, 6); }), errSubscriptOutOfRange);
  EXPECT_EQ(ErrorNumberOf([&] { quads.GetTriangleMesh(); }), errSubscriptOutOfRange);
}

// The square grid's quads run anticlockwise; the triangles keep the library's clockwise
// turn, each its first corner first, whichever way a client's quad runs.
TEST(QuadMesh, TwoClockwiseTrianglesPerQuadAlongTheFirstDiagonal) {
  QuadMesh quads;
  quads.AddQuad(0, 0, 0, 0, -1, 0, 1, -1, 0, 1, 0, 0);
  quads.AddQuad(5, 0, 1, 6, 0, 2, 6, -1, 3, 5, -1, 4);  // clockwise
  const auto mesh = quads.GetTriangleMesh();
  EXPECT_EQ(mesh->PointCount, 8);
  ASSERT_EQ(mesh->TriangleCount, 4);
  EXPECT_EQ(triangleOf(*mesh, 1), (std::array<double, 9>{0, 0, 0, 1, -1, 0, 0, -1, 0}));
  EXPECT_EQ(triangleOf(*mesh, 2), (std::array<double, 9>{1, -1, 0, 0, 0, 0, 1, 0, 0}));
  EXPECT_EQ(triangleOf(*mesh, 3), (std::array<double, 9>{5, 0, 1, 6, 0, 2, 6, -1, 3}));
  EXPECT_EQ(triangleOf(*mesh, 4), (std::array<double, 9>{6, -1, 3, 5, -1, 4, 5, 0, 1}));
  for (std::int32_t i = 1; i <= 4; ++i) EXPECT_EQ(mesh->GetTriangleOrientation(i), -1) << i;

  const auto empty = QuadMesh().GetTriangleMesh();
  EXPECT_EQ(empty->PointCount, 0);
  EXPECT_EQ(empty->TriangleCount, 0);
}

// A plane resampled on the grid and turned back into a surface is the same plane.
TEST(QuadMesh, GridOfAPlaneRoundTrips) {
  const auto plane = [](double x, double y) { return 2 * x - 3 * y + 5; };
  const auto mesh = gridSurface(12, 9, 3, 4, 1.7, 0.3, 8, plane);
  const auto surface = mesh->GetSquareQuadMesh(1)->GetTriangleMesh();
  ASSERT_GT(surface->TriangleCount, 2 * 10 * 7);
  for (std::int32_t i = 1; i <= surface->TriangleCount; ++i) EXPECT_EQ(surface->GetTriangleOrientation(i), -1) << i;
  for (std::int32_t i = 1; i <= surface->PointCount; ++i) {
    const auto p = pointOf(*surface, i);
    EXPECT_NEAR(p[2], plane(p[0], p[1]), 1e-9);
  }
  std::mt19937 random(9);
  std::uniform_real_distribution<double> x(4, 23);
  std::uniform_real_distribution<double> y(5, 18);
  for (int k = 0; k < 200; ++k) {
    const double px = x(random);
    const double py = y(random);
    EXPECT_NEAR(surface->InterpolateZ(px, py, NoValue), plane(px, py), 1e-9) << px << " " << py;
  }
}

}  // namespace
}  // namespace qorven
