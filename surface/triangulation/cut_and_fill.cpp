#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "surface/geometry/linear_parts.h"
#include "surface/support/automation_error.h"
#include "surface/support/host_services.h"
#include "surface/support/status.h"
#include "surface/tin/triangle_mesh.h"
#include "surface/triangulation/overlay_lines.h"
#include "surface/triangulation/plan_overlay.h"

namespace qorven {

namespace {

// Sets Enabled of ActiveStatus back to the value it had on entry where each step that
// clients know as nested work ends, and once more on every way out, failures included,
// so that a change an event handler makes meanwhile is undone.
class EnabledOnEntry {
 public:
  EnabledOnEntry() : saved_(ActiveStatus().Enabled) {}
  ~EnabledOnEntry() { Restore(); }
  EnabledOnEntry(const EnabledOnEntry&) = delete;
  EnabledOnEntry& operator=(const EnabledOnEntry&) = delete;

  void Restore() const { ActiveStatus().Enabled = saved_; }

 private:
  bool saved_;
};

TriangleMesh& needed(const std::shared_ptr<TriangleMesh>& mesh) {
  if (!mesh) Raise(errObjectNotSet);
  return *mesh;
}

bool hasDuplicatePoints(const TriangleMesh& surface) {
  return surface.GetPointList()->CheckForDuplicates(PointTolerance, false, true) > 0;
}

// The volumes between the two surfaces over their overlay: each triangle lies on one
// plane of each, so their difference is linear over it and its integral where it keeps
// one sign is that part's area times the mean of its values there. Exact for planar
// pieces, whatever the elevations. The first surface above the second goes to `above`.
void addVolumes(const PlanOverlay& overlay, double& above, double& below) {
  for (const auto& t : overlay.Triangles) {
    const OverlayVertex& a = overlay.Vertices[static_cast<std::size_t>(t[0])];
    const OverlayVertex& b = overlay.Vertices[static_cast<std::size_t>(t[1])];
    const OverlayVertex& c = overlay.Vertices[static_cast<std::size_t>(t[2])];
    const double area = PlanArea(overlay, t);
    std::array<double, 3> d{a.ZA - a.ZB, b.ZA - b.ZB, c.ZA - c.ZB};
    above += area * PositivePartMean(d);
    for (double& value : d) value = -value;
    below += area * PositivePartMean(d);
  }
}

}  // namespace

void TriangleMesh::CutAndFillVolumes(const std::shared_ptr<TriangleMesh>& InputMesh, double /*BaseElevation*/,
                                     std::shared_ptr<TriangleMesh>& retM1, std::shared_ptr<TriangleMesh>& retM2,
                                     std::shared_ptr<Collection<PointList>>& Constraints, double& vCut,
                                     double& vFill) {
  std::shared_ptr<TriangleMesh> own1 = Clone();
  std::shared_ptr<TriangleMesh> own2 = needed(InputMesh).Clone();

  // ==== Refusal of points that stand within 0.001 of each other in plan ====
  if (hasDuplicatePoints(*own1)) {
    Host().MessageBox("Punti doppi sulla 1\u00B0 mesh, impossibile continuare", vbOKOnly, "");
    return;
  }
  if (hasDuplicatePoints(*own2)) {
    Host().MessageBox("Punti doppi sulla 2\u00B0 mesh, impossibile continuare", vbOKOnly, "");
    return;
  }

  const EnabledOnEntry enabled;
  const auto phase = [](const char* code) { ActiveStatus().SendPhase(code); };

  // ==== Overlay lines ====
  // The common area is found with the overlay below, whatever the two outlines: the
  // copies are not clipped first.
  phase("OPTIMIZING_MESHES");
  enabled.Restore();
  phase("MESH_INTERSECTIONS");
  std::vector<SpaceSegment> lines = own1->planOverlayLines(*own2);

  // ==== The common area cut into triangles on one plane of each surface ====
  phase("CAF_STEP1");
  PlanOverlay overlay = OverlayInPlan(*own1, *own2);
  own1.reset();
  own2.reset();
  if (overlay.Triangles.empty()) Raise(errObjectNotSet);  // no common area
  phase("CAF_STEP2");
  phase("CAF_STEP3");
  phase("CAF_TRIANGULATING_STEP1");
  const std::shared_ptr<TriangleMesh> result1 = OverlaySurface(overlay, true);
  enabled.Restore();
  phase("CAF_STEP4");
  phase("CAF_TRIANGULATING_STEP2");
  const std::shared_ptr<TriangleMesh> result2 = OverlaySurface(overlay, false);
  enabled.Restore();

  // ==== Volumes, triangle by triangle ====
  phase("CAF_CALC_VOLUME");
  double above = 0, below = 0;
  addVolumes(overlay, above, below);
  overlay = PlanOverlay();
  // The lines as callers receive them outweigh everything else.
  std::shared_ptr<Collection<PointList>> overlayLines = BreakLinesOf(lines);
  std::vector<SpaceSegment>().swap(lines);
  vFill = vFill + above;
  vCut = vCut + below;

  phase("IDLE");
  retM1 = result1;
  retM2 = result2;
  Constraints = std::move(overlayLines);
}

}  // namespace qorven
