#include "surface/geometry/linear_parts.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "surface/geometry/level_split.h"

namespace qorven {
namespace {

struct PartCase {
  std::string name;
  std::array<double, 3> d;
  double positiveMean;
};

class PositivePart : public testing::TestWithParam<PartCase> {};

TEST_P(PositivePart, OfALinearFunctionOverATriangle) {
  const PartCase& c = GetParam();
  EXPECT_DOUBLE_EQ(PositivePartMean(c.d), c.positiveMean);
  const std::array<double, 3> negated{-c.d[0], -c.d[1], -c.d[2]};
  EXPECT_DOUBLE_EQ(PositivePartMean(c.d) - PositivePartMean(negated), (c.d[0] + c.d[1] + c.d[2]) / 3);
}

// One corner at 1, two at -1: the part above zero is the corner triangle cut at the
// midpoints of its sides, a quarter of the area, with mean 1/3 there.
INSTANTIATE_TEST_SUITE_P(Values, PositivePart,
                         testing::Values(PartCase{"all_above", {1, 2, 3}, 2}, PartCase{"all_below", {-1, -2, -3}, 0},
                                         PartCase{"one_corner_above", {-1, 1, -1}, 1.0 / 12},
                                         PartCase{"one_corner_below", {1, -1, 1}, 1.0 / 3 + 1.0 / 12},
                                         PartCase{"an_edge_on_zero", {0, 0, 3}, 1},
                                         PartCase{"a_corner_on_zero", {0, -3, 3}, 0.5}, PartCase{"zero", {0, 0, 0}, 0}),
                         [](const auto& p) { return p.param.name; });

// The part above zero measured apart: the triangle split at level 0 by the library's
// split, its upper ring cut into a fan of triangles, each with its area times the mean of
// its corners.
double volumeAboveBySplit(const std::array<VertexRecord, 3>& t) {
  std::vector<VertexRecord> above, below;
  std::int32_t aboveCount = 0, belowCount = 0;
  SplitTriangleAtLevel(t, 0, above, aboveCount, below, belowCount);
  std::vector<VertexRecord> ring;
  if (aboveCount > 0) {
    ring.assign(above.begin() + 1, above.begin() + 1 + aboveCount);
  } else if (belowCount == 0 && t[0].Z >= 0 && t[1].Z >= 0 && t[2].Z >= 0) {
    ring.assign(t.begin(), t.end());  // not cut: wholly on one side
  }
  double volume = 0;
  for (std::size_t k = 2; k < ring.size(); ++k) {
    const VertexRecord& a = ring[0];
    const VertexRecord& b = ring[k - 1];
    const VertexRecord& c = ring[k];
    const double area = std::fabs((b.X - a.X) * (c.Y - a.Y) - (c.X - a.X) * (b.Y - a.Y)) / 2;
    volume += area * (a.Z + b.Z + c.Z) / 3;
  }
  return volume;
}

TEST(PositivePart, EqualsTheVolumeAboveTheSplitAtZero) {
  std::mt19937 random(39);
  std::uniform_real_distribution<double> coordinate(-50, 50);
  std::uniform_real_distribution<double> value(-3, 3);
  for (int n = 0; n < 2000; ++n) {
    std::array<VertexRecord, 3> t;
    for (VertexRecord& v : t)
      v = VertexRecord{500000 + coordinate(random), 1100000 + coordinate(random), value(random), 0};
    const double area = std::fabs((t[1].X - t[0].X) * (t[2].Y - t[0].Y) - (t[2].X - t[0].X) * (t[1].Y - t[0].Y)) / 2;
    const double expected = volumeAboveBySplit(t);
    EXPECT_NEAR(area * PositivePartMean({t[0].Z, t[1].Z, t[2].Z}), expected, 1e-9 * (1 + area * 3)) << n;
  }
}

}  // namespace
}  // namespace qorven
