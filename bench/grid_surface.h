#pragma once

#include <functional>
#include <memory>
#include <random>

#include "surface/tin/triangle_mesh.h"

namespace qorven::bench {

// A surface of columns x rows square cells `cell` wide (1 unless given) from (x0, y0),
// its inner vertices moved by up to `jitter` cells (seeded) so that no side runs along
// an axis, each cell split into two triangles along alternating diagonals, indexed;
// z = elevation(x, y, i, j) for the vertex of column i and row j.
inline std::shared_ptr<TriangleMesh> GridSurface(int columns, int rows, double x0, double y0, double jitter,
                                                 std::uint32_t seed,
                                                 const std::function<double(double, double, int, int)>& elevation,
                                                 double cell = 1) {
  auto m = std::make_shared<TriangleMesh>();
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> shift(-jitter, jitter);
  for (int i = 0; i <= columns; ++i) {
    for (int j = 0; j <= rows; ++j) {
      const bool inner = i > 0 && j > 0 && i < columns && j < rows;
      const double x = x0 + i * cell + (inner ? shift(random) : 0) * cell;
      const double y = y0 + j * cell + (inner ? shift(random) : 0) * cell;
      m->AddPoint(x, y, elevation(x, y, i, j));
    }
  }
  const auto index = [rows](int i, int j) { return i * (rows + 1) + j + 1; };
  const auto add = [&m](int a, int b, int c) {
    double p[3][3];
    for (int k = 0; k < 3; ++k) m->GetPoint(k == 0 ? a : k == 1 ? b : c, p[k][0], p[k][1], p[k][2]);
    m->AddTriangle(p[0][0], p[0][1], p[0][2], a, p[1][0], p[1][1], p[1][2], b, p[2][0], p[2][1], p[2][2], c);
  };
  for (int i = 0; i < columns; ++i) {
    for (int j = 0; j < rows; ++j) {
      if ((i + j) % 2 == 0) {
        add(index(i, j), index(i + 1, j), index(i + 1, j + 1));
        add(index(i, j), index(i + 1, j + 1), index(i, j + 1));
      } else {
        add(index(i, j), index(i + 1, j), index(i, j + 1));
        add(index(i + 1, j), index(i + 1, j + 1), index(i, j + 1));
      }
    }
  }
  return m;
}

}  // namespace qorven::bench
