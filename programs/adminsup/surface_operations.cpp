#include "programs/adminsup/surface_operations.h"

#include <cmath>

#include "programs/adminsup/file_set_change.h"
#include "programs/adminsup/grid_file.h"
#include "programs/adminsup/surface_file_sets.h"
#include "programs/common/line_table.h"
#include "programs/common/skip_failure.h"
#include "programs/common/step_refusal.h"
#include "surface/support/file_access.h"
#include "surface/support/number_text.h"
#include "surface/support/status.h"
#include "surface/support/surface_name.h"
#include "surface/tin/quad_mesh.h"

namespace qorven {

void WriteSurfacePoints(std::ostream& out, const TriangleMesh& surface, const std::function<void()>& afterEachLine) {
  for (std::int32_t i = 1; i <= surface.PointCount; ++i) {
    double x = 0, y = 0, z = 0;
    surface.GetPoint(i, x, y, z);
    out << FormatNumber(x, "0.0000000", '.') << ' ' << FormatNumber(y, "0.0000000", '.') << ' '
        << FormatNumber(z, "0.0000000", '.') << "\r\n";
    if (afterEachLine) afterEachLine();
  }
}

void WriteSurfacePointFile(const std::string& path, const TriangleMesh& surface,
                           const std::function<void()>& afterEachLine) {
  WriteFileAtomically(NormalizePath(path), [&](std::ostream& out) { WriteSurfacePoints(out, surface, afterEachLine); });
}

ElevationChange RaiseBy(double offset) {
  return [offset](double z) { return z + offset; };
}

ElevationChange ScaleBy(double factor) {
  return [factor](double z) { return z * factor; };
}

bool KeepsElevationsInRange(const TriangleMesh& surface, const ElevationChange& change) {
  for (std::int32_t i = 1; i <= surface.PointCount; ++i) {
    double x = 0, y = 0, z = 0;
    surface.GetPoint(i, x, y, z);
    // Written so that a result that is not a number is out of range too.
    if (std::isfinite(z) && !(std::fabs(change(z)) <= kLargestElevation)) return false;
  }
  return true;
}

namespace {

using Action = FailedStep::Action;

// Whether the name can name a surface's files; otherwise shows the refusal and marks
// the outcome refused.
bool PlainOrRefused(const AdminState& state, const std::string& name, OperationOutcome& outcome) {
  if (IsPlainName(name)) return true;
  Refuse(state, kNotPlainNameText, name);
  outcome.refused = true;
  return false;
}

}  // namespace

bool SurfaceOperations::mayTake(const std::string& name, const TriangleMesh* self, OperationOutcome& outcome) {
  if (!PlainOrRefused(state_, name, outcome)) return false;
  outcome.refused = !MayReplaceSurface(state_, name, self);
  return !outcome.refused;
}

bool SurfaceOperations::writeFiles(TriangleMesh& S, bool replacesSet, FileSetChange& change,
                                   std::vector<FailedStep>& failed) {
  const std::string name = SurfaceName(S);
  const std::string dsp = state_.SurfacePath(name, ".dsp");
  std::vector<std::string> setAside;
  if (!replacesSet) {
    for (const char* extension : {".con", ".tin", ".bnd", ".brk"}) {
      setAside.push_back(state_.SurfacePath(name, extension));
    }
  } else if (!RecordStep(failed, Action::Write, dsp, [&] { setAside = SurfaceSetFiles(state_, name); })) {
    return false;
  }
  // The new ".dsp" goes first, so that a surface never lists without its own file.
  std::erase(setAside, dsp);
  if (!RecordStep(failed, Action::Write, dsp,
                  [&] { change.Write(dsp, [&](const std::string& path) { SaveSurfaceFile(state_, S, path); }); })) {
    return false;
  }
  for (const std::string& path : setAside) {
    if (!RecordStep(failed, Action::Delete, path, [&] { change.SetAside(path); })) return false;
  }
  const std::string xyz = state_.SurfacePath(name, ".xyz");
  const std::string tin = state_.SurfacePath(name, ".tin");
  steps_.SetSubject(name);
  steps_.Begin(state_.Text(kWritingPointsText));
  std::int32_t written = 0;
  const std::int32_t count = S.PointCount;
  return RecordStep(failed, Action::Write, xyz,
                    [&] {
                      change.Write(xyz, [&](const std::string& path) {
                        WriteSurfacePointFile(path, S, [&] { steps_.Count(++written, count); });
                      });
                    }) &&
         RecordStep(failed, Action::Write, tin, [&] {
           change.Write(tin, [&](const std::string&) { Rebuild.RebuildSurface(state_.SurfacesFolder, name); });
         });
}

OperationOutcome SurfaceOperations::ChangeSurface(TriangleMesh& surface,
                                                  const std::function<void(TriangleMesh&)>& change) {
  OperationOutcome outcome;
  TriangleMesh changed = surface;
  (void)SkipFailureButOutOfMemory([&] { change(changed); });
  const std::string name = SurfaceName(changed);
  if (!PlainOrRefused(state_, name, outcome)) return outcome;
  // A re-indexing that fails leaves no points, and the save says so.
  (void)SkipFailureButOutOfMemory([&] { changed.Reindex(); });
  FileSetChange files;
  // A merge writes a surface of a new name, taking the place of any set of that name.
  const bool renamed = !SameSurfaceName(name, SurfaceName(surface));
  if (!writeFiles(changed, renamed, files, outcome.failed)) return outcome;
  files.Commit();
  surface = std::move(changed);
  // A merge may take the name of another listed surface, whose files now hold it.
  std::erase_if(state_.Surfaces, [&](const auto& s) { return IsNamed(*s, name, &surface); });
  return outcome;
}

OperationOutcome SurfaceOperations::MergeSurfaces(TriangleMesh& first, const std::shared_ptr<TriangleMesh>& second) {
  // The merge works on a copy of first, so second may be first itself.
  const std::string name = SurfaceName(first) + "_" + SurfaceName(*second);
  if (OperationOutcome refused; !mayTake(name, &first, refused)) return refused;
  return ChangeSurface(first, [&](TriangleMesh& merged) {
    merged.Tag = name;  // first, so that a failed merge is not saved under first's name
    merged.MergeTriangleMesh(second);
  });
}

OperationOutcome SurfaceOperations::SplitAtElevation(TriangleMesh& surface, double elevation) {
  OperationOutcome outcome;
  const std::string name = SurfaceName(surface);
  if (!PlainOrRefused(state_, name, outcome)) return outcome;
  for (const char* part : {"_inferior", "_superior"}) {
    if (!mayTake(name + part, nullptr, outcome)) return outcome;
  }
  auto lower = std::make_shared<TriangleMesh>();
  auto upper = std::make_shared<TriangleMesh>();
  (void)SkipFailureButOutOfMemory([&] {
    // The split triangulates the pieces of each cut triangle, whose reports say nothing
    // of the split's own progress.
    const SilencedStatus silenced;
    surface.HorizontalSplitSimple(elevation, lower, upper);
  });
  lower->Tag = name + "_inferior";
  upper->Tag = name + "_superior";
  // Both parts are made before either is written: memory that runs out leaves no part.
  for (const std::shared_ptr<TriangleMesh>& part : {lower, upper}) {
    (void)SkipFailureButOutOfMemory([&] { part->Reindex(); });
  }
  for (const std::shared_ptr<TriangleMesh>& part : {lower, upper}) {
    FileSetChange files;
    if (!writeFiles(*part, true, files, outcome.failed)) continue;
    files.Commit();
    // A part listed since an earlier split shows what its files now hold.
    ListSurface(state_, part, false);
  }
  return outcome;
}

OperationOutcome SurfaceOperations::SquareGrid(TriangleMesh& surface, std::int32_t side) {
  OperationOutcome outcome;
  const std::string name = SurfaceName(surface);
  if (!PlainOrRefused(state_, name, outcome)) return outcome;
  RecordStep(outcome.failed, Action::Write, state_.SurfacePath(name, ".grd"), [&] {
    const std::shared_ptr<QuadMesh> grid =
        SquareGridWithinBudget(surface, side, "the cell side", LocaleDecimalSeparator());
    if (!grid) return;
    steps_.Begin(state_.Text(kWritingGridText));
    WriteGridFile(*grid, state_.SurfacesFolder, name);
  });
  return outcome;
}

}  // namespace qorven
