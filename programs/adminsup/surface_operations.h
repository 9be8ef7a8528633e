#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "programs/adminsup/admin_state.h"
#include "programs/adminsup/surface_rebuild.h"

namespace qorven {

// Writes the surface point file of the surface: points 1 to PointCount, one line
// "x y z" each, every number rounded to seven decimals ("0.0000000", full stop
// whatever the locale), each line ending in CR LF.
void WriteSurfacePoints(std::ostream& out, const TriangleMesh& surface);
// The same into the file at path, replacing it once written.
void WriteSurfacePointFile(const std::string& path, const TriangleMesh& surface);

// Every point, and every triangle vertex that stands for it, gets z + offset
// (RaiseElevations) or z x factor (ScaleElevations).
void RaiseElevations(TriangleMesh& surface, double offset);
void ScaleElevations(TriangleMesh& surface, double factor);

// The operations of the surface operations window on the surfaces of the surfaces
// folder. A surface name that would name files must be plain: otherwise the
// operation shows a refusal and changes nothing. Each step that fails is skipped.
class SurfaceOperations {
 public:
  SurfaceOperations(AdminState& state, RebuildWindow& window) : Rebuild(window), state_(state) {}

  // The finishing steps of a changed surface S: re-index, save its ".dsp", delete
  // its ".con", ".tin", ".bnd" and ".brk" (".exc", ".col", ".rgb" and ".grd" stay),
  // write its ".xyz" from its points and rebuild its ".tin" from them. Returns false
  // when refused.
  bool FinishSurface(TriangleMesh& S);

  // Merges second into first, which is renamed first + "_" + second and finished;
  // the files of both stay as they were. A surface merged with itself is merged
  // with a copy of itself. Returns false when refused.
  bool MergeSurfaces(TriangleMesh& first, const std::shared_ptr<TriangleMesh>& second);

  // Splits the surface at elevation into name + "_inferior" (below) and name +
  // "_superior" (above), each saved with its ".dsp" and ".xyz" and rebuilt. The
  // surface and its files stay as they were; the parts are not loaded. Returns false
  // when refused.
  bool SplitAtElevation(TriangleMesh& surface, double elevation);

  SurfaceRebuild Rebuild;

 private:
  AdminState& state_;
};

}  // namespace qorven
