#include "surface/tin/triangle_mesh.h"

#include "surface/geometry/plane_geometry.h"
#include "surface/tin/vertex_welding.h"

namespace qorven {

void TriangleMesh::Reindex() {
  LastErrorCode = ecNoErrors;
  properties_.PurgeDeletedSets();
  properties_.Sets.resize(static_cast<std::size_t>(properties_.SetCount) + 1);

  pointTable_.clear();
  PointCount = 0;
  trianglesChanged();
  WeldTriangleVertices(triangleTable_, TriangleCount);
  const std::shared_ptr<PointList> welded = WeldedVertexList();

  InitExtents(meshExtents_);
  pointTable_.assign(static_cast<std::size_t>(welded->count) + 1, VertexRecord{});
  PointCount = welded->count;
  for (std::int32_t j = 1; j <= PointCount; ++j) {
    VertexRecord& p = pointTable_[static_cast<std::size_t>(j)];
    welded->GetPoint(j, p.X, p.Y, p.Z);
    p.T = j;
    GrowExtents(meshExtents_, p);
  }
}

}  // namespace qorven
