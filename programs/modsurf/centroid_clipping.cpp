#include "programs/modsurf/centroid_clipping.h"

#include "surface/geometry/host_services.h"

namespace qorven {

OutsideTriangles MarkOutsideTriangles(const TriangleMesh& surface, const Collection<PointList>& boundaries) {
  OutsideTriangles outside;
  for (std::int32_t t = 1; t <= surface.TriangleCount; ++t) {
    double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0, x3 = 0, y3 = 0, z3 = 0;
    surface.GetTriangle(t, x1, y1, z1, x2, y2, z2, x3, y3, z3);
    const double cx = (x1 + x2 + x3) / 3;
    const double cy = (y1 + y2 + y3) / 3;
    bool inside = false;
    for (const auto& boundary : boundaries) {
      if (boundary->IsPointInside(cx, cy)) {
        inside = true;
        break;
      }
      ++outside.FailedTests;
    }
    if (!inside) outside.Centroids.AddVertex(cx, cy, 0);
    Host().DoEvents();
  }
  return outside;
}

void RemoveTrianglesAt(TriangleMesh& surface, const PointList& centroids) {
  for (std::int32_t i = 1; i <= centroids.count; ++i) {
    double cx = 0, cy = 0, cz = 0;
    centroids.GetPoint(i, cx, cy, cz);
    surface.RemoveTriangle(surface.TriangleAt(cx, cy));
    Host().DoEvents();
  }
}

}  // namespace qorven
