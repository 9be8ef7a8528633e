#include <memory>

#include "surface/support/automation_error.h"
#include "surface/tin/triangle_mesh.h"
#include "surface/triangulation/plan_overlay.h"
#include "surface/triangulation/triangulator.h"

namespace qorven {

namespace {

double planArea(const TriangleMesh& mesh) {
  double area = 0, perimeter = 0, volume = 0;
  for (std::int32_t i = 1; i <= mesh.TriangleCount; ++i) mesh.TriangleInfo(i, area, perimeter, volume);
  return area;
}

double planArea(const PlanOverlay& overlay) {
  double area = 0;
  for (const auto& t : overlay.Triangles) area += PlanArea(overlay, t);
  return area;
}

// Whether a surface covers no more than the common area, up to the rounding of the sums.
bool coversOnly(const TriangleMesh& mesh, double common) { return planArea(mesh) <= common * (1 + 1e-10); }

}  // namespace

void Triangulator::OptimizeMeshes(std::shared_ptr<TriangleMesh>& m1, std::shared_ptr<TriangleMesh>& m2) const {
  if (!m1 || !m2) Raise(errObjectNotSet);
  // Each surface keeps its triangles over the area both cover, cut along the other's
  // sides, whatever the two outlines.
  const PlanOverlay overlay = OverlayInPlan(*m1, *m2);
  if (overlay.Triangles.empty()) Raise(errObjectNotSet);  // no common area
  const double common = planArea(overlay);
  if (coversOnly(*m1, common) && coversOnly(*m2, common)) return;
  m1 = OverlaySurface(overlay, true);
  m2 = OverlaySurface(overlay, false);
}

}  // namespace qorven
