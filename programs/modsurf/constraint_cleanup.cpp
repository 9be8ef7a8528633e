#include "programs/modsurf/constraint_cleanup.h"

#include <vector>

#include "surface/geometry/point_finder.h"
#include "surface/support/types.h"

namespace qorven {

namespace {

// For each vertex in order, the first point within 0.001 (found through the finder,
// as FindPoint would) is removed unless keepsPoint(its elevation).
// Returns whether any was removed.
template <class Keep>
bool removeCoincident(PointList& points, PointFinder& finder, const std::vector<VertexRecord>& vertices,
                      Keep&& keepsPoint) {
  bool removed = false;
  for (const VertexRecord& v : vertices) {
    const std::int32_t found = finder.Find(v.X, v.Y);
    if (found == 0) continue;
    double px = 0, py = 0, pz = 0;
    points.GetPoint(found, px, py, pz);
    if (keepsPoint(pz)) continue;
    finder.Remove(found);
    removed = true;
  }
  return removed;
}

}  // namespace

void RemovePointsOnBoundary(PointList& points, const PointList& boundary) {
  const std::vector<VertexRecord> vertices = VerticesOf(boundary);
  PointFinder finder(points, vertices, 0);
  removeCoincident(points, finder, vertices, [](double) { return false; });
  points.UpdateBounds();
}

void RemovePointsWithoutElevation(PointList& points, const Collection<PointList>& constraints, cEnumModel kind) {
  std::vector<std::vector<VertexRecord>> members;
  std::vector<VertexRecord> all;
  for (const auto& constraint : constraints) {
    members.push_back(constraint && constraint->Model == kind ? VerticesOf(*constraint) : std::vector<VertexRecord>());
    all.insert(all.end(), members.back().begin(), members.back().end());
  }
  PointFinder finder(points, all, 0);
  // UpdateBounds leaves a list it has just updated as it is: it needs to run again
  // only after a removal.
  bool updated = false;
  for (const auto& vertices : members) {
    const bool removed = removeCoincident(points, finder, vertices, [](double z) { return z != NoElevation; });
    if (removed || !updated) points.UpdateBounds();
    updated = true;
  }
}

}  // namespace qorven
