#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "surface/geometry/point_list.h"

// Inputs for the surface tests: seeded random points, grids, hand-written lists.
namespace qorven::test {

struct XYZ {
  double X = 0;
  double Y = 0;
  double Z = 0;
};

// A list of the given kind holding the vertices, each with T = its ordinal.
std::shared_ptr<PointList> ListOf(cEnumModel model, std::initializer_list<XYZ> vertices);

// n points spread uniformly over [x0, x0 + size) x [y0, y0 + size), with elevations
// of a gentle hillside.
std::shared_ptr<PointList> RandomPoints(std::int32_t n, std::uint32_t seed, double size = 1000, double x0 = 0,
                                        double y0 = 0);

// An nx x ny grid with the given spacing, each point moved by up to +-jitter in X and Y
// (0: the exact grid, cocircular everywhere), with hillside elevations; row by row.
std::shared_ptr<PointList> GridPoints(std::int32_t nx, std::int32_t ny, double spacing, double jitter = 0,
                                      std::uint32_t seed = 1);

// The hillside used for elevations.
double Hillside(double x, double y);

}  // namespace qorven::test
