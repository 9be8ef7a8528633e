#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <iomanip>
#include <ostream>
#include <memory>
#include <random>
#include <vector>

#include "surface/geometry/point_list.h"
#include "surface/support/collection.h"
#include "surface/tin/triangle_mesh.h"
#include "surface/triangulation/triangulator.h"

// Surfaces for the overlay and cut-and-fill tests, and their results as plain values.
namespace qorven::test {

// The triangulation of the points, without constraints, longest side 1000.
inline std::shared_ptr<TriangleMesh> SurfaceOf(PointList& points) {
  Triangulator triangulator;
  triangulator.Initialise(points, nullptr);
  return triangulator.GetTriangleMesh();
}

// The points of an nx x ny grid from (x0, y0) with the given spacing, the points off the
// border moved by up to +-jitter in X and Y; z = elevation(x, y).
template <class Elevation>
std::shared_ptr<PointList> GridOf(int nx, int ny, double x0, double y0, double spacing, Elevation elevation,
                                  double jitter = 0, std::uint32_t seed = 1) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> move(-jitter, jitter);
  auto points = std::make_shared<PointList>();
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      const bool inner = i > 0 && j > 0 && i + 1 < nx && j + 1 < ny;
      const double x = x0 + i * spacing + (inner && jitter > 0 ? move(random) : 0);
      const double y = y0 + j * spacing + (inner && jitter > 0 ? move(random) : 0);
      points->AddVertex(x, y, elevation(x, y));
    }
  }
  return points;
}

template <class Elevation>
std::shared_ptr<TriangleMesh> GridSurface(int nx, int ny, double x0, double y0, double spacing, Elevation elevation,
                                          double jitter = 0, std::uint32_t seed = 1) {
  return SurfaceOf(*GridOf(nx, ny, x0, y0, spacing, elevation, jitter, seed));
}

// n random points in the square of side `size` from (x0, y0), and its four corners;
// z = elevation(x, y).
template <class Elevation>
std::shared_ptr<TriangleMesh> RandomSurface(int n, std::uint32_t seed, double size, double x0, double y0,
                                            Elevation elevation) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> coordinate(0, size);
  PointList points;
  for (const auto& [dx, dy] : {std::pair{0.0, 0.0}, {size, 0.0}, {size, size}, {0.0, size}}) {
    points.AddVertex(x0 + dx, y0 + dy, elevation(x0 + dx, y0 + dy));
  }
  for (int i = 0; i < n; ++i) {
    const double x = x0 + coordinate(random);
    const double y = y0 + coordinate(random);
    points.AddVertex(x, y, elevation(x, y));
  }
  return SurfaceOf(points);
}

struct LineEnds {
  VertexRecord start;
  VertexRecord end;
  // The same bits: a reference and the operation compute each value alike.
  friend bool operator==(const LineEnds& a, const LineEnds& b) {
    const auto bits = [](const VertexRecord& v) {
      return std::array{std::bit_cast<std::uint64_t>(v.X), std::bit_cast<std::uint64_t>(v.Y),
                        std::bit_cast<std::uint64_t>(v.Z), std::bit_cast<std::uint64_t>(v.T)};
    };
    return bits(a.start) == bits(b.start) && bits(a.end) == bits(b.end);
  }
  friend void PrintTo(const LineEnds& l, std::ostream* out) {
    *out << std::setprecision(17) << "(" << l.start.X << ", " << l.start.Y << ", " << l.start.Z << ", " << l.start.T
         << ")-(" << l.end.X << ", " << l.end.Y << ", " << l.end.Z << ", " << l.end.T << ")";
  }
};

// The two vertices of every line of the collection, in order.
inline std::vector<LineEnds> LinesOf(const Collection<PointList>& lines) {
  std::vector<LineEnds> ends;
  for (const auto& line : lines) {
    LineEnds e;
    line->GetPoint(1, e.start.X, e.start.Y, e.start.Z, e.start.T);
    line->GetPoint(2, e.end.X, e.end.Y, e.end.Z, e.end.T);
    ends.push_back(e);
  }
  return ends;
}

}  // namespace qorven::test
