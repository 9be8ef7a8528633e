#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "surface/geometry/plane_geometry.h"
#include "surface/geometry/ring_classifier.h"

namespace qorven {
namespace {

struct RingCase {
  const char* name;
  std::vector<PlanPoint> (*make)();
};

std::vector<PlanPoint> closedSquare() { return {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}; }
std::vector<PlanPoint> clockwiseSquare() { return {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}; }
std::vector<PlanPoint> openSquare() { return {{0, 0}, {10, 0}, {10, 10}, {0, 10}}; }

// A star-shaped ring of many vertices around (500, 500), far from the origin.
std::vector<PlanPoint> wobblyRing() {
  std::mt19937 random(4);
  std::uniform_real_distribution<double> radius(200, 400);
  std::vector<PlanPoint> ring;
  for (int k = 0; k < 300; ++k) {
    const double a = 2 * 3.141592653589793 * k / 300;
    const double r = radius(random);
    ring.push_back({431500 + r * std::cos(a), 4581500 + r * std::sin(a)});
  }
  ring.push_back(ring.front());
  return ring;
}

// A boundary as the triangulation builds it: every inner vertex twice in a row.
std::vector<PlanPoint> doubledVertices() {
  std::vector<PlanPoint> ring;
  const std::vector<PlanPoint> corners = {{0, 0}, {50, 5}, {60, 40}, {20, 60}, {-10, 30}, {0, 0}};
  for (std::size_t k = 0; k + 1 < corners.size(); ++k) {
    ring.push_back(corners[k]);
    ring.push_back(corners[k + 1]);
  }
  ring.back() = ring.front();
  return ring;
}

// Triangles as the plan overlay rings them: the corners and the first again.
std::vector<PlanPoint> triangle() { return {{2, 1}, {12, 3}, {4, 9}, {2, 1}}; }
std::vector<PlanPoint> sliverTriangle() { return {{0, 0}, {1000, 1}, {400, 0.5}, {0, 0}}; }

// A hexagon whose side vertices share their Y with inner points far from every edge,
// such as (10, 5): the crossing count must take the vertex once.
std::vector<PlanPoint> hexagon() { return {{5, 0}, {15, 0}, {20, 5}, {15, 10}, {5, 10}, {0, 5}, {5, 0}}; }

// A ring of edges shorter than 1.4 m: the 0.001 box of a vertex reaches farther from it
// than a thousandth of the edges' length.
std::vector<PlanPoint> smallRing() { return {{0, 0}, {0.6, 0.1}, {0.5, 0.7}, {-0.2, 0.4}, {0, 0}}; }

// A figure eight: the winding number is +1 in one lobe and -1 in the other.
std::vector<PlanPoint> figureEight() { return {{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}}; }

// Points the ring's neighbourhood makes interesting: on and near vertices and edges,
// inside, outside and far away.
std::vector<PlanPoint> probesFor(const std::vector<PlanPoint>& ring) {
  std::mt19937 random(9);
  std::vector<PlanPoint> probes;
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (const PlanPoint& v : ring) {
    minX = std::min(minX, v.X), minY = std::min(minY, v.Y), maxX = std::max(maxX, v.X), maxY = std::max(maxY, v.Y);
  }
  std::uniform_real_distribution<double> x(minX - 5, maxX + 5), y(minY - 5, maxY + 5), unit(0, 1);
  for (int k = 0; k < 3000; ++k) probes.push_back({x(random), y(random)});
  for (std::size_t j = 0; j + 1 < ring.size(); ++j) {
    const PlanPoint a = ring[j], b = ring[j + 1];
    for (const double offset : {0.0, 1e-7, 1e-4, 0.0009, 0.0011, 0.003, 0.05}) {
      const double t = unit(random);
      const double length = std::hypot(b.X - a.X, b.Y - a.Y);
      const double nx = length > 0 ? -(b.Y - a.Y) / length : 0, ny = length > 0 ? (b.X - a.X) / length : 0;
      for (const double side : {-1.0, 1.0}) {
        probes.push_back({a.X + t * (b.X - a.X) + side * offset * nx, a.Y + t * (b.Y - a.Y) + side * offset * ny});
        probes.push_back({a.X + side * offset, a.Y - side * offset});
      }
    }
  }
  // Across the ring at the height of each vertex, on a grid of whole units.
  const double step = std::max(1.0, std::ceil((maxX - minX) / 40));
  for (const PlanPoint& v : ring) {
    for (double px = std::floor(minX); px <= maxX; px += step) probes.push_back({px, v.Y});
  }
  probes.push_back({1e9, 1e9});
  probes.push_back({NAN, 0});
  return probes;
}

class SameAsPointInPolygon : public testing::TestWithParam<RingCase> {};

TEST_P(SameAsPointInPolygon, ForEveryProbe) {
  const std::vector<PlanPoint> ring = GetParam().make();
  const auto n = static_cast<std::int32_t>(ring.size());
  const RingClassifier classifier(ring, n);
  for (const PlanPoint& p : probesFor(ring)) {
    for (const std::int16_t start : {std::int16_t{-7}, std::int16_t{1}, std::int16_t{4}}) {
      std::int16_t expected = start, actual = start;
      PointInPolygon(ring, n, p.X, p.Y, expected);
      classifier.Classify(p.X, p.Y, actual);
      ASSERT_EQ(actual, expected) << "(" << p.X << ", " << p.Y << ") starting from " << start;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rings, SameAsPointInPolygon,
                         testing::Values(RingCase{"closed_square", closedSquare},
                                         RingCase{"clockwise_square", clockwiseSquare},
                                         RingCase{"open_square", openSquare}, RingCase{"wobbly", wobblyRing},
                                         RingCase{"doubled_vertices", doubledVertices},
                                         RingCase{"figure_eight", figureEight}, RingCase{"triangle", triangle},
                                         RingCase{"sliver_triangle", sliverTriangle},
                                         RingCase{"hexagon", hexagon}, RingCase{"small_ring", smallRing}),
                         [](const testing::TestParamInfo<RingCase>& p) { return p.param.name; });

// Exactly, a point is on a side only when it lies on it; the angle test takes points
// up to a four-thousandth of a long side's length as on it.
TEST(RingClassifier, OnSidesExactlyNearALongSide) {
  const std::vector<PlanPoint> ring = {{0, 0}, {640, 0}, {640, 70}, {0, 70}, {0, 0}};
  const RingClassifier classifier(ring, 5);
  struct Probe {
    double x, y;
    std::int16_t byAngle, exactly;
  };
  for (const Probe& p : {Probe{320, 0.06, 3, 4}, Probe{320, -0.06, 1, 1}, Probe{320, 0.0005, 3, 4},
                         Probe{320, -0.0009, 3, 1}, Probe{320, 0, 3, 3}, Probe{0.0005, 0.0005, 2, 2},
                         Probe{640.0009, 70, 2, 2}, Probe{320, 35, 4, 4}, Probe{700, 35, 1, 1},
                         Probe{639.99, 35, 3, 4}}) {
    std::int16_t byAngle = 0, exactly = 0;
    classifier.Classify(p.x, p.y, byAngle);
    classifier.ClassifyOnSidesExactly(p.x, p.y, exactly);
    EXPECT_EQ(byAngle, p.byAngle) << p.x << ", " << p.y;
    EXPECT_EQ(exactly, p.exactly) << p.x << ", " << p.y;
  }
}

TEST(RingClassifier, ShortRingsAreCodeZero) {
  const std::vector<PlanPoint> two = {{0, 0}, {1, 1}};
  std::int16_t code = 5;
  RingClassifier(two, 2).Classify(0, 0, code);
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace qorven
