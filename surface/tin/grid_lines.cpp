/*
 * Bounds how many grid positions lie on the surface's triangles: for each triangle it counts the
 * grid indices inside its reach on each axis and multiplies them, capping the sum at the whole
 * grid.
 */
#include "surface/tin/grid_lines.h"

#include <algorithm>
#include <cmath>

#include "surface/tin/triangle_grid.h"

namespace qorven {

double PositionsOnTriangles(const TriangleMesh& surface, const GridLines& grid) {
  const double all = static_cast<double>(grid.columns) * static_cast<double>(grid.rows);
  // The positions of one axis, `count` of them from `origin`, within [low, high].
  const auto within = [&grid](double low, double high, double origin, std::int64_t count) {
    // With origin 0, step 2, low 3, high 9 and count 10, first is ceil(1.5) = 2 and last is min(9,
    // 4) = 4, giving three positions (4, 6, 8).
    const double first = std::max(0.0, std::ceil((low - origin) / grid.step));
    const double last = std::min(static_cast<double>(count) - 1, std::floor((high - origin) / grid.step));
    return std::max(0.0, last - first + 1);
  };
  double sum = 0;
  for (const TriangleRecord& t : surface.locatableTriangles()) {
    TriangleReach reach;
    // A triangle without a reach may cover any position, so the bound becomes the whole grid.
    if (!ReachOf(t, reach)) return all;
    sum += within(reach.x0, reach.x1, grid.x0, grid.columns) * within(reach.y0, reach.y1, grid.y0, grid.rows);
    if (!(sum < all)) return all;
  }
  return sum;
}

}  // namespace qorven
