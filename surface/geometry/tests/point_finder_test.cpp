/*
 * Checks PointFinder against PointList::FindPoint with PointTolerance: over random lattice points,
 * the finder and a separate copy of the list must agree on every lookup while points are removed
 * and appended on both.
 */
#include <gtest/gtest.h>

#include <random>

#include "surface/geometry/point_finder.h"

namespace qorven {
namespace {

// Points on a lattice of half the tolerance, so that many lie exactly on the 0.001
// bound of one another.
double lattice(std::mt19937& random) { return static_cast<double>(random() % 30) * 0.0005 + 431000.0; }

// Every seventh step removes a random index from both; every eleventh, up to 40 times, appends the
// next prepared point, whose new index must be the reference count plus one. The final count check
// shows the finder's changes reach the list it was built on.
TEST(PointFinder, AnswersAsFindPointWhileTheListChanges) {
  for (std::uint32_t seed = 1; seed <= 30; ++seed) {
    std::mt19937 random(seed);
    PointList points;
    for (int k = 0; k < 80; ++k) points.AddVertex(lattice(random), lattice(random), k);
    std::vector<VertexRecord> expected;
    for (int k = 0; k < 40; ++k) expected.push_back(VertexRecord{lattice(random), lattice(random), 0, 0});
    PointList reference = points;
    PointFinder finder(points, expected, 40);
    for (int step = 0; step < 300; ++step) {
      const double x = lattice(random), y = lattice(random);
      ASSERT_EQ(finder.Find(x, y), reference.FindPoint(x, y, PointTolerance, 0)) << "seed " << seed << " step " << step;
      if (step % 7 == 0 && points.count > 1) {
        const auto index = static_cast<std::int32_t>(1 + random() % static_cast<unsigned>(points.count));
        finder.Remove(index);
        reference.RemovePoint(index);
      } else if (step % 11 == 0 && step / 11 < 40) {
        const VertexRecord& v = expected[static_cast<std::size_t>(step / 11)];
        EXPECT_EQ(finder.Append(v.X, v.Y, 7), reference.count + 1);
        reference.AddVertex(v.X, v.Y, 7);
      }
    }
    ASSERT_EQ(points.count, reference.count);
  }
}

// A NaN coordinate finds nothing (0); (1.0005, 0.9995) lies within tolerance of (1,1) on each
// axis, while 1.0011 does not.
TEST(PointFinder, NumbersThatAreNotFiniteGoToTheList) {
  PointList points;
  points.AddVertex(1, 1, 1);
  PointFinder finder(points, {}, 0);
  EXPECT_EQ(finder.Find(NAN, 1), 0);
  EXPECT_EQ(finder.Find(1.0005, 0.9995), 1);
  EXPECT_EQ(finder.Find(1.0011, 1), 0);
}

}  // namespace
}  // namespace qorven
