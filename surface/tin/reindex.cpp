#include "surface/tin/triangle_mesh.h"

#include "surface/geometry/plane_geometry.h"
#include "surface/tin/vertex_welding.h"

namespace qorven {

void TriangleMesh::Reindex() {
  LastErrorCode = ecNoErrors;
  properties_.PurgeDeletedSets();
  properties_.Sets.resize(static_cast<std::size_t>(properties_.SetCount) + 1);

  // The old points go before the weld makes the new ones, which become the table.
  pointTable_ = std::vector<VertexRecord>();
  PointCount = 0;
  trianglesChanged();
  WeldTriangleVertices(triangleTable_, TriangleCount);
  pointTable_ = TakeWeldedVertices();

  InitExtents(meshExtents_);
  PointCount = static_cast<std::int32_t>(pointTable_.size()) - 1;
  for (std::int32_t j = 1; j <= PointCount; ++j) {
    VertexRecord& p = pointTable_[static_cast<std::size_t>(j)];
    p.T = j;
    GrowExtents(meshExtents_, p);
  }
}

}  // namespace qorven
