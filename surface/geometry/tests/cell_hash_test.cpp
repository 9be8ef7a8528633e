#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <vector>

#include "surface/geometry/cell_hash.h"

namespace qorven {
namespace {

std::set<std::int32_t> visitedAround(const CellHash& grid, const VertexRecord& v) {
  std::set<std::int32_t> visited;
  grid.Search(v, [&](std::int32_t i) {
    visited.insert(i);
    return false;
  });
  return visited;
}

struct EdgeCase {
  const char* name;
  double origin;
  double half;
};

class CellHashEdges : public testing::TestWithParam<EdgeCase> {};

// Points at the half-width from a centre, and one rounding step either side, wherever the
// cell edges fall: a search must visit each point whose computed differences from the
// centre are within the half-width on both axes.
TEST_P(CellHashEdges, VisitsEveryPointWithinTheHalfWidths) {
  const EdgeCase& c = GetParam();
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> around(0, 50 * c.half);
  const double inf = std::numeric_limits<double>::infinity();
  for (int round = 0; round < 200; ++round) {
    const VertexRecord centre{c.origin + around(rng), c.origin - around(rng), 0, 0};
    std::vector<VertexRecord> points(1);
    for (const double dx : {-c.half, 0.0, c.half}) {
      for (const double dy : {-c.half, c.half}) {
        for (const double stepX : {-inf, 0.0, inf}) {
          const double x = centre.X + dx;
          points.push_back({stepX == 0 ? x : std::nextafter(x, stepX), centre.Y + dy, 0, 0});
        }
      }
    }
    points.push_back(centre);
    const auto n = static_cast<std::int32_t>(points.size() - 1);
    CellHash grid(points, n, c.half, c.half, std::nullopt);
    for (std::int32_t i = 1; i < n; ++i) grid.Insert(i, points[static_cast<std::size_t>(i)]);
    const std::set<std::int32_t> visited = visitedAround(grid, centre);
    for (std::int32_t i = 1; i < n; ++i) {
      const VertexRecord& p = points[static_cast<std::size_t>(i)];
      if (std::fabs(p.X - centre.X) <= c.half && std::fabs(p.Y - centre.Y) <= c.half) {
        EXPECT_TRUE(visited.count(i)) << "point " << i << " at (" << p.X << ", " << p.Y << ")";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(CellHash, CellHashEdges,
                         testing::Values(EdgeCase{"millimetre_near_origin", 0.0, 0.001},
                                         EdgeCase{"millimetre_far_from_origin", 5e6 + 0.123, 0.001},
                                         EdgeCase{"unit_far_from_origin", -3e5, 1.0},
                                         EdgeCase{"odd_half_width", 1234.5678, 0.3},
                                         EdgeCase{"half_width_below_a_step_of_the_doubles", 5e5 + 0.123, 1e-11}),
                         [](const testing::TestParamInfo<EdgeCase>& p) { return p.param.name; });

TEST(CellHash, SearchVisitsOnlyNearbyCells) {
  std::vector<VertexRecord> points(1);
  for (int i = 0; i < 1000; ++i) points.push_back({i * 10.0, 0, 0, 0});
  CellHash grid(points, 1000, 1, 1, std::nullopt);
  for (std::int32_t i = 1; i <= 1000; ++i) grid.Insert(i, points[static_cast<std::size_t>(i)]);
  EXPECT_EQ(visitedAround(grid, points[500]), (std::set<std::int32_t>{500}));
}

TEST(CellHash, ZIsAnAxisOnlyWhenAsked) {
  std::vector<VertexRecord> points{{}, {0, 0, 0, 0}, {0, 0, 100, 0}};
  CellHash plan(points, 2, 1, 1, std::nullopt);
  CellHash solid(points, 2, 1, 1, 1.0);
  plan.Insert(2, points[2]);
  solid.Insert(2, points[2]);
  EXPECT_EQ(visitedAround(plan, points[1]).size(), 1u);
  EXPECT_TRUE(visitedAround(solid, points[1]).empty());
}

TEST(CellHash, NonFiniteCoordinatesAreNeitherBucketedNorSearched) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<VertexRecord> points{{}, {0, 0, 0, 0}, {nan, 0, 0, 0}, {0, inf, 0, 0}};
  CellHash grid(points, 3, 1, 1, std::nullopt);
  for (std::int32_t i = 1; i <= 3; ++i) grid.Insert(i, points[static_cast<std::size_t>(i)]);
  EXPECT_EQ(visitedAround(grid, points[1]), (std::set<std::int32_t>{1}));
  EXPECT_TRUE(visitedAround(grid, points[2]).empty());
  EXPECT_TRUE(visitedAround(grid, points[3]).empty());
}

// A thinning radius of 1E-320 over a survey in projected coordinates: cells that small
// could not be counted, and a single bucket made every search read every vertex, so a
// thinning took time in the square of the points.
TEST(CellHash, ATinyBoxOverProjectedCoordinatesStillReadsFewVertices) {
  std::vector<VertexRecord> points(1);
  for (int i = 0; i < 1000; ++i) points.push_back({500000 + i * 0.37, 4100000 + (i % 7) * 0.5, 0, 0});
  CellHash grid(points, 1000, 1e-320, 1e-320, std::nullopt);
  for (std::int32_t i = 1; i <= 1000; ++i) grid.Insert(i, points[static_cast<std::size_t>(i)]);
  EXPECT_EQ(visitedAround(grid, points[500]), (std::set<std::int32_t>{500}));
}

TEST(CellHash, CoordinatesFarBeyondTheCellsWidenThem) {
  std::vector<VertexRecord> points{{}, {0, 0, 0, 0}, {1e300, 0, 0, 0}, {-1e300, 5, 0, 0}};
  CellHash grid(points, 3, 0.001, 0.001, std::nullopt);
  for (std::int32_t i = 1; i <= 3; ++i) grid.Insert(i, points[static_cast<std::size_t>(i)]);
  EXPECT_EQ(visitedAround(grid, points[1]), (std::set<std::int32_t>{1}));
  EXPECT_EQ(visitedAround(grid, points[2]), (std::set<std::int32_t>{2}));
}

TEST(CellHash, AnInfiniteBoxSharesOneBucket) {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<VertexRecord> points{{}, {0, 0, 0, 0}, {1e6, 0, 0, 0}, {-1e6, 5, 0, 0}};
  CellHash grid(points, 3, inf, inf, std::nullopt);
  for (std::int32_t i = 1; i <= 3; ++i) grid.Insert(i, points[static_cast<std::size_t>(i)]);
  EXPECT_EQ(visitedAround(grid, points[1]), (std::set<std::int32_t>{1, 2, 3}));
}

// Reduce's box of 1E+308 (or infinity) in X and 0.5 in Y: cells 4E+308 wide in X are not
// finite, and one bucket for every vertex made each search read them all, so a thinning
// took time in the square of the points. The Y cells still tell the rows apart.
TEST(CellHash, AHalfWidthBeyondTheDoublesOnOneAxisStillSortsByTheOther) {
  std::vector<VertexRecord> points(1);
  for (int i = 0; i < 1000; ++i) points.push_back({(i % 7) * 1e5, i * 10.0, 0, 0});
  for (const double huge : {1e308, 3e307, std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(huge);
    CellHash byRow(points, 1000, huge, 0.5, std::nullopt);
    CellHash byColumn(points, 1000, 0.5, huge, 1.0);
    for (std::int32_t i = 1; i <= 1000; ++i) {
      byRow.Insert(i, points[static_cast<std::size_t>(i)]);
      byColumn.Insert(i, points[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(visitedAround(byRow, points[500]), (std::set<std::int32_t>{500}));
    EXPECT_LE(visitedAround(byColumn, points[500]).size(), 1000u / 7 + 1);
  }
}

}  // namespace
}  // namespace qorven
