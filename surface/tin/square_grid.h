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
  // A bound of the quads it yields: the grid points on the surface's triangles
  // (PositionsOnTriangles), as each quad has one for its north-west corner.
  double quads = 0;
  // The memory the grid holds at its peak: its quad table, which grows by doubling,
  // at twice those quads, and two columns of samples. GetSquareQuadMesh refuses a grid
  // that does not fit in memory (FitsInMemory).
  double bytes = 0;

  double Points() const { return columns * rows; }
  bool WithinCount() const { return Points() <= kMostPoints; }
};

SquareGridSize SizeOfSquareGrid(const TriangleMesh& surface, std::int32_t side);

}  // namespace qorven
