#include "surface/tin/contour_slicing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "surface/tin/tests/contour_support.h"

namespace qorven::contours {
namespace {

using testing_support::differentialSurfaces;
using testing_support::literalSlice;

constexpr std::int64_t anyLength = std::numeric_limits<std::int64_t>::max();

TriangleRecord triangle(VertexRecord a, VertexRecord b, VertexRecord c) { return TriangleRecord{a, b, c}; }

std::vector<TriangleRecord> trianglesOf(const TriangleMesh& mesh) {
  std::vector<TriangleRecord> table;
  for (std::int32_t i = 1; i <= mesh.TriangleCount; ++i) {
    TriangleRecord& t = table.emplace_back();
    mesh.GetTriangle(i, t.V1.X, t.V1.Y, t.V1.Z, t.V2.X, t.V2.Y, t.V2.Z, t.V3.X, t.V3.Y, t.V3.Z);
  }
  return table;
}

// ---- One triangle at one level ----

struct SliceCase {
  const char* name;
  TriangleRecord t;
  double z;
  std::optional<ContourSegment> expected;
};

class SliceTriangle : public testing::TestWithParam<SliceCase> {};

TEST_P(SliceTriangle, GivesTheSegmentOfItsCase) {
  EXPECT_EQ(sliceTriangle(GetParam().t, GetParam().z), GetParam().expected);
}

const TriangleRecord corner = triangle({0, 0, 0}, {10, 0, 10}, {0, 10, 10});
const TriangleRecord cornerTurned = triangle({10, 0, 10}, {0, 10, 10}, {0, 0, 0});

INSTANTIATE_TEST_SUITE_P(
    Cases, SliceTriangle,
    testing::Values(
        // The lowest vertex alone on the level: case 0.
        SliceCase{"touching_lowest_vertex", corner, 0, std::nullopt},
        // Both edges from the lowest vertex crossed: case 9, from S(m3, m1) to S(m1, m2).
        SliceCase{"crossing_two_edges", corner, 5, ContourSegment{{0, 5}, {5, 0}}},
        // V2 is the first highest vertex: roles (V1, V2, V3), classes (0, 1, 1), case 2.
        SliceCase{"top_edge_drawn", corner, 10, ContourSegment{{10, 0}, {0, 10}}},
        // V1 is the first highest vertex: roles (V2, V1, V3), classes (1, 1, 0), case 1.
        SliceCase{"top_edge_of_case_one_not_drawn", cornerTurned, 10, std::nullopt},
        SliceCase{"above_the_level", corner, -1, std::nullopt},
        SliceCase{"below_the_level", corner, 11, std::nullopt},
        SliceCase{"flat_on_its_level", triangle({0, 0, 3}, {1, 0, 3}, {0, 1, 3}), 3, std::nullopt},
        // A vertex on the level between one above and one below: case 4, from m1.
        SliceCase{"through_a_vertex", triangle({0, 0, 3}, {10, 0, 5}, {0, 10, 1}), 3, ContourSegment{{0, 0}, {5, 5}}},
        // The bottom edge on the level under the apex: case 3, from m3 to m1.
        SliceCase{"bottom_edge", triangle({0, 0, 2}, {4, 0, 2}, {2, 3, 7}), 2, ContourSegment{{4, 0}, {0, 0}}},
        // A difference of 1E-12 is above, not on the level.
        SliceCase{"no_tolerance", triangle({0, 0, 2}, {4, 0, 2 + 1e-12}, {2, 3, 7}), 2, std::nullopt}),
    [](const testing::TestParamInfo<SliceCase>& p) { return p.param.name; });

TEST(SliceTriangle, NeighboursGiveTheSameCrossingBitForBit) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> coordinate(-1000, 1000);
  std::uniform_real_distribution<double> level(0, 1);
  for (int trial = 0; trial < 2000; ++trial) {
    // The shared edge p-q runs from below to above the level; a and b lie on either side of it.
    const double z = level(rng) * 100;
    const VertexRecord p{coordinate(rng), coordinate(rng), z - 1 - level(rng) * 50};
    const VertexRecord q{coordinate(rng), coordinate(rng), z + 1 + level(rng) * 50};
    const VertexRecord a{coordinate(rng), coordinate(rng), z + 60};
    const VertexRecord b{coordinate(rng), coordinate(rng), z + 70};
    // a is the apex of the first triangle: case 9, starting at S(q, p). b is the apex of
    // the second: case 8, ending at S(p, q).
    const auto one = sliceTriangle(triangle(p, q, a), z);
    const auto other = sliceTriangle(triangle(b, q, p), z);
    ASSERT_TRUE(one && other);
    EXPECT_EQ(one->Start, other->End) << "trial " << trial;
  }
}

// ---- The level series ----

TEST(ContourLevelSeries, LevelsAccumulate) {
  const ContourLevelSeries series = contourLevelSeries(0, 0.35, 0.1, anyLength);
  // 0.1 + 0.1 + 0.1 is 0.30000000000000004, not 0.3.
  EXPECT_EQ(series.Elevations, (std::vector<double>{0, 0.1, 0.2, 0.1 + 0.1 + 0.1}));
  EXPECT_FALSE(series.Stalled || series.TooLong);
}

TEST(ContourLevelSeries, NegativeIntervalDescendsToTheTop) {
  EXPECT_EQ(contourLevelSeries(10, 4, -2, anyLength).Elevations, (std::vector<double>{10, 8, 6, 4}));
  EXPECT_TRUE(contourLevelSeries(3, 4, -2, anyLength).Elevations.empty());
}

TEST(ContourLevelSeries, StopsWhereTheIntervalNoLongerMovesTheLevel) {
  // At 1E+20 one step of a double is 16384: adding 1000 leaves the level where it is.
  const ContourLevelSeries series = contourLevelSeries(1e20, 1e20 + 65536, 1000, anyLength);
  EXPECT_EQ(series.Elevations, (std::vector<double>{1e20}));
  EXPECT_TRUE(series.Stalled);
}

TEST(ContourLevelSeries, RefusesMoreLevelsThanTheLimit) {
  EXPECT_EQ(contourLevelSeries(0, 999, 1, 1000).Elevations.size(), 1000u);
  const ContourLevelSeries tooLong = contourLevelSeries(0, 1000, 1, 1000);
  EXPECT_TRUE(tooLong.TooLong);
  EXPECT_TRUE(tooLong.Elevations.empty());
  EXPECT_TRUE(contourLevelSeries(0, 1e9, 1e-9, 1000).TooLong);
}

// ---- The slicer against cutting every triangle at every level ----

struct SeriesCase {
  const char* name;
  bool descending;
};

class SlicerEqualsEveryTriangle : public testing::TestWithParam<SeriesCase> {};

TEST_P(SlicerEqualsEveryTriangle, OnEachSurface) {
  for (const auto& surface : differentialSurfaces()) {
    const auto mesh = surface.make();
    double xmin, ymin, zmin, xmax, ymax, zmax;
    mesh->GetExtents(xmin, ymin, zmin, xmax, ymax, zmax);
    const std::vector<double> levels =
        GetParam().descending ? contourLevelSeries(zmax + 0.5, zmin - 0.5, -surface.offset / 2, anyLength).Elevations
                              : contourLevelSeries(zmin - 1, zmax + 1, surface.offset / 2, anyLength).Elevations;
    ASSERT_GT(levels.size(), 3u);
    const std::vector<TriangleRecord> triangles = trianglesOf(*mesh);
    ContourSlicer slicer(triangles, levels);
    std::size_t total = 0;
    std::int64_t spanned = 0;  // pairs of a level and a sloping triangle between its lowest and highest Z
    std::int64_t most = 0;     // such triangles at one level, at most
    for (const double z : levels) {
      const std::vector<ContourSegment> expected = literalSlice(triangles, z);
      EXPECT_EQ(slicer.SliceNextLevel(triangles), expected) << surface.name << " at " << z;
      total += expected.size();
      const std::int64_t atLevel = std::ranges::count_if(triangles, [z](const TriangleRecord& t) {
        const double low = std::min({t.V1.Z, t.V2.Z, t.V3.Z});
        const double high = std::max({t.V1.Z, t.V2.Z, t.V3.Z});
        return low < high && low <= z && z <= high;
      });
      spanned += atLevel;
      most = std::max(most, atLevel);
    }
    EXPECT_GT(total, 50u) << surface.name;
    EXPECT_EQ(slicer.Crossings(), spanned) << surface.name;
    EXPECT_EQ(slicer.MostCrossingsInALevel(), most) << surface.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Series, SlicerEqualsEveryTriangle,
                         testing::Values(SeriesCase{"ascending", false}, SeriesCase{"descending", true}),
                         [](const testing::TestParamInfo<SeriesCase>& p) { return p.param.name; });

TEST(ContourSlicer, ATriangleThatLeftTheTableRaises) {
  const std::vector<TriangleRecord> triangles = {corner, corner};
  const std::vector<double> levels = {5};
  ContourSlicer slicer(triangles, levels);
  EXPECT_THROW(slicer.SliceNextLevel(std::span(triangles).first(1)), AutomationError);
}

}  // namespace
}  // namespace qorven::contours
