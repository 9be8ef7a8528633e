#include "surface/triangulation/quadrilateral_piece.h"

#include <algorithm>
#include <array>
#include <utility>

#include "surface/geometry/plane_geometry.h"

namespace qorven {

namespace {

// Whether the triangulation would keep triangle a b c: no two corners coincide, no
// side is as long as the longest kept, no corner lacks an elevation.
bool kept(const VertexRecord& a, const VertexRecord& b, const VertexRecord& c, double longestSide) {
  if (SamePoint3D(a, b) || SamePoint3D(b, c) || SamePoint3D(a, c)) return false;
  if (PointDistance2D(a, b) >= longestSide || PointDistance2D(b, c) >= longestSide ||
      PointDistance2D(c, a) >= longestSide) {
    return false;
  }
  return a.Z != NoElevation && b.Z != NoElevation && c.Z != NoElevation;
}

// Adds triangle a b c to the piece's surface, corners clockwise, when the
// triangulation would keep it.
void addKept(TriangleMesh& piece, VertexRecord a, VertexRecord b, VertexRecord c, double longestSide) {
  if (!kept(a, b, c, longestSide)) return;
  const double turn = (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
  if (turn > 0) std::swap(b, c);
  piece.AddTriangle(a.X, a.Y, a.Z, 0, b.X, b.Y, b.Z, 0, c.X, c.Y, c.Z, 0);
}

}  // namespace

void CompleteQuadrilateral(TriangleMesh& piece, std::span<const VertexRecord> ring, double longestSide) {
  if (ring.size() != 4 || piece.TriangleCount > 1) return;
  if (piece.TriangleCount == 0) {
    // Without points, every triangle touched the enclosing triangle; with points, the
    // filters left every triangle out.
    if (piece.PointCount != 0) return;
    for (const VertexRecord& v : ring) piece.AddPoint(v.X, v.Y, v.Z, 0);
    addKept(piece, ring[0], ring[1], ring[2], longestSide);
    addKept(piece, ring[0], ring[2], ring[3], longestSide);
    return;
  }
  std::array<VertexRecord, 3> corners;
  piece.GetTriangle(1, corners[0].X, corners[0].Y, corners[0].Z, corners[1].X, corners[1].Y, corners[1].Z,
                    corners[2].X, corners[2].Y, corners[2].Z);
  for (std::size_t l = 0; l < 4; ++l) {
    const VertexRecord& p = ring[l];
    const bool inTriangle = std::any_of(corners.begin(), corners.end(), [&](const VertexRecord& c) {
      return c.X == p.X && c.Y == p.Y && c.Z == p.Z;
    });
    if (!inTriangle) {
      addKept(piece, ring[(l + 3) % 4], p, ring[(l + 1) % 4], longestSide);
      return;
    }
  }
}

}  // namespace qorven
