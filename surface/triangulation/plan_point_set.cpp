/*
 * Keeps a point list and a near-point set side by side: Add appends to both, and Offer appends
 * only when the near set holds no point in FindPoint's box.
 */
#include "surface/triangulation/plan_point_set.h"

namespace qorven {

namespace {

bool inFindPointBox(const VertexRecord& stored, const VertexRecord& query) {
  return InFindPointBox(stored, query.X, query.Y, PointTolerance, 0);
}

}  // namespace

PlanPointSet::PlanPointSet() : near_(inFindPointBox) {}

bool PlanPointSet::Offer(double X, double Y, double z) {
  if (near_.ContainsNear(VertexRecord{X, Y, z, 0})) return false;
  Add(X, Y, z);
  return true;
}

void PlanPointSet::Add(double X, double Y, double z, double t) {
  points_.AddVertex(X, Y, z, t);
  near_.Add(VertexRecord{X, Y, z, 0});
}

}  // namespace qorven
