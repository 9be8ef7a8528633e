#include "programs/adminsup/surface_operations.h"

#include "programs/adminsup/grid_file.h"
#include "programs/adminsup/surface_file_sets.h"
#include "programs/common/line_table.h"
#include "programs/common/skip_failure.h"
#include "programs/common/surface_name.h"
#include "surface/support/file_access.h"
#include "surface/support/number_text.h"
#include "surface/support/status.h"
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

void RaiseElevations(TriangleMesh& surface, double offset) {
  surface.ChangeElevations([offset](double z) { return z + offset; });
}

void ScaleElevations(TriangleMesh& surface, double factor) {
  surface.ChangeElevations([factor](double z) { return z * factor; });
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

bool SurfaceOperations::finish(TriangleMesh& S, std::vector<FailedStep>& failed) {
  const std::string name = SurfaceName(S);
  // A re-indexing that fails leaves no points, and the save below says so.
  (void)SkipFailure([&] { S.Reindex(); });
  const std::string dsp = state_.SurfacePath(name, ".dsp");
  if (!RecordStep(failed, Action::Write, dsp, [&] { SaveSurfaceFile(state_, S, dsp); })) return false;
  for (const char* extension : {".con", ".tin", ".bnd", ".brk"}) {
    DeleteIfPresent(failed, state_.SurfacePath(name, extension));
  }
  writePointsAndTriangles(S, failed);
  return true;
}

void SurfaceOperations::writePointsAndTriangles(const TriangleMesh& S, std::vector<FailedStep>& failed) {
  const std::string name = SurfaceName(S);
  const std::string xyz = state_.SurfacePath(name, ".xyz");
  steps_.SetSubject(name);
  steps_.Begin(state_.Text(kWritingPointsText));
  std::int32_t written = 0;
  const std::int32_t count = S.PointCount;
  // A rebuild from an older point file would give the new surface old triangles.
  if (!RecordStep(failed, Action::Write, xyz,
                  [&] { WriteSurfacePointFile(xyz, S, [&] { steps_.Count(++written, count); }); })) {
    return;
  }
  RecordStep(failed, Action::Write, state_.SurfacePath(name, ".tin"),
             [&] { Rebuild.RebuildSurface(state_.SurfacesFolder, name); });
}

OperationOutcome SurfaceOperations::ChangeSurface(TriangleMesh& surface,
                                                  const std::function<void(TriangleMesh&)>& change) {
  OperationOutcome outcome;
  TriangleMesh changed = surface;
  (void)SkipFailure([&] { change(changed); });
  const std::string name = SurfaceName(changed);
  if (!PlainOrRefused(state_, name, outcome)) return outcome;
  if (finish(changed, outcome.failed)) surface = std::move(changed);
  return outcome;
}

OperationOutcome SurfaceOperations::MergeSurfaces(TriangleMesh& first, const std::shared_ptr<TriangleMesh>& second) {
  // The merge works on a copy of first, so second may be first itself.
  const std::string name = SurfaceName(first) + "_" + SurfaceName(*second);
  return ChangeSurface(first, [&](TriangleMesh& merged) {
    merged.Tag = name;  // first, so that a failed merge is not saved under first's name
    merged.MergeTriangleMesh(second);
  });
}

OperationOutcome SurfaceOperations::SplitAtElevation(TriangleMesh& surface, double elevation) {
  OperationOutcome outcome;
  const std::string name = SurfaceName(surface);
  if (!PlainOrRefused(state_, name, outcome)) return outcome;
  auto lower = std::make_shared<TriangleMesh>();
  auto upper = std::make_shared<TriangleMesh>();
  (void)SkipFailure([&] {
    // The split triangulates the pieces of each cut triangle, whose reports say nothing
    // of the split's own progress.
    const SilencedStatus silenced;
    surface.HorizontalSplitSimple(elevation, lower, upper);
  });
  lower->Tag = name + "_inferior";
  upper->Tag = name + "_superior";
  std::vector<TriangleMesh*> saved;
  for (TriangleMesh* part : {lower.get(), upper.get()}) {
    (void)SkipFailure([&] { part->Reindex(); });
    const std::string dsp = state_.SurfacePath(SurfaceName(*part), ".dsp");
    if (RecordStep(outcome.failed, Action::Write, dsp, [&] { SaveSurfaceFile(state_, *part, dsp); })) {
      saved.push_back(part);
    }
  }
  for (TriangleMesh* part : saved) writePointsAndTriangles(*part, outcome.failed);
  return outcome;
}

OperationOutcome SurfaceOperations::SquareGrid(TriangleMesh& surface, std::int32_t side) {
  OperationOutcome outcome;
  const std::string name = SurfaceName(surface);
  if (!PlainOrRefused(state_, name, outcome)) return outcome;
  RecordStep(outcome.failed, Action::Write, state_.SurfacePath(name, ".grd"), [&] {
    const std::shared_ptr<QuadMesh> grid = surface.GetSquareQuadMesh(side);
    if (!grid) return;
    steps_.Begin(state_.Text(kWritingGridText));
    WriteGridFile(*grid, state_.SurfacesFolder, name);
  });
  return outcome;
}

}  // namespace qorven
