#include "surface/tin/triangle_mesh.h"

#include "surface/geometry/cell_hash.h"
#include "surface/geometry/plane_geometry.h"
#include "surface/support/table_access.h"

namespace qorven {

std::shared_ptr<PointList> TriangleMesh::GetConcaveHull(bool ForceRebuildEdgeList) {
  if (ForceRebuildEdgeList || EdgeCount == 0) GenerateEdgeList();

  std::vector<const EdgeRecord*> boundary;
  for (std::int32_t i = 1; i <= EdgeCount; ++i) {
    const EdgeRecord& edge = TableElement(edgeTable_, i);
    if (edge.TriB == 0) boundary.push_back(&edge);
  }
  const auto sides = static_cast<std::int32_t>(boundary.size());
  // Side k runs from ends[k] to ends[sides + k], copies of its end points, so that the
  // cell hash knows where every side starts and finishes.
  std::vector<VertexRecord> ends(2 * boundary.size() + 1);
  for (std::int32_t k = 1; k <= sides; ++k) {
    const EdgeRecord& edge = *boundary[static_cast<std::size_t>(k - 1)];
    ends[static_cast<std::size_t>(k)] = point(edge.Vertex1);
    ends[static_cast<std::size_t>(sides + k)] = point(edge.Vertex2);
  }
  if (sides < 2) return nullptr;

  CellHash byStart(ends, 2 * sides, PointTolerance, PointTolerance, PointTolerance);
  for (std::int32_t k = 1; k <= sides; ++k) byStart.Insert(k, ends[static_cast<std::size_t>(k)]);
  std::vector<bool> used(static_cast<std::size_t>(sides) + 1, false);

  auto hull = std::make_shared<PointList>();
  hull->Model = tdPolyline;
  std::int32_t current = 1;
  for (;;) {
    used[static_cast<std::size_t>(current)] = true;
    const VertexRecord& start = ends[static_cast<std::size_t>(current)];
    const VertexRecord& finish = ends[static_cast<std::size_t>(sides + current)];
    hull->AddVertex(start.X, start.Y, start.Z, 0);
    // The chain goes on with the lowest-numbered unused side that starts where this one
    // finishes.
    std::int32_t next = 0;
    byStart.Search(finish, [&](std::int32_t k) {
      if (!used[static_cast<std::size_t>(k)] && (next == 0 || k < next) &&
          SamePoint3D(ends[static_cast<std::size_t>(k)], finish)) {
        next = k;
      }
      return false;
    });
    if (next == 0) {
      hull->AddVertex(finish.X, finish.Y, finish.Z, 0);
      return hull;
    }
    current = next;
  }
}

}  // namespace qorven
