#include "surface/triangulation/plan_point_set.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

namespace qorven {
namespace {

// A set offered points around a few places, at the bounds of FindPoint's box and just
// beyond them, with elevations that the box does not compare and some that it does
// (beyond 1E+30): the set takes a point exactly when FindPoint on its list finds none.
TEST(PlanPointSet, TakesAPointWhereFindPointFindsNone) {
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> place(-3e5, 3e5);
  const double offsets[] = {0, 0.001, -0.001, 0.0010000001, 0.0005, 0.002, -0.0015};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double elevations[] = {0, 7, -999, 2e30, nan};
  PlanPointSet set;
  PointList scan;
  std::int32_t taken = 0;
  std::size_t offered = 0;
  for (int k = 0; k < 400; ++k) {
    const double x = k % 50 == 0 ? 1e16 : place(random);
    const double y = k % 70 == 0 ? -std::numeric_limits<double>::infinity() : place(random);
    for (const double dx : offsets) {
      for (const double dy : offsets) {
        const double z = elevations[offered++ % 5];
        const bool expected = scan.FindPoint(x + dx, y + dy, 0.001, 0) == 0;
        if (expected) scan.AddVertex(x + dx, y + dy, z, 0);
        ASSERT_EQ(set.Offer(x + dx, y + dy, z), expected) << x + dx << " " << y + dy;
        taken += expected ? 1 : 0;
      }
    }
  }
  EXPECT_EQ(set.Points().count, scan.count);
  EXPECT_GT(taken, 400);
}

}  // namespace
}  // namespace qorven
