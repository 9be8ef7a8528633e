/*
 * Tests PositionsOnTriangles, which counts the positions of a GridLines lattice within reach of a
 * mesh's triangles. One right triangle is checked against grids of several origins, steps and
 * sizes, a NaN corner against a whole grid, and a jittered corridor against the positions where
 * InterpolateZ gives an elevation, which the count must bound from above without straying far.
 */
#include "surface/tin/grid_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

#include "surface/tin/tests/test_surfaces.h"

namespace qorven {
namespace {

using testing_support::gridSurface;

// The triangle (0,0)-(10,0)-(0,10): its reach passes its box by less than a hundredth.
std::shared_ptr<TriangleMesh> corner() {
  auto mesh = std::make_shared<TriangleMesh>();
  mesh->AddTriangle(0, 0, 1, 0, 10, 0, 1, 0, 0, 10, 1, 0);
  return mesh;
}

struct GridCase {
  const char* name;
  GridLines grid;
  double positions;
};

class PositionsOnACorner : public testing::TestWithParam<GridCase> {};

TEST_P(PositionsOnACorner, AreThoseWithinItsReach) {
  EXPECT_EQ(PositionsOnTriangles(*corner(), GetParam().grid), GetParam().positions);
}

INSTANTIATE_TEST_SUITE_P(
    Grids, PositionsOnACorner,
    testing::Values(GridCase{"unit_step_from_the_corner", {0, 0, 1, 100, 100}, 11 * 11},
                    GridCase{"offset_by_half_a_step", {0.5, 0.5, 1, 100, 100}, 10 * 10},
                    GridCase{"from_beyond_the_south_west", {-20, -20, 2, 100, 100}, 6 * 6},
                    GridCase{"grid_smaller_than_the_box", {0, 0, 1, 5, 4}, 5 * 4},
                    GridCase{"grid_beside_the_box", {20, 0, 1, 100, 100}, 0},
                    GridCase{"no_positions", {0, 0, 1, 0, 100}, 0}),
    [](const testing::TestParamInfo<GridCase>& p) { return p.param.name; });

TEST(PositionsOnTriangles, ATriangleThatReachesEverywhereCountsTheWholeGrid) {
  const auto mesh = corner();
  // With one corner's x NaN, the count becomes every position of the 300 x 200 grid.
  mesh->AddTriangle(0, 0, 1, 0, std::numeric_limits<double>::quiet_NaN(), 0, 1, 0, 0, 10, 1, 0);
  EXPECT_EQ(PositionsOnTriangles(*mesh, {0, 0, 1, 300, 200}), 300 * 200);
}

// A bound of what the square grid and the grid point file find on the surface, close
// to it for a corridor whatever the grid over its extents holds.
TEST(PositionsOnTriangles, BoundThePositionsTheQueriesFind) {
  std::mt19937 random(11);
  const auto corridor = gridSurface(60, 2, 1000, 2000, 7, 0.3, 5, [](double x, double) { return x / 100; });
  for (const double step : {0.5, 1.0, 2.3, 5.0}) {
    std::uniform_real_distribution<double> offset(-step, step);
    // Lines enough to span 420 units from the origin: at step 5, 84 + 1 = 85 each way, 7225
    // positions, so the bound must stay under 722.5.
    const auto lines = static_cast<std::int64_t>(std::ceil(420 / step)) + 1;
    const GridLines grid{1000 + offset(random), 2000 + offset(random), step, lines, lines};
    double found = 0;
    for (std::int64_t i = 0; i < grid.columns; ++i) {
      // A position counts as found when InterpolateZ returns a value rather than the NAN default.
      for (std::int64_t j = 0; j < grid.rows; ++j) found += !std::isnan(corridor->InterpolateZ(grid.X(i), grid.Y(j), NAN));
    }
    const double bound = PositionsOnTriangles(*corridor, grid);
    EXPECT_GE(bound, found) << step;
    EXPECT_LE(bound, 3 * found) << step;
    EXPECT_LT(bound, static_cast<double>(lines * lines) / 10) << step;
  }
}

}  // namespace
}  // namespace qorven
