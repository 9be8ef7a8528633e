#include "programs/modsurf/constraint_cleanup.h"

#include "surface/geometry/types.h"

namespace qorven {

namespace {

template <class Keep>
void removeCoincident(PointList& points, const PointList& constraint, Keep&& keepsPoint) {
  for (std::int32_t i = 1; i <= constraint.count; ++i) {
    double x = 0, y = 0, z = 0;
    constraint.GetPoint(i, x, y, z);
    const std::int32_t found = points.FindPoint(x, y, PointTolerance);
    if (found == 0) continue;
    double px = 0, py = 0, pz = 0;
    points.GetPoint(found, px, py, pz);
    if (!keepsPoint(pz)) points.RemovePoint(found);
  }
}

}  // namespace

void RemovePointsOnBoundary(PointList& points, const PointList& boundary) {
  removeCoincident(points, boundary, [](double) { return false; });
  points.UpdateBounds();
}

void RemovePointsWithoutElevation(PointList& points, const Collection<PointList>& constraints, cEnumModel kind) {
  for (const auto& constraint : constraints) {
    if (constraint && constraint->Model == kind) {
      removeCoincident(points, *constraint, [](double z) { return z != NoElevation; });
    }
    points.UpdateBounds();
  }
}

}  // namespace qorven
