/*
 * Rebuilds a surface's point table from its triangles. Reindex welds the vertices, and
 * reindexByPointIndex renumbers the points named by the vertices' T values in order of first use.
 * Both drop deleted property sets first and pass the new points to takePoints, which numbers them
 * and recomputes the extents.
 */
#include "surface/tin/triangle_mesh.h"

#include <utility>
#include <vector>

#include "surface/geometry/plane_geometry.h"
#include "surface/tin/vertex_welding.h"

namespace qorven {

void TriangleMesh::purgeDeletedSets() {
  LastErrorCode = ecNoErrors;
  properties_.PurgeDeletedSets();
  properties_.Sets.resize(static_cast<std::size_t>(properties_.SetCount) + 1);
}

void TriangleMesh::takePoints(std::vector<VertexRecord> points) {
  pointTable_ = std::move(points);
  InitExtents(meshExtents_);
  // Element 0 is spare, so a table of n + 1 elements holds n points.
  PointCount = static_cast<std::int32_t>(pointTable_.size()) - 1;
  for (std::int32_t j = 1; j <= PointCount; ++j) {
    VertexRecord& p = pointTable_[static_cast<std::size_t>(j)];
    p.T = j;
    GrowExtents(meshExtents_, p);
  }
}

void TriangleMesh::Reindex() {
  purgeDeletedSets();
  // The old points go before the weld makes the new ones, which become the table.
  pointTable_ = std::vector<VertexRecord>();
  PointCount = 0;
  trianglesChanged();
  WeldTriangleVertices(triangleTable_, TriangleCount);
  takePoints(TakeWeldedVertices());
}

void TriangleMesh::reindexByPointIndex() {
  purgeDeletedSets();
  std::vector<std::int32_t> newIndex(pointTable_.size(), 0);
  std::vector<VertexRecord> points;
  pointTable_ = std::vector<VertexRecord>();
  PointCount = 0;
  points.reserve(newIndex.size());
  points.push_back(VertexRecord{});
  for (TriangleRecord& t : triangles()) {
    for (VertexRecord* v : {&t.V1, &t.V2, &t.V3}) {
      // Old indexes 5, 2, 5 in first-use order become 1, 2, 1, and points no vertex names drop
      // out.
      std::int32_t& index = newIndex[static_cast<std::size_t>(v->T)];
      if (index == 0) {
        index = static_cast<std::int32_t>(points.size());
        points.push_back(*v);
      }
      v->T = index;
    }
  }
  takePoints(std::move(points));
}

}  // namespace qorven
