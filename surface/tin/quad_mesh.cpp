/*
 * Stores quadrilaterals in a 1-based table whose element 0 is spare, reads them back corner by
 * corner, and splits each quad into two triangles of a new TriangleMesh that is then re-indexed.
 */
#include "surface/tin/quad_mesh.h"

#include <utility>

#include "surface/support/table_access.h"
#include "surface/tin/triangle_mesh.h"

namespace qorven {

void QuadMesh::AddQuad(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
                       double z3, double x4, double y4, double z4) {
  // QuadCount is written only after ResizeTable returns, so a resize that raises leaves the count
  // as it was.
  const std::int32_t count = GrownCount(QuadCount);
  ResizeTable(quadTable_, count);
  QuadCount = count;
  quadTable_[static_cast<std::size_t>(count)] =
      QuadRecord{{x1, y1, z1, 0}, {x2, y2, z2, 0}, {x3, y3, z3, 0}, {x4, y4, z4, 0}};
}

void ReserveQuads(QuadMesh& quads, std::int32_t count) {
  quads.quadTable_.reserve(static_cast<std::size_t>(count) + 1);
}

void QuadMesh::GetQuad(std::int32_t idx, double& x1, double& y1, double& z1, double& x2, double& y2, double& z2,
                       double& x3, double& y3, double& z3, double& x4, double& y4, double& z4) const {
  // An index above QuadCount, or 0, returns with every output left untouched; a negative one goes
  // on to TableElement.
  if (idx > QuadCount || idx == 0) return;
  const QuadRecord& q = TableElement(quadTable_, idx);
  x1 = q.Corner1.X;
  y1 = q.Corner1.Y;
  z1 = q.Corner1.Z;
  x2 = q.Corner2.X;
  y2 = q.Corner2.Y;
  z2 = q.Corner2.Z;
  x3 = q.Corner3.X;
  y3 = q.Corner3.Y;
  z3 = q.Corner3.Z;
  x4 = q.Corner4.X;
  y4 = q.Corner4.Y;
  z4 = q.Corner4.Z;
}

std::shared_ptr<TriangleMesh> QuadMesh::GetTriangleMesh() const {
  auto mesh = std::make_shared<TriangleMesh>();
  // Clockwise, as the triangulator writes its triangles: the first corner first, the
  // other two swapped where they run anticlockwise.
  const auto addClockwise = [&mesh](const VertexRecord& a, VertexRecord b, VertexRecord c) {
    // A positive Z of (b - a) x (c - a) is an anticlockwise turn: a (0, 0), b (1, 0), c (0, 1)
    // gives 1, so b and c swap.
    if ((b.X - a.X) * (c.Y - a.Y) - (c.X - a.X) * (b.Y - a.Y) > 0) std::swap(b, c);
    mesh->AddTriangle(a.X, a.Y, a.Z, 0, b.X, b.Y, b.Z, 0, c.X, c.Y, c.Z, 0);
  };
  for (const QuadRecord& q : UsedElements(quadTable_, QuadCount)) {
    addClockwise(q.Corner1, q.Corner2, q.Corner3);
    addClockwise(q.Corner3, q.Corner4, q.Corner1);
  }
  mesh->Reindex();
  return mesh;
}

}  // namespace qorven
