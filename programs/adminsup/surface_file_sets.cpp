#include "programs/adminsup/surface_file_sets.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/ui/desktop.h"
#include "programs/common/line_table.h"
#include "programs/common/skip_failure.h"
#include "programs/common/surface_folder.h"
#include "programs/common/surface_name.h"
#include "surface/support/automation_error.h"
#include "surface/support/file_access.h"

namespace qorven {
namespace fs = std::filesystem;

namespace {

std::string FolderOf(const std::string& path) { return fs::path(NormalizePath(path)).parent_path().string(); }

bool SameFolder(const std::string& a, const std::string& b) {
  std::error_code error;
  const fs::path left = fs::weakly_canonical(a.empty() ? "." : a, error);
  const fs::path right = fs::weakly_canonical(b.empty() ? "." : b, error);
  return left == right;
}

void DeleteIfPresent(const std::string& path) {
  if (FileExists(path)) SkipFailure([&] { fs::remove(path); });
}

}  // namespace

bool Refuse(const AdminState& state, int n, const std::string& detail) {
  CurrentDesktop().MessageBox(state.Text(n) + " " + detail, vbOKOnly + vbExclamation, "");
  return false;
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  if (fs::equivalent(NormalizePath(a), NormalizePath(b), error)) return true;
  return fs::weakly_canonical(NormalizePath(a), error) == fs::weakly_canonical(NormalizePath(b), error);
}

void CopyFileReplacing(const std::string& source, const std::string& destination) {
  if (SameFile(source, destination)) return;
  std::ifstream in = OpenForReading(NormalizePath(source));
  WriteFileAtomically(NormalizePath(destination), [&](std::ostream& out) {
    out << in.rdbuf();
    if (in.bad()) Raise(errPathFileAccess);
  });
}

void AddSurfaceFile(AdminState& state, const std::string& path) {
  auto surface = std::make_shared<TriangleMesh>();
  state.CurrentSurface = surface;
  surface->LoadFromBinary(NormalizePath(path));
  state.Surfaces.push_back(surface);
  if (SameFolder(FolderOf(path), NormalizePath(state.SurfacesFolder))) return;

  const std::string source = FolderOf(path) + "/" + FileTitle(path);
  std::vector<std::string> present;
  for (const char* extension : {".dsp", ".bnd", ".con", ".tin"}) {
    if (FileExists(source + extension)) present.push_back(extension);
  }
  if (present.empty()) return;
  const std::string name = SurfaceName(*surface);
  if (!IsPlainName(name)) {
    Refuse(state, kNotPlainNameText, name);
    return;
  }
  for (const std::string& extension : present) {
    SkipFailure([&] { CopyFileReplacing(source + extension, state.SurfacePath(name, extension)); });
  }
}

bool RenameSurface(AdminState& state, TriangleMesh& surface, const std::string& typedName) {
  const std::string newName = InCapitals(typedName);
  const std::string oldName = SurfaceName(surface);
  if (!IsPlainName(newName)) return Refuse(state, kNotPlainNameText, newName);
  if (!IsPlainName(oldName)) return Refuse(state, kNotPlainNameText, oldName);

  const bool sameFiles = SameFile(state.SurfacePath(oldName, ".dsp"), state.SurfacePath(newName, ".dsp"));
  const bool taken = std::any_of(state.Surfaces.begin(), state.Surfaces.end(), [&](const auto& other) {
    return other.get() != &surface && SurfaceName(*other) == newName;
  });
  if (!sameFiles && (taken || FileExists(state.SurfacePath(newName, ".dsp")))) {
    return Refuse(state, kNameTakenText, newName);
  }

  surface.Tag = newName;
  // SaveToBinary tells a surface it refuses to write only through LastErrorCode; the
  // old files stay unless the new ".dsp" is written.
  surface.LastErrorCode = ecNoErrors;
  surface.SaveToBinary(state.SurfacePath(newName, ".dsp"));
  if (sameFiles || surface.LastErrorCode == ecMissingData) return true;
  for (const char* extension : {".xyz", ".bnd", ".brk", ".con", ".tin"}) {
    if (FileExists(state.SurfacePath(oldName, extension))) {
      CopyFileReplacing(state.SurfacePath(oldName, extension), state.SurfacePath(newName, extension));
    }
  }
  for (const char* extension : {".dsp", ".xyz", ".bnd", ".con", ".brk", ".tin"}) {
    DeleteIfPresent(state.SurfacePath(oldName, extension));
  }
  return true;
}

bool SaveSurfaceAs(AdminState& state, const std::string& savePath) {
  if (!state.CurrentSurface) return false;
  std::string path = NormalizePath(savePath);
  if (fs::path(path).extension().empty()) path += ".dsp";
  const std::string oldName = SurfaceName(*state.CurrentSurface);
  const std::string copyName = FileTitle(path);
  if (!IsPlainName(copyName)) return Refuse(state, kNotPlainNameText, copyName);
  if (!IsPlainName(oldName)) return Refuse(state, kNotPlainNameText, oldName);

  std::shared_ptr<TriangleMesh> copy = state.CurrentSurface->Clone();
  copy->Tag = copyName;
  const std::string destination = FolderOf(path) + "/" + copyName;
  SkipFailure([&] { copy->SaveToBinary(path); });
  for (const char* extension : {".xyz", ".bnd", ".con", ".tin"}) {
    const std::string source = state.SurfacePath(oldName, extension);
    if (FileExists(source)) SkipFailure([&] { CopyFileReplacing(source, destination + extension); });
  }
  state.Surfaces.push_back(copy);
  return true;
}

void DeleteSurface(AdminState& state, const std::string& name) {
  if (!IsPlainName(name)) {
    Refuse(state, kNotPlainNameText, name);
    return;
  }
  for (const char* extension : {".dsp", ".xyz", ".con", ".tin", ".bnd", ".brk", ".exc", ".rgb", ".col"}) {
    DeleteIfPresent(state.SurfacePath(name, extension));
  }
  std::erase_if(state.Surfaces, [&](const auto& surface) { return SurfaceName(*surface) == name; });
}

}  // namespace qorven
