#include "programs/adminsup/surface_operations.h"

#include <filesystem>

#include "programs/adminsup/surface_file_sets.h"
#include "programs/common/line_table.h"
#include "programs/common/skip_failure.h"
#include "programs/common/surface_name.h"
#include "surface/support/file_access.h"
#include "surface/support/number_text.h"

namespace qorven {

void WriteSurfacePoints(std::ostream& out, const TriangleMesh& surface) {
  for (std::int32_t i = 1; i <= surface.PointCount; ++i) {
    double x = 0, y = 0, z = 0;
    surface.GetPoint(i, x, y, z);
    out << FormatNumber(x, "0.0000000", '.') << ' ' << FormatNumber(y, "0.0000000", '.') << ' '
        << FormatNumber(z, "0.0000000", '.') << "\r\n";
  }
}

void WriteSurfacePointFile(const std::string& path, const TriangleMesh& surface) {
  WriteFileAtomically(NormalizePath(path), [&](std::ostream& out) { WriteSurfacePoints(out, surface); });
}

namespace {

template <class NewElevation>
void ChangeElevations(TriangleMesh& surface, NewElevation newElevation) {
  for (std::int32_t i = 1; i <= surface.PointCount; ++i) {
    double x = 0, y = 0, z = 0;
    surface.GetPoint(i, x, y, z);
    surface.ChangePoint(i, x, y, newElevation(z));
  }
}

}  // namespace

void RaiseElevations(TriangleMesh& surface, double offset) {
  ChangeElevations(surface, [offset](double z) { return z + offset; });
}

void ScaleElevations(TriangleMesh& surface, double factor) {
  ChangeElevations(surface, [factor](double z) { return z * factor; });
}

bool SurfaceOperations::FinishSurface(TriangleMesh& S) {
  const std::string name = SurfaceName(S);
  if (!IsPlainName(name)) return Refuse(state_, kNotPlainNameText, name);
  SkipFailure([&] { S.Reindex(); });
  SkipFailure([&] { S.SaveToBinary(state_.SurfacePath(name, ".dsp")); });
  for (const char* extension : {".con", ".tin", ".bnd", ".brk"}) {
    const std::string path = state_.SurfacePath(name, extension);
    if (FileExists(path)) SkipFailure([&] { std::filesystem::remove(path); });
  }
  SkipFailure([&] { WriteSurfacePointFile(state_.SurfacePath(name, ".xyz"), S); });
  SkipFailure([&] { Rebuild.RebuildSurface(state_.SurfacesFolder, name); });
  return true;
}

bool SurfaceOperations::MergeSurfaces(TriangleMesh& first, const std::shared_ptr<TriangleMesh>& second) {
  const std::string name = SurfaceName(first) + "_" + SurfaceName(*second);
  if (!IsPlainName(name)) return Refuse(state_, kNotPlainNameText, name);
  const std::shared_ptr<TriangleMesh> merged = second.get() == &first ? first.Clone() : second;
  SkipFailure([&] { first.MergeTriangleMesh(merged); });
  first.Tag = name;
  return FinishSurface(first);
}

bool SurfaceOperations::SplitAtElevation(TriangleMesh& surface, double elevation) {
  const std::string name = SurfaceName(surface);
  if (!IsPlainName(name)) return Refuse(state_, kNotPlainNameText, name);
  auto lower = std::make_shared<TriangleMesh>();
  auto upper = std::make_shared<TriangleMesh>();
  SkipFailure([&] { surface.HorizontalSplitSimple(elevation, lower, upper); });
  lower->Tag = name + "_inferior";
  upper->Tag = name + "_superior";
  for (TriangleMesh* part : {lower.get(), upper.get()}) {
    SkipFailure([&] { part->Reindex(); });
    SkipFailure([&] { part->SaveToBinary(state_.SurfacePath(SurfaceName(*part), ".dsp")); });
  }
  for (TriangleMesh* part : {lower.get(), upper.get()}) {
    SkipFailure([&] { WriteSurfacePointFile(state_.SurfacePath(SurfaceName(*part), ".xyz"), *part); });
  }
  for (TriangleMesh* part : {lower.get(), upper.get()}) {
    SkipFailure([&] { Rebuild.RebuildSurface(state_.SurfacesFolder, SurfaceName(*part)); });
  }
  return true;
}

}  // namespace qorven
