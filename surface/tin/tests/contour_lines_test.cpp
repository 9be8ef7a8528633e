#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <new>
#include <optional>
#include <vector>

#include "surface/support/host_services.h"
#include "surface/support/status.h"
#include "surface/support/work_budget.h"
#include "surface/tin/contour_work.h"
#include "surface/tin/tests/contour_support.h"
#include "surface/tin/triangle_mesh.h"
#include "tests/support/fake_host.h"
#include "tests/support/memory_limit.h"
#include "tests/support/progress_recorder.h"
#include "tests/support/resident_memory.h"

namespace qorven {
namespace {

using testing_support::coneSurface;
using testing_support::gridSurface;
using testing_support::planOf;

using Contours = std::shared_ptr<Collection<PointList>>;
using Polyline = std::vector<PlanPoint>;

std::vector<double> elevationsOf(const Contours& lines) {
  std::vector<double> elevations;
  for (const auto& line : *lines) elevations.push_back(line->Elevation);
  return elevations;
}

// One triangle with its points, so that the extents span it.
std::shared_ptr<TriangleMesh> oneTriangle(VertexRecord a, VertexRecord b, VertexRecord c) {
  auto mesh = std::make_shared<TriangleMesh>();
  for (const VertexRecord& v : {a, b, c}) mesh->AddPoint(v.X, v.Y, v.Z);
  mesh->AddTriangle(a.X, a.Y, a.Z, 1, b.X, b.Y, b.Z, 2, c.X, c.Y, c.Z, 3);
  return mesh;
}

// ---- Lines of known surfaces ----

TEST(InterpolateCurveLevel, APlaneGivesStraightEvenlySpacedLines) {
  // z = 0.3 x + 0.4 y rises 0.5 per unit across the lines, so level z lies 2 z from the origin.
  const auto plane = [](double x, double y) { return 0.3 * x + 0.4 * y; };
  auto mesh = gridSurface({.cells = 20, .jitter = 0.3, .mixedOrder = true}, plane);
  for (const clCurveMode mode : {CL_PLAIN, CL_BSPLINE}) {
    const Contours lines = mesh->InterpolateCurveLevel(1, -999, 2, mode);
    ASSERT_TRUE(lines);
    // 0 and 14 touch the surface at a corner only.
    EXPECT_EQ(elevationsOf(lines), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    for (const auto& line : *lines) {
      EXPECT_EQ(line->Model, tdCurveLevel);
      for (const VertexRecord& v : VerticesOf(*line)) {
        EXPECT_EQ(v.Z, line->Elevation);
        EXPECT_NEAR((0.3 * v.X + 0.4 * v.Y) / 0.5, 2 * line->Elevation, 1e-9) << "mode " << mode;
      }
      // Both ends lie on the edge of the surface.
      for (const PlanPoint& end : {planOf(*line).front(), planOf(*line).back()}) {
        EXPECT_LT(std::min({std::abs(end.X), std::abs(end.X - 20), std::abs(end.Y), std::abs(end.Y - 20)}), 1e-9);
      }
    }
  }
}

TEST(InterpolateCurveLevel, AConeGivesOneClosedCirclePerLevel) {
  // Ring elevations are whole numbers; the levels 0.5, 1.5, ... lie between them.
  auto mesh = coneSurface(10, 48, 0.3);
  for (const clCurveMode mode : {CL_PLAIN, CL_BSPLINE}) {
    const Contours lines = mesh->InterpolateCurveLevel(1, 0.5, 2, mode);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->Count(), 10) << "mode " << mode;
    for (const auto& line : *lines) {
      const Polyline points = planOf(*line);
      EXPECT_EQ(points.front(), points.back()) << "level " << line->Elevation;
      const double radius = 10 - line->Elevation;
      for (const PlanPoint& p : points) EXPECT_NEAR(std::hypot(p.X, p.Y), radius, 0.03 * radius);
    }
  }
}

TEST(InterpolateCurveLevel, SmoothedLinesKeepTheEndsOfThePlainOnes) {
  auto mesh = gridSurface({.cells = 12, .jitter = 0.3},
                          [](double x, double y) { return std::sin(x / 3) * 4 + std::cos(y / 4) * 3; });
  const Polyline ends = [&] {
    Polyline e;
    for (const auto& line : *mesh->InterpolateCurveLevel(0.75, -999)) {
      e.push_back(planOf(*line).front());
      e.push_back(planOf(*line).back());
    }
    return e;
  }();
  Polyline smoothedEnds;
  for (const auto& line : *mesh->InterpolateCurveLevel(0.75, -999, 2, CL_BSPLINE)) {
    smoothedEnds.push_back(planOf(*line).front());
    smoothedEnds.push_back(planOf(*line).back());
  }
  ASSERT_GT(ends.size(), 20u);
  EXPECT_EQ(smoothedEnds, ends);
}

// ---- Levels on vertices ----

TEST(InterpolateCurveLevel, AnEdgeOnTheTopLevelIsDrawnByItsVertexOrder) {
  const auto drawn = oneTriangle({0, 0, 0}, {10, 0, 10}, {0, 10, 10});
  const Contours lines = drawn->InterpolateCurveLevel(5, -999);
  ASSERT_TRUE(lines);
  // Level 0 touches the lowest vertex only; level 10 lies along the top edge.
  EXPECT_EQ(elevationsOf(lines), (std::vector<double>{5, 10}));
  EXPECT_EQ(planOf(*lines->Item(1)), (Polyline{{0, 5}, {5, 0}}));
  EXPECT_EQ(planOf(*lines->Item(2)), (Polyline{{10, 0}, {0, 10}}));

  // The same triangle from its top edge: the edge falls in the case that draws nothing.
  const auto turned = oneTriangle({10, 0, 10}, {0, 10, 10}, {0, 0, 0});
  EXPECT_EQ(elevationsOf(turned->InterpolateCurveLevel(5, -999)), (std::vector<double>{5}));

  // A flat triangle draws nothing, also at its own elevation.
  const auto flat = oneTriangle({0, 0, 3}, {10, 0, 3}, {0, 10, 3});
  flat->AddPoint(20, 20, 10);
  EXPECT_EQ(flat->InterpolateCurveLevel(1, -999)->Count(), 0);
}

TEST(InterpolateCurveLevel, LinesRunAlongVerticesOnTheLevel) {
  // A ridge with whole elevations along x: each level lies along a column of vertices,
  // on both flanks below the crest.
  auto mesh = gridSurface({.cells = 8}, [](double x, double) { return 4 - std::abs(x - 4); });
  const Contours lines = mesh->InterpolateCurveLevel(1, 0.0);
  ASSERT_TRUE(lines);
  std::vector<double> west, east;
  for (const auto& line : *lines) {
    for (const PlanPoint& p : planOf(*line)) {
      EXPECT_EQ(4 - std::abs(p.X - 4), line->Elevation);
      (p.X < 4 ? west : east).push_back(line->Elevation);
    }
  }
  for (const double level : {0, 1, 2, 3}) {
    EXPECT_NE(std::find(west.begin(), west.end(), level), west.end()) << level;
    EXPECT_NE(std::find(east.begin(), east.end(), level), east.end()) << level;
  }
}

// ---- The level series and when no collection comes back ----

struct SeriesCase {
  const char* name;
  double zStart;
  double offset;
  std::optional<std::vector<double>> elevations;  // nullopt: no collection
};

class LevelSeries : public testing::TestWithParam<SeriesCase> {};

TEST_P(LevelSeries, OnATriangleFromZeroToFifteen) {
  auto mesh = oneTriangle({0, 0, 0}, {10, 0, 15}, {0, 10, 15});
  mesh->LastErrorCode = ecMissingData;
  const Contours lines = mesh->InterpolateCurveLevel(GetParam().offset, GetParam().zStart);
  EXPECT_EQ(mesh->LastErrorCode, ecNoErrors);
  ASSERT_EQ(lines != nullptr, GetParam().elevations.has_value());
  if (lines) {
    EXPECT_EQ(elevationsOf(lines), *GetParam().elevations);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelSeries,
    testing::Values(SeriesCase{"from_the_lowest_elevation", -999, 5, std::vector<double>{5, 10, 15}},
                    SeriesCase{"from_a_given_start", 2, 5, std::vector<double>{2, 7, 12}},
                    // 15 / 10 = 1.5 rounds to 2; level 0 touches a vertex only.
                    SeriesCase{"one_and_a_half_levels", -999, 10, std::vector<double>{10}},
                    // 15 / 30 = 0.5 rounds to 0: nothing is cut, though level 0 lies on the surface.
                    SeriesCase{"half_a_level", -999, 30, std::nullopt},
                    SeriesCase{"start_above_the_top", 20, 5, std::nullopt},
                    // A negative interval descends from the start to the highest elevation.
                    SeriesCase{"negative_interval", 40, -12.5, std::vector<double>{15}},
                    SeriesCase{"negative_interval_below_the_top", 0, -5, std::nullopt}),
    [](const testing::TestParamInfo<SeriesCase>& p) { return p.param.name; });

TEST(InterpolateCurveLevel, OnlyExactlyMinus999StartsAtTheLowestElevation) {
  auto mesh = oneTriangle({0, 0, 0}, {10, 0, 15}, {0, 10, 15});
  EXPECT_EQ(elevationsOf(mesh->InterpolateCurveLevel(5, -999.0)).front(), 5);
  const std::vector<double> ordinary = elevationsOf(mesh->InterpolateCurveLevel(5, -999.0000001));
  ASSERT_EQ(ordinary.size(), 3u);
  EXPECT_NEAR(ordinary[0], 0.9999999, 1e-9);
}

TEST(InterpolateCurveLevel, SurfacesWithoutTriangles) {
  TriangleMesh pointsOnly;
  pointsOnly.AddPoint(0, 0, 0);
  pointsOnly.AddPoint(5, 5, 10);
  const Contours lines = pointsOnly.InterpolateCurveLevel(1, -999);
  ASSERT_TRUE(lines);  // levels were cut, and none gave a line
  EXPECT_EQ(lines->Count(), 0);

  TriangleMesh empty;
  EXPECT_FALSE(empty.InterpolateCurveLevel(1, -999));
  EXPECT_FALSE(empty.InterpolateCurveLevel(-1, 100));
  EXPECT_EQ(empty.LastErrorCode, ecNoErrors);
}

TEST(InterpolateCurveLevel, CutsTheWholeTriangleTable) {
  auto mesh = oneTriangle({0, 0, 0}, {10, 0, 10}, {0, 10, 10});
  mesh->TriangleCount = 0;  // a plain field: writing it drops no triangle
  EXPECT_EQ(elevationsOf(mesh->InterpolateCurveLevel(5, -999)), (std::vector<double>{5, 10}));
}

// ---- The result collection ----

// Rings at elevations 0, 2.5, 5 and 7.5 under an apex at 10; the levels 1.25, 3.75,
// 6.25 and 8.75 lie between them.
std::shared_ptr<TriangleMesh> smallCone() { return coneSurface(4, 12); }

TEST(InterpolateCurveLevel, ReturnsTheSameCollectionEveryTime) {
  auto mesh = smallCone();
  const Contours first = mesh->InterpolateCurveLevel(2.5, 1.25);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Count(), 4);
  const Contours second = mesh->InterpolateCurveLevel(5, 1.25);
  EXPECT_EQ(second, first);
  EXPECT_EQ(elevationsOf(first), (std::vector<double>{1.25, 6.25}));
  // A call that returns no collection still empties it.
  EXPECT_FALSE(mesh->InterpolateCurveLevel(0, 1.25));
  EXPECT_EQ(first->Count(), 0);
  // Another surface has its own, a copy included.
  EXPECT_NE(smallCone()->InterpolateCurveLevel(2.5, 1.25), first);
  mesh->InterpolateCurveLevel(2.5, 1.25);
  TriangleMesh copy = *mesh;
  const Contours copied = copy.InterpolateCurveLevel(5, 1.25);
  EXPECT_NE(copied, first);
  EXPECT_EQ(first->Count(), 4);
}

// ---- Failures ----

// The levels were refused past 100,000, however little they held; now only what the
// memory available cannot hold is refused, before anything is cut. An interval of 2^-13
// adds up exactly: 122,881 levels over the 15 m of the points, four of them crossing
// the low triangle (the first touches a corner only).
TEST(InterpolateCurveLevel, CutsAsManyLevelsAsTheMemoryHolds) {
  auto mesh = oneTriangle({0, 0, 0}, {10, 0, 0.0005}, {0, 10, 0.0005});
  mesh->AddPoint(20, 20, 15);
  const Contours earlier = mesh->InterpolateCurveLevel(0.0001, -999);
  const Contours lines = mesh->InterpolateCurveLevel(0x1p-13, -999);
  ASSERT_TRUE(lines);
  EXPECT_EQ(elevationsOf(lines), (std::vector<double>{0x1p-13, 0x2p-13, 0x3p-13, 0x4p-13}));
  EXPECT_EQ(mesh->LastErrorCode, ecNoErrors);
  // 1.5E+12 levels would take some 144 TB.
  EXPECT_FALSE(mesh->InterpolateCurveLevel(1e-11, -999));
  EXPECT_EQ(mesh->LastErrorCode, ecGeneralFailure);
  EXPECT_EQ(earlier->Count(), 0);
}

// 100,000 slivers side by side, each rising from 0 to 100: at 2^-9 every one of the
// 51,201 levels crosses every sliver, some 5.1E+9 crossings whose segments alone take
// 164 GB, although the levels alone take 2.5 MB. It is refused on that least, before
// the series is built.
TEST(InterpolateCurveLevel, RefusesLevelsThatCrossTheTrianglesMoreThanTheMemoryHolds) {
  auto mesh = std::make_shared<TriangleMesh>();
  for (int i = 0; i < 100'000; ++i) {
    const double x = i;
    mesh->AddPoint(x, 0, 0);
    mesh->AddPoint(x + 1, 0, 0);
    mesh->AddPoint(x, 1, 100);
    mesh->AddTriangle(x, 0, 0, 3 * i + 1, x + 1, 0, 0, 3 * i + 2, x, 1, 100, 3 * i + 3);
  }
  const ContourWork work = CountContours(*mesh, 0x1p-9, -999).Work();
  EXPECT_TRUE(work.Least);
  EXPECT_EQ(work.Levels, 51'201);
  // Strictly inside each sliver: the 51,199 levels between its ends, give or take one.
  EXPECT_GE(work.Crossings, 100'000.0 * 51'198);
  EXPECT_LE(work.Crossings, 100'000.0 * 51'199);
  EXPECT_EQ(work.Bytes, 51'201.0 * ContourLeastLevelBytes + work.Crossings * ContourLeastCrossingBytes);
  EXPECT_FALSE(work.Fits());
  EXPECT_FALSE(mesh->InterpolateCurveLevel(0x1p-9, -999));
  EXPECT_EQ(mesh->LastErrorCode, ecGeneralFailure);
  const ContourWork coarse = CountContours(*mesh, 1, -999).Work();
  EXPECT_FALSE(coarse.Least);
  EXPECT_EQ(coarse.Crossings, 100'000.0 * 101);
  EXPECT_TRUE(coarse.Fits());
}

// A cone of 8,000 triangles 10 m high cut every 0.4 mm crosses them some 5 million
// times: 160 MB of segments at least, 1.9 GB at most. Under a limit that leaves the
// process 256 MiB of address space it is refused on the whole count, before anything
// is cut, the earlier lines emptied, and the surface still contours at a coarser
// interval.
TEST(InterpolateCurveLevel, UnderALoweredAddressSpaceLimitRefusesWhatWouldNotFit) {
  auto cone = coneSurface(40, 100);
  const ContourWork work = CountContours(*cone, 0.0004, -999).Work();
  ASSERT_FALSE(work.Least);
  EXPECT_GT(work.Bytes, 1e9);
  const int outcome = testing_support::ExitCodeUnderMemoryLimit(RLIMIT_AS, 256 << 20, [&] {
    const Contours earlier = cone->InterpolateCurveLevel(2.5, -999);
    if (!earlier || earlier->Count() == 0) return 1;
    const ContourWork limited = CountContours(*cone, 0.0004, -999).Work();
    if (limited.Fits() || limited.Least) return 2;
    if (cone->InterpolateCurveLevel(0.0004, -999) || cone->LastErrorCode != ecGeneralFailure) return 3;
    if (earlier->Count() != 0) return 4;
    const Contours coarse = cone->InterpolateCurveLevel(2.5, -999);
    return coarse && coarse->Count() > 0 && cone->LastErrorCode == ecNoErrors ? 0 : 5;
  });
  EXPECT_EQ(outcome, 0);
}

// A plane of two triangles rising 500 m: each level crosses both and makes one short
// line. At 0.2 mm its 2.5 million lines took 1.8 GB at the peak where 880 MB were
// counted, and a job that passed the count ran out of memory after seconds of work. Under a limit that
// leaves the process 1 GiB the fine interval is refused before any level is cut (no
// progress is reported), a coarser one is cut whole, and no std::bad_alloc leaves the
// library.
TEST(InterpolateCurveLevel, UnderALoweredAddressSpaceLimitShortLinesAreRefusedAtOnceOrCutWhole) {
  auto plane = std::make_shared<TriangleMesh>();
  plane->AddPoint(0, 0, 0);
  plane->AddPoint(100, 0, 250);
  plane->AddPoint(100, 100, 500);
  plane->AddPoint(0, 100, 250);
  plane->AddTriangle(0, 0, 0, 1, 100, 0, 250, 2, 100, 100, 500, 3);
  plane->AddTriangle(0, 0, 0, 1, 100, 100, 500, 3, 0, 100, 250, 4);
  const int outcome = testing_support::ExitCodeUnderMemoryLimit(RLIMIT_AS, std::int64_t{1} << 30, [&] {
    auto status = std::make_shared<Status>();
    int reports = 0;
    status->OnProgress([&](std::int32_t&) { ++reports; });
    status->Listen();
    try {
      if (plane->InterpolateCurveLevel(0.0002, -999) || plane->LastErrorCode != ecGeneralFailure) return 1;
      if (reports != 0) return 2;  // worked on before it failed
      // 50,001 levels, each a line of two segments.
      const Contours lines = plane->InterpolateCurveLevel(0.01, -999);
      if (!lines || plane->LastErrorCode != ecNoErrors) return 3;
      return lines->Count() == 50'000 ? 0 : 4;
    } catch (const std::bad_alloc&) {
      return 5;
    }
  });
  EXPECT_EQ(outcome, 0);
}

// 500,000 triangles with 500 m of relief, at intervals of 1E-5 and 3E-6: 50 and 167
// million levels crossing the triangles some 1E+11 and 3E+11 times. Counting them built
// the whole series and its index first, 2 GB and half a minute or more; they are
// refused from the relief over the interval before anything is built: the process's
// peak memory stays where it was, and no progress is reported.
class ContourRefusal : public test::ProgressRecorder {};

TEST_F(ContourRefusal, AbsurdIntervalsAreRefusedBeforeTheSeriesIsBuilt) {
  auto mesh = gridSurface({.cells = 500, .jitter = 0.3}, [](double x, double y) {
    return 250 + 250 * std::sin(x / 80) * std::cos(y / 110);
  });
  double xmin, ymin, zmin, xmax, ymax, zmax;
  mesh->GetExtents(xmin, ymin, zmin, xmax, ymax, zmax);
  ASSERT_EQ(mesh->TriangleCount, 500'000);
  ASSERT_GT(zmax - zmin, 490);
  for (const double interval : {1e-5, 3e-6}) {
    testing_support::ResetPeakResident(getpid());
    const std::int64_t before = testing_support::PeakResidentBytes(getpid());
    const ContourWork work = CountContours(*mesh, interval, -999).Work();
    EXPECT_FALSE(mesh->InterpolateCurveLevel(interval, -999));
    const std::int64_t grown = testing_support::PeakResidentBytes(getpid()) - before;
    EXPECT_LT(grown, 32 << 20) << interval;
    EXPECT_EQ(mesh->LastErrorCode, ecGeneralFailure);
    EXPECT_TRUE(work.Least) << interval;
    EXPECT_DOUBLE_EQ(work.Levels, std::floor((zmax - zmin) / interval) + 1);
    EXPECT_GT(work.Crossings, 1e10) << interval;
    EXPECT_FALSE(work.Fits());
  }
  EXPECT_TRUE(reported_.empty());
}

// A job counted before it runs is cut from that count: refused under a limit, it stays
// refused once the limit is lifted, unless the surface changed since, which counts it
// again.
TEST(InterpolateCurveLevel, ACountedJobIsCutWithoutCountingAgainUnlessTheSurfaceChanged) {
  auto cone = coneSurface(40, 100);
  const int outcome = testing_support::ExitCodeUnderMemoryLimit(RLIMIT_AS, 256 << 20, [&] {
    const auto countedUnder64MiB = [&] {
      const testing_support::MemoryLimit lower(RLIMIT_AS, 64 << 20);
      return CountContours(*cone, 0.01, -999);
    };
    ContourJob refused = countedUnder64MiB();
    if (refused.Work().Fits() || !CountContours(*cone, 0.01, -999).Work().Fits()) return 1;
    if (InterpolateCurveLevel(*cone, refused) || cone->LastErrorCode != ecGeneralFailure) return 2;

    ContourJob changed = countedUnder64MiB();
    cone->RemoveTriangle(1);
    const Contours lines = InterpolateCurveLevel(*cone, changed);
    if (!lines || lines->Count() == 0 || !changed.Work().Fits()) return 3;

    // Counted apart and cut: the lines of the operation itself.
    ContourJob counted = CountContours(*cone, 0.5, -999);
    const std::vector<double> apart = elevationsOf(InterpolateCurveLevel(*cone, counted));
    return !apart.empty() && apart == elevationsOf(cone->InterpolateCurveLevel(0.5, -999)) ? 0 : 4;
  });
  EXPECT_EQ(outcome, 0);
}

TEST(InterpolateCurveLevel, StopsWhereTheIntervalNoLongerMovesTheLevel) {
  // At 1E+20 a double moves in steps of 16384, so adding 1000 leaves the level as it is.
  const double base = 1e20;
  auto mesh = oneTriangle({0, 0, base}, {10, 0, base + 65536}, {0, 10, base + 65536});
  const Contours lines = mesh->InterpolateCurveLevel(1000, base + 32768);
  ASSERT_TRUE(lines);
  EXPECT_EQ(elevationsOf(lines), (std::vector<double>{base + 32768}));
  EXPECT_EQ(mesh->LastErrorCode, ecGeneralFailure);
}

TEST(InterpolateCurveLevel, SmoothZeroKeepsTheLinesBeforeTheFirstLongOneAndLeavesTheCode) {
  auto cone = smallCone();
  const Contours rings = cone->InterpolateCurveLevel(2.5, 1.25, 0);
  ASSERT_TRUE(rings);
  EXPECT_EQ(rings->Count(), 0);
  EXPECT_EQ(cone->LastErrorCode, ecNoErrors);

  // Lines of two points need no control points.
  auto triangle = oneTriangle({0, 0, 0}, {10, 0, 10}, {0, 10, 10});
  EXPECT_EQ(triangle->InterpolateCurveLevel(5, -999, 0)->Count(), 2);
  EXPECT_EQ(triangle->LastErrorCode, ecNoErrors);
}

// ---- Progress and cancel ----

class ContourProgress : public test::ProgressRecorder {};

TEST_F(ContourProgress, ReportsCuttingThenJoining) {
  auto mesh = smallCone();
  ASSERT_TRUE(mesh->InterpolateCurveLevel(2.5, 1.25));
  // 8.75 / 2.5 = 3.5 rounds to 4, so each level is a fifth: cutting 20..80 and its end,
  // the start of the joining, each ring's share and the end of its growing, and the ends
  // of the joining and of the call.
  EXPECT_EQ(reported_,
            (std::vector<std::int32_t>{20, 40, 60, 80, 100, 1, 25, 100, 50, 100, 75, 100, 100, 100, 100, 100}));
}

TEST_F(ContourProgress, CancelWhileCuttingGivesNoCollection) {
  auto mesh = smallCone();
  const Contours earlier = mesh->InterpolateCurveLevel(2.5, 1.25, 2, CL_BSPLINE);
  ASSERT_EQ(earlier->Count(), 4);
  cancelWhen_ = [](const std::vector<std::int32_t>& reported) { return reported.size() == 1; };
  reported_.clear();
  EXPECT_FALSE(mesh->InterpolateCurveLevel(2.5, 1.25));
  EXPECT_EQ(mesh->LastErrorCode, ecInterruptByUser);
  EXPECT_FALSE(CancelRequested);
  EXPECT_EQ(earlier->Count(), 0);
}

// Memory that runs out while the levels are cut, while they are joined or once the
// lines are made (a progress handler's failure to allocate stands for the library's
// own, which AddressSanitizer would end the tests on): no line of the call stays, the
// code says so, and the surface contours again.
class ContourMemoryFailure : public test::ProgressRecorder, public testing::WithParamInterface<std::size_t> {};

TEST_P(ContourMemoryFailure, LeavesNoLineAndTheSurfaceAsItWas) {
  auto mesh = smallCone();
  const Contours earlier = mesh->InterpolateCurveLevel(2.5, 1.25);
  reported_.clear();
  status_->OnProgress([this](std::int32_t&) {
    if (reported_.size() == GetParam()) throw std::bad_alloc();
  });
  EXPECT_FALSE(mesh->InterpolateCurveLevel(2.5, 1.25));
  EXPECT_EQ(mesh->LastErrorCode, ecGeneralFailure);
  EXPECT_EQ(earlier->Count(), 0);
  const Contours again = mesh->InterpolateCurveLevel(2.5, 1.25);
  ASSERT_TRUE(again);
  EXPECT_EQ(elevationsOf(again), (std::vector<double>{1.25, 3.75, 6.25, 8.75}));
  EXPECT_EQ(mesh->LastErrorCode, ecNoErrors);
}

// The reports of ReportsCuttingThenJoining: the second level cut, the first ring grown,
// and the end of the call.
INSTANTIATE_TEST_SUITE_P(AtReport, ContourMemoryFailure, testing::Values(2u, 8u, 16u));

TEST_F(ContourProgress, CancelWhileJoiningKeepsTheLevelsJoined) {
  // At the share of the third ring (75): the first two are joined.
  cancelWhen_ = [](const std::vector<std::int32_t>& reported) { return reported.size() == 11; };
  auto mesh = smallCone();
  const Contours lines = mesh->InterpolateCurveLevel(2.5, 1.25);
  ASSERT_TRUE(lines);
  EXPECT_EQ(elevationsOf(lines), (std::vector<double>{1.25, 3.75}));
  EXPECT_EQ(mesh->LastErrorCode, ecInterruptByUser);
  EXPECT_FALSE(CancelRequested);
}

}  // namespace
}  // namespace qorven
