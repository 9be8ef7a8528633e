#pragma once

#include <cstdint>
#include <limits>

#include "surface/tin/triangle_mesh.h"

namespace qorven {

// The square grid that TriangleMesh::GetSquareQuadMesh(side) lays over a surface,
// sized before it is laid (side above 0). A surface without points has none: all 0;
// past the count only its points are sized.
struct SquareGridSize {
  // The most points the grid's count holds; GetSquareQuadMesh raises Overflow (6) past it.
  static constexpr double kMostPoints = std::numeric_limits<std::int32_t>::max();

  // Grid points over the extents made square.
  double columns = 0;
  double rows = 0;
  // The quads its table is made for, once, before any point is sampled: a bound of the
  // quads it yields, as each has a grid point on the surface for its north-west corner.
  // Where the extents hold more grid points than the surface has triangles, the points
  // within the triangles' reach (PositionsOnTriangles, a pass over the triangles);
  // otherwise all of them, which take no more memory than the surface's own triangles.
  double quads = 0;
  // The memory the grid holds at its peak: that quad table and two columns of samples.
  // GetSquareQuadMesh refuses a grid that does not fit in memory (FitsInMemory).
  double bytes = 0;

  double Points() const { return columns * rows; }
  bool WithinCount() const { return Points() <= kMostPoints; }
};

// The grid's points only (columns and rows), counted on no triangle.
SquareGridSize PointsOfSquareGrid(const TriangleMesh& surface, std::int32_t side);

// The grid's points and, within the count, its quads and memory.
SquareGridSize SizeOfSquareGrid(const TriangleMesh& surface, std::int32_t side);

}  // namespace qorven
