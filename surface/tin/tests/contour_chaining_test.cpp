#include "surface/tin/contour_chaining.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "surface/support/host_services.h"
#include "surface/support/status.h"
#include "surface/tin/tests/contour_support.h"
#include "tests/support/fake_host.h"
#include "tests/support/progress_recorder.h"

namespace qorven::contours {
namespace {

using testing_support::differentialSurfaces;
using testing_support::literalChain;
using testing_support::literalSlice;

using Polyline = std::vector<PlanPoint>;

// The bits of each point, so that the comparison tells -0 from 0 and NaN equals NaN:
// the lines must hold the very points of their segments.
using PolylineBits = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

PolylineBits bitsOf(const Polyline& line) {
  PolylineBits bits;
  for (const PlanPoint& p : line) bits.emplace_back(std::bit_cast<std::uint64_t>(p.X), std::bit_cast<std::uint64_t>(p.Y));
  return bits;
}

std::vector<PolylineBits> bitsOf(const std::vector<Polyline>& lines) {
  std::vector<PolylineBits> bits;
  for (const Polyline& line : lines) bits.push_back(bitsOf(line));
  return bits;
}

std::vector<Polyline> chained(const std::vector<ContourSegment>& segments) {
  std::vector<ChainedContour> lines;
  chainLevel(ContourLevel{7, segments}, lines);
  std::vector<Polyline> points;
  for (const ChainedContour& line : lines) {
    EXPECT_EQ(line.Elevation, 7);
    points.push_back(line.Points);
  }
  return points;
}

// ---- Worked cases ----

struct ChainCase {
  const char* name;
  std::vector<ContourSegment> segments;
  std::vector<Polyline> expected;
};

class ChainLevel : public testing::TestWithParam<ChainCase> {};

TEST_P(ChainLevel, JoinsSegmentsEndToEnd) {
  EXPECT_EQ(bitsOf(chained(GetParam().segments)), bitsOf(GetParam().expected));
}

const PlanPoint A{0, 0}, B{4, 0}, C{4, 4}, D{0, 4};

INSTANTIATE_TEST_SUITE_P(
    Cases, ChainLevel,
    testing::Values(
        // The second segment matches by its end at the last point: its start goes last.
        ChainCase{"collinear_run",
                  {{{0, 0}, {1, 0}}, {{2, 0}, {1, 0}}, {{2, 0}, {3, 0}}},
                  {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}},
        // DA closes the ring at the first point, so D is put first.
        ChainCase{"square_ring", {{A, B}, {B, C}, {C, D}, {D, A}}, {{D, A, B, C, D}}},
        // An edge on the level drawn by both its triangles.
        ChainCase{"doubled_segment", {{A, B}, {A, B}}, {{B, A, B}}},
        // CA touches both ends of A-B-C: the front tests come first.
        ChainCase{"front_before_back", {{A, B}, {B, C}, {C, A}}, {{C, A, B, C}}},
        // The earliest matching segment wins, whichever end it matches: DA (third) is
        // attached at the front before BC (fourth) at the back.
        ChainCase{"earliest_segment_first",
                  {{A, B}, {{9, 9}, {8, 8}}, {D, A}, {B, C}},
                  {{D, A, B, C}, {{9, 9}, {8, 8}}}},
        ChainCase{"separate_lines", {{A, B}, {C, D}, {B, {5, 5}}}, {{A, B, {5, 5}}, {C, D}}},
        // -0 equals 0; a point that is not a number equals nothing, not even itself.
        ChainCase{"signed_zero_joins", {{{-0.0, 1}, {2, 2}}, {{3, 3}, {0, 1}}}, {{{3, 3}, {-0.0, 1}, {2, 2}}}},
        ChainCase{"nan_never_joins",
                  {{{std::nan(""), 1}, {2, 2}}, {{3, 3}, {std::nan(""), 1}}},
                  {{{std::nan(""), 1}, {2, 2}}, {{3, 3}, {std::nan(""), 1}}}}),
    [](const testing::TestParamInfo<ChainCase>& p) { return p.param.name; });

// ---- Against rescanning the segments after every attachment ----

void expectSameLines(const std::vector<ChainedContour>& actual, const std::vector<ChainedContour>& expected,
                     const std::string& where) {
  ASSERT_EQ(actual.size(), expected.size()) << where;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i].Elevation, expected[i].Elevation) << where << " line " << i;
    EXPECT_EQ(bitsOf(actual[i].Points), bitsOf(expected[i].Points)) << where << " line " << i;
  }
}

TEST(ChainLevel, EqualsTheLiteralScanOnSurfaces) {
  for (const auto& surface : differentialSurfaces()) {
    const auto mesh = surface.make();
    double xmin, ymin, zmin, xmax, ymax, zmax;
    mesh->GetExtents(xmin, ymin, zmin, xmax, ymax, zmax);
    std::vector<TriangleRecord> triangles;
    for (std::int32_t i = 1; i <= mesh->TriangleCount; ++i) {
      TriangleRecord& t = triangles.emplace_back();
      mesh->GetTriangle(i, t.V1.X, t.V1.Y, t.V1.Z, t.V2.X, t.V2.Y, t.V2.Z, t.V3.X, t.V3.Y, t.V3.Z);
    }
    std::size_t lines = 0;
    for (double z = zmin; z <= zmax; z += surface.offset / 2) {
      const ContourLevel level{z, literalSlice(triangles, z)};
      std::vector<ChainedContour> actual;
      chainLevel(level, actual);
      const std::vector<ChainedContour> expected = literalChain(level);
      expectSameLines(actual, expected, std::string(surface.name) + " at " + std::to_string(z));
      lines += expected.size();
    }
    EXPECT_GT(lines, 20u) << surface.name;
  }
}

// Segments between the points of a 4 x 4 grid, in random directions and order, with
// repeats: many points are shared by three or more segments, so the order in which
// candidates are taken decides the lines.
TEST(ChainLevel, EqualsTheLiteralScanOnTangledSegments) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> coordinate(0, 3);
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<ContourSegment> segments(static_cast<std::size_t>(5 + trial % 40));
    for (ContourSegment& s : segments) {
      s.Start = {static_cast<double>(coordinate(rng)), static_cast<double>(coordinate(rng))};
      s.End = {static_cast<double>(coordinate(rng)), static_cast<double>(coordinate(rng))};
    }
    const ContourLevel level{1, segments};
    std::vector<ChainedContour> actual;
    chainLevel(level, actual);
    expectSameLines(actual, literalChain(level), "trial " + std::to_string(trial));
  }
}

// ---- Progress and cancel over the levels ----

class ChainProgress : public test::ProgressRecorder {
 protected:
  void SetUp() override {
    ProgressRecorder::SetUp();
    status_->Delay = 1000;  // the chaining reports with the timer check off
  }
};

const std::vector<ContourLevel> threeLevels = {
    {1, {{A, B}, {B, C}}},  // growing uses up the level: 100
    {2, {{A, B}, {C, D}}},  // the last segment starts a line of its own: nothing
    {3, {{A, B}}},
};

// The lines handed on, and whether each level had dropped its segments by then.
struct Handed {
  std::vector<ChainedContour> lines;
  std::vector<bool> dropped;
};

bool chainInto(std::vector<ContourLevel>& levels, Handed& handed) {
  return chainSegments(levels, [&](std::vector<ChainedContour>& polylines) {
    const std::size_t level = handed.dropped.size();
    handed.dropped.push_back(levels[level].Segments.empty());
    handed.lines.insert(handed.lines.end(), polylines.begin(), polylines.end());
  });
}

TEST_F(ChainProgress, ReportsEachLevelAndTheEndOfGrowing) {
  std::vector<ContourLevel> levels = threeLevels;
  Handed handed;
  EXPECT_TRUE(chainInto(levels, handed));
  EXPECT_EQ(reported_, (std::vector<std::int32_t>{1, 33, 100, 67, 100, 100}));
  EXPECT_EQ(handed.lines.size(), 4u);
  // Each level's lines are handed on once its segments are dropped.
  EXPECT_EQ(handed.dropped, (std::vector<bool>{true, true, true}));
}

TEST_F(ChainProgress, CancelKeepsTheLevelsChainedBefore) {
  // At the report before the second level.
  cancelWhen_ = [](const std::vector<std::int32_t>& reported) { return reported.size() == 4; };
  std::vector<ContourLevel> levels = threeLevels;
  Handed handed;
  EXPECT_FALSE(chainInto(levels, handed));
  EXPECT_FALSE(CancelRequested);
  ASSERT_EQ(handed.lines.size(), 1u);
  EXPECT_EQ(handed.lines[0].Elevation, 1);
}

}  // namespace
}  // namespace qorven::contours
