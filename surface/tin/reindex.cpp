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
  const std::span<const VertexRecord> welded = WeldedVertices();

  InitExtents(meshExtents_);
  pointTable_.assign(welded.size() + 1, VertexRecord{});
  PointCount = static_cast<std::int32_t>(welded.size());
  for (std::int32_t j = 1; j <= PointCount; ++j) {
    VertexRecord& p = pointTable_[static_cast<std::size_t>(j)];
    const VertexRecord& w = welded[static_cast<std::size_t>(j) - 1];
    p = VertexRecord{w.X, w.Y, w.Z, static_cast<double>(j)};
    GrowExtents(meshExtents_, p);
  }
}

}  // namespace qorven
