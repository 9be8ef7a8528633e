/*
 * Shortens or lengthens an open polyline so that its length along its edges equals a given size,
 * placing the new end with ResizeSegment.
 */
#include "surface/geometry/point_list.h"

#include <cmath>

#include "surface/geometry/plane_geometry.h"
#include "surface/support/table_access.h"

namespace qorven {

// Gives the point at distance d from A towards B, or at length + d in mode 1, with Z and T zero. A
// zero-length segment gives a default record.
VertexRecord ResizeSegment(const VertexRecord& A, const VertexRecord& B, double d, std::int32_t mode) {
  const double length = PointDistance2D(A, B);
  if (length == 0) return VertexRecord{};
  const double distance = mode == 1 ? length + d : d;
  if (A.X == B.X) return VertexRecord{A.X, A.Y + (B.Y > A.Y ? distance : -distance), 0, 0};
  if (A.Y == B.Y) return VertexRecord{A.X + (B.X > A.X ? distance : -distance), A.Y, 0, 0};
  const double f = distance / length;
  return VertexRecord{A.X + (B.X - A.X) * f, A.Y + (B.Y - A.Y) * f, 0, 0};
}

void PointList::ResizePolyLine(double size) {
  if (Model != tdPolyline || count < 2) return;
  const auto v = checkedVertices();
  const double s = std::fabs(size);
  double total = 0;
  double edge = 0;
  for (std::int32_t i = 1; i < count; ++i) {
    edge = PointDistance2D(v[i], v[i + 1]);
    total += edge;
    // Any edge may take the cut, the first one included.
    if (s < total) {
      // With edges 3 and 4 and a size of 5, the cut falls on edge 2 at 4 - (7 - 5) = 2 from vertex
      // 2, and count becomes 3.
      const VertexRecord cut = ResizeSegment(v[i], v[i + 1], edge - (total - s), 0);
      ResizeTable(vertexTable_, i + 1);
      vertexTable_[static_cast<std::size_t>(i) + 1] = cut;
      count = i + 1;
      return;
    }
  }
  // A size beyond the total length extends the last edge; with a size of 10 it places the end at 4
  // + 3 = 7 from vertex count - 1.
  const VertexRecord end = ResizeSegment(v[count - 1], v[count], edge + (s - total), 0);
  vertexTable_[static_cast<std::size_t>(count)] = end;
}

}  // namespace qorven
