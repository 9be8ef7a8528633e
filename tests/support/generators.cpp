/*
 * Builds the point lists the surface tests triangulate: hand-written vertices, seeded random
 * scatters and row-by-row grids. The last two take their elevations from Hillside, so a given seed
 * and set of arguments always give the same list.
 */
#include "tests/support/generators.h"

#include <cmath>
#include <random>

namespace qorven::test {

std::shared_ptr<PointList> ListOf(cEnumModel model, std::initializer_list<XYZ> vertices) {
  auto list = std::make_shared<PointList>();
  list->Model = model;
  for (const XYZ& v : vertices) list->AddVertex(v.X, v.Y, v.Z);
  return list;
}

// A tilted plane (100 at the origin, rising 0.05 per unit of X and falling 0.03 per unit of Y)
// plus a ripple of amplitude 5.
double Hillside(double x, double y) { return 100 + 0.05 * x - 0.03 * y + 5 * std::sin(x / 97) * std::cos(y / 131); }

std::shared_ptr<PointList> RandomPoints(std::int32_t n, std::uint32_t seed, double size, double x0, double y0) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> coordinate(0, size);
  auto list = std::make_shared<PointList>();
  for (std::int32_t i = 0; i < n; ++i) {
    // X is drawn before Y for each point, so the order of draws, and with it the list for a seed,
    // is fixed.
    const double x = x0 + coordinate(random);
    const double y = y0 + coordinate(random);
    list->AddVertex(x, y, Hillside(x, y));
  }
  return list;
}

std::shared_ptr<PointList> GridPoints(std::int32_t nx, std::int32_t ny, double spacing, double jitter,
                                      std::uint32_t seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> offset(-jitter, jitter);
  auto list = std::make_shared<PointList>();
  for (std::int32_t j = 0; j < ny; ++j) {
    for (std::int32_t i = 0; i < nx; ++i) {
      // With no jitter the generator is never drawn from, so the points are exact multiples of
      // spacing.
      const double x = i * spacing + (jitter > 0 ? offset(random) : 0);
      const double y = j * spacing + (jitter > 0 ? offset(random) : 0);
      list->AddVertex(x, y, Hillside(x, y));
    }
  }
  return list;
}

}  // namespace qorven::test
