#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "programs/adminsup/admin_state.h"
#include "programs/adminsup/failed_steps.h"
#include "programs/adminsup/surface_rebuild.h"
#include "surface/support/types.h"

namespace qorven {

class FileSetChange;

// Writes the surface point file of the surface: points 1 to PointCount, one line
// "x y z" each, every number rounded to seven decimals ("0.0000000", full stop
// whatever the locale), each line ending in CR LF. afterEachLine, when given, runs
// after every line.
void WriteSurfacePoints(std::ostream& out, const TriangleMesh& surface,
                        const std::function<void()>& afterEachLine = {});
// The same into the file at path, replacing it once written.
void WriteSurfacePointFile(const std::string& path, const TriangleMesh& surface,
                           const std::function<void()>& afterEachLine = {});

// The new elevation of a point at z, for TriangleMesh::ChangeElevations: z + offset
// (RaiseBy) or z x factor (ScaleBy).
using ElevationChange = std::function<double(double)>;
ElevationChange RaiseBy(double offset);
ElevationChange ScaleBy(double factor);

// The largest elevation, in size, that a surface's points can take: the library finds
// a point in plan only when its elevation is at most 1E+30 in size (FindPoint, where
// that value, NoValue, marks no elevation), so the rebuild could not triangulate
// points beyond it.
inline constexpr double kLargestElevation = NoValue;

// Whether the change leaves every finite elevation of the surface's points within
// kLargestElevation in size: a raise or a scale by a large factor takes elevations
// past it, or to infinity, which the surface's files would keep.
bool KeepsElevationsInRange(const TriangleMesh& surface, const ElevationChange& change);

// Texts of the message list that name the steps of an operation; the rebuild names its
// own (RebuildStepText).
enum OperationStepText : int {
  kWritingPointsText = 81,       // the surface point file written
  kChangingElevationsText = 83,  // the elevations raised or scaled
  kMergingText = 84,             // two surfaces merged
  kSplittingText = 85,           // a surface split at an elevation
  kSquareGridText = 86,          // the square grid's cells computed
  kWritingGridText = 87,         // the grid triangle list written
};

// What an operation of the surface operations window left undone.
struct OperationOutcome {
  bool refused = false;            // refused before any change; the refusal was shown
  std::vector<FailedStep> failed;  // the files not written or deleted, in order
};

// The operations of the surface operations window on the surfaces of the surfaces
// folder. A surface name that would name files must be plain: otherwise the
// operation shows a refusal and changes nothing. A step that fails is recorded in
// the outcome; the steps that depend on it do not run. A loaded surface takes a
// change only once its binary file holds it, so that it always shows what is on
// disk. The window names an operation's first step; the operations begin and count the
// steps that write a surface's files, each about that surface, on the window's steps.
class SurfaceOperations {
 public:
  SurfaceOperations(AdminState& state, RebuildWindow& window)
      : Rebuild(window, state), state_(state), steps_(window.Steps()) {}

  // Runs change on a copy of surface (ChangeElevations, a merge),
  // then the finishing steps on the copy: re-index, save its ".dsp", delete its
  // ".con", ".tin", ".bnd" and ".brk" (".exc", ".col", ".rgb" and ".grd" stay; a copy
  // that took a new name, a merge, sets aside every other file of that name's set
  // instead), write its ".xyz" from its points and rebuild its ".tin" from them. The
  // steps change the files whole or not at all: when one fails, every file is as it
  // was and surface stays as it was; once all ran, surface takes the copy, and other
  // entries of Surfaces with its name go.
  OperationOutcome ChangeSurface(TriangleMesh& surface, const std::function<void(TriangleMesh&)>& change);

  // Merges second into first, which is renamed first + "_" + second and finished as
  // ChangeSurface does; the files of both stay as they were. A surface of that name
  // is replaced, with all its files, only once the user says so.
  OperationOutcome MergeSurfaces(TriangleMesh& first, const std::shared_ptr<TriangleMesh>& second);

  // Splits the surface at elevation into name + "_inferior" (below) and name +
  // "_superior" (above), each saved with its ".dsp" and ".xyz" and rebuilt, whole or
  // not at all (an empty part gets no file). A surface of either name is replaced,
  // with all its files, only once the user says so, before the split runs. The
  // surface and its files stay as they were; the parts are not appended to Surfaces,
  // but a part listed already shows its new contents (ListSurface). The split's own
  // triangulations of cut triangles report nothing.
  OperationOutcome SplitAtElevation(TriangleMesh& surface, double elevation);

  // Writes the square grid of the surface, cells of side `side` (at least 2), as its
  // ".grd" (WriteGridFile). The surface is not changed. A grid that would not fit in
  // memory, or of more points than a 32-bit count, fails the write with that reason
  // (SquareGridWithinBudget) before anything is written; one whose memory runs out all
  // the same fails it as Out of memory (7), nothing written.
  OperationOutcome SquareGrid(TriangleMesh& surface, std::int32_t side);

  SurfaceRebuild Rebuild;

 private:
  // Whether a new surface may be written under name: a plain name that no other
  // surface (but self) has, or whose surface the user lets it replace with all its
  // files. Otherwise the outcome is refused.
  bool mayTake(const std::string& name, const TriangleMesh* self, OperationOutcome& outcome);

  // Writes the files of S as one change, for the caller to commit: its ".dsp", then
  // sets aside its ".con", ".tin", ".bnd" and ".brk" (or, when S replacesSet of its
  // name, every other file of that set), writes its ".xyz" from its points and
  // rebuilds its ".tin" from them. Stops at the first step that fails (a rebuild
  // from an older point file would give the new surface old triangles); returns
  // whether every step ran.
  bool writeFiles(TriangleMesh& S, bool replacesSet, FileSetChange& change, std::vector<FailedStep>& failed);

  AdminState& state_;
  StepProgress& steps_;
};

}  // namespace qorven
