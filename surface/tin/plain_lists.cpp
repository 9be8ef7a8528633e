/*
 * Reads the surface's tables out: its used points as a new point list, and a triangle's three
 * vertex numbers from the T values of its corners.
 */
#include "surface/tin/triangle_mesh.h"

#include "surface/support/rounding.h"
#include "surface/support/table_access.h"

namespace qorven {

std::shared_ptr<PointList> TriangleMesh::GetPointList() const {
  auto list = std::make_shared<PointList>();
  for (const VertexRecord& p : UsedElements(pointTable_, PointCount)) list->AddVertex(p.X, p.Y, p.Z, p.T);
  return list;
}

void TriangleMesh::GetTriangleIndexes(std::int32_t Index, std::int32_t& IndexA, std::int32_t& IndexB,
                                      std::int32_t& IndexC) const {
  // An index outside 1..TriangleCount leaves the outputs untouched.
  if (Index < 1 || Index > TriangleCount) return;
  const TriangleRecord& t = triangle(Index);
  // All three are rounded before any output is written, so a failed rounding changes none of them.
  const std::int32_t a = RoundToInt32(t.V1.T);
  const std::int32_t b = RoundToInt32(t.V2.T);
  const std::int32_t c = RoundToInt32(t.V3.T);
  IndexA = a;
  IndexB = b;
  IndexC = c;
}

}  // namespace qorven
