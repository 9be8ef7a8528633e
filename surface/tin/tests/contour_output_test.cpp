#include "surface/tin/contour_output.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "surface/support/automation_error.h"
#include "surface/tin/tests/contour_support.h"

namespace qorven::contours {
namespace {

using testing_support::literalPlainContour;
using testing_support::planOf;

using Polyline = std::vector<PlanPoint>;

// ---- Control points and the plain line ----

struct PlainCase {
  const char* name;
  Polyline points;
  bool closed;
  double smooth;
  Polyline controlPoints;  // not checked when empty
  Polyline plain;
};

class PlainLine : public testing::TestWithParam<PlainCase> {};

TEST_P(PlainLine, RunsThroughTheControlPoints) {
  const PlainCase& p = GetParam();
  const Polyline c = contourControlPoints(p.points, p.closed, p.smooth);
  EXPECT_EQ(c.size(), 3 * p.points.size() - 1);
  if (!p.controlPoints.empty()) {
    EXPECT_EQ(c, p.controlPoints);
  }
  EXPECT_EQ(planOf(*plainContour(c, 5)), p.plain);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlainLine,
    testing::Values(
        // Midpoints; the closed line starts and ends at the midpoint of its first segment.
        PlainCase{"closed_square",
                  {{0, 4}, {0, 0}, {4, 0}, {4, 4}, {0, 4}},
                  true,
                  2,
                  {},
                  {{0, 2}, {0, 0}, {2, 0}, {4, 0}, {4, 2}, {4, 4}, {2, 4}, {0, 4}, {0, 2}}},
        // Thirds; the open line ends with its last point twice.
        PlainCase{"open_thirds",
                  {{0, 0}, {3, 0}, {3, 3}},
                  false,
                  3,
                  {{0, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 3}, {3, 3}},
                  {{0, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 3}}},
        PlainCase{"open_halves",
                  {{0, 0}, {3, 0}, {3, 3}},
                  false,
                  2,
                  {},
                  {{0, 0}, {1.5, 0}, {3, 0}, {3, 1.5}, {3, 3}, {3, 3}}},
        // Smooth 1 swaps the inner points: A at the far end, B at the near one.
        PlainCase{"smooth_one",
                  {{0, 0}, {2, 0}, {2, 2}},
                  false,
                  1,
                  {{0, 0}, {0, 0}, {2, 0}, {2, 2}, {2, 0}, {2, 2}, {2, 2}, {2, 2}},
                  {{0, 0}, {2, 0}, {2, 2}, {2, 2}}},
        // A point near an earlier vertex anywhere in the line is left out, not only
        // one near the last vertex: the line comes back within 0.001 of its start.
        // (Binary fractions keep the midpoints exact.)
        PlainCase{"near_an_earlier_vertex",
                  {{0, 0}, {4, 0}, {4, 4}, {0x1p-10, -0x1p-10}},
                  false,
                  2,
                  {},
                  {{0, 0}, {2, 0}, {4, 0}, {4, 2}, {4, 4}, {2 + 0x1p-11, 2 - 0x1p-11}, {0x1p-10, -0x1p-10}}}),
    [](const testing::TestParamInfo<PlainCase>& p) { return p.param.name; });

TEST(PlainContour, EqualsSearchingTheWholeList) {
  std::mt19937 rng(3);
  // Points on a lattice of 0.0005 far from the origin, so that many lie exactly 0.001
  // apart (the bound, which counts) or just beyond it after rounding.
  std::uniform_int_distribution<int> step(0, 12);
  for (int trial = 0; trial < 400; ++trial) {
    Polyline c(static_cast<std::size_t>(3 + trial % 60));
    for (PlanPoint& p : c) p = {500000 + step(rng) * 0.0005, 4600000 + step(rng) * 0.0005};
    const auto expected = VerticesOf(*literalPlainContour(c, 12.5));
    EXPECT_EQ(VerticesOf(*plainContour(c, 12.5)), expected) << "trial " << trial;
  }
}

// ---- The smoothed line ----

struct CountCase {
  const char* name;
  double span;
  double length;  // of the control polygon from c(1) on
  std::int32_t points;
};

class SmoothedLine : public testing::TestWithParam<CountCase> {};

TEST_P(SmoothedLine, HasOnePointPerHundredthOfTheSurfaceAlongIt) {
  // c(0) lies far off: the leg from it to c(1) does not count.
  const Polyline c = {{-900, 50}, {0, 0}, {GetParam().length / 2, 0}, {GetParam().length, 0}};
  const auto line = smoothedContour(c, 3, GetParam().span);
  EXPECT_EQ(line->count, GetParam().points);
  const Polyline points = planOf(*line);
  EXPECT_EQ(points.front(), c.front());
  EXPECT_EQ(points.back(), c.back());
}

INSTANTIATE_TEST_SUITE_P(Counts, SmoothedLine,
                         testing::Values(CountCase{"thirty", 100, 30, 30},
                                         CountCase{"two_and_a_half_to_even", 1000, 25, 2},
                                         CountCase{"none_becomes_five", 1000, 4, 5},
                                         CountCase{"at_most_a_thousand", 10, 500, 1000}),
                         [](const testing::TestParamInfo<CountCase>& p) { return p.param.name; });

TEST(SmoothedContour, ALineWithoutLengthOrASurfaceWithoutSpanFails) {
  const Polyline point = {{1, 1}, {2, 2}, {2, 2}, {2, 2}};
  EXPECT_THROW(smoothedContour(point, 0, 100), AutomationError);
  const Polyline line = {{1, 1}, {2, 2}, {3, 3}};
  EXPECT_THROW(smoothedContour(line, 0, 0), AutomationError);
}

// ---- Emitting the chained polylines ----

std::vector<ChainedContour> polylines(const std::vector<Polyline>& lines) {
  std::vector<ChainedContour> chained;
  for (const Polyline& points : lines) chained.push_back({2.5, points});
  return chained;
}

TEST(EmitContours, MakesCurveLevelListsAndDropsWhatCollapses) {
  std::vector<ChainedContour> chained =
      polylines({{{1, 1}, {1, 1}, {1, 1}}, {{0, 0}, {1, 0}, {1, 0}}, {{0, 4}, {0, 0}, {4, 0}, {4, 0}, {0, 4}}});
  Collection<PointList> result;
  emitContours(chained, CL_PLAIN, 2, 10, result);
  ASSERT_EQ(result.Count(), 2);  // the first line shrank to one point
  const PointList& two = *result.Item(1);
  EXPECT_EQ(two.Model, tdCurveLevel);
  EXPECT_EQ(two.Elevation, 2.5);
  EXPECT_EQ(VerticesOf(two), (std::vector<VertexRecord>{{0, 0, 2.5, 1}, {1, 0, 2.5, 2}}));
  // Closed: it starts and ends at the midpoint of its first segment.
  EXPECT_EQ(planOf(*result.Item(2)), (Polyline{{0, 2}, {0, 0}, {2, 0}, {4, 0}, {2, 2}, {0, 4}, {0, 2}}));
}

TEST(EmitContours, TwoPointLinesAreKeptAsTheyAreInBothModes) {
  for (const clCurveMode mode : {CL_PLAIN, CL_BSPLINE}) {
    std::vector<ChainedContour> chained = polylines({{{0, 0}, {3, 1}}});
    Collection<PointList> result;
    emitContours(chained, mode, 0, 10, result);
    ASSERT_EQ(result.Count(), 1);
    EXPECT_EQ(planOf(*result.Item(1)), (Polyline{{0, 0}, {3, 1}}));
  }
}

TEST(EmitContours, SmoothedLinesKeepTheirEnds) {
  std::vector<ChainedContour> chained =
      polylines({{{0, 0}, {3, 0}, {3, 3}, {6, 4}}, {{0, 4}, {0, 0}, {4, 0}, {4, 4}, {0, 4}}});
  Collection<PointList> result;
  emitContours(chained, CL_BSPLINE, 2, 10, result);
  ASSERT_EQ(result.Count(), 2);
  const Polyline open = planOf(*result.Item(1));
  EXPECT_EQ(open.front(), (PlanPoint{0, 0}));
  EXPECT_EQ(open.back(), (PlanPoint{6, 4}));
  const Polyline closed = planOf(*result.Item(2));
  EXPECT_EQ(closed.front(), (PlanPoint{0, 2}));
  EXPECT_EQ(closed.back(), (PlanPoint{0, 2}));
}

TEST(EmitContours, SmoothZeroStopsAtTheFirstLineOfThreePoints) {
  std::vector<ChainedContour> chained = polylines({{{0, 0}, {1, 0}}, {{0, 0}, {1, 0}, {1, 1}}, {{5, 5}, {6, 6}}});
  Collection<PointList> result;
  EXPECT_THROW(emitContours(chained, CL_PLAIN, 0, 10, result), AutomationError);
  ASSERT_EQ(result.Count(), 1);
  EXPECT_EQ(planOf(*result.Item(1)), (Polyline{{0, 0}, {1, 0}}));
}

}  // namespace
}  // namespace qorven::contours
