#pragma once

#include <cstdint>

#include "surface/tin/triangle_mesh.h"

namespace qorven {

// A grid laid at a step over a surface's plan: columns x rows positions, position
// (i, j) at (x0 + i x step, y0 + j x step), from 0. Each position is computed from its
// index, never by adding the step again and again.
struct GridLines {
  double x0 = 0;
  double y0 = 0;
  double step = 1;
  std::int64_t columns = 0;
  std::int64_t rows = 0;

  double X(std::int64_t i) const { return x0 + static_cast<double>(i) * step; }
  double Y(std::int64_t j) const { return y0 + static_cast<double>(j) * step; }
};

// A bound of the grid's positions that the surface's point queries can find on a
// triangle: the positions within each triangle's reach (see TriangleGrid), summed
// over the triangles the queries see, and at most columns x rows (also where a
// triangle reaches everywhere). Over a corridor it counts about the positions on the
// corridor, not the many more in its extents. A double, for sizing work before the
// grid is laid; it takes time in the triangles, not in the positions.
double PositionsOnTriangles(const TriangleMesh& surface, const GridLines& grid);

}  // namespace qorven
