#include "programs/adminsup/surface_file_sets.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/registry/case_fold.h"
#include "platform/ui/desktop.h"
#include "programs/adminsup/failed_steps.h"
#include "programs/adminsup/file_set_change.h"
#include "programs/common/line_table.h"
#include "programs/common/surface_folder.h"
#include "surface/support/automation_error.h"
#include "surface/support/file_access.h"
#include "surface/support/surface_name.h"

namespace qorven {
namespace fs = std::filesystem;

namespace {

// Every file of a surface's set, whatever operation wrote it.
constexpr const char* kSetExtensions[] = {".dsp", ".xyz", ".bnd", ".brk", ".exc",
                                          ".con", ".tin", ".col", ".grd", ".rgb"};

std::string FolderOf(const std::string& path) { return fs::path(NormalizePath(path)).parent_path().string(); }

bool SameFolder(const std::string& a, const std::string& b) {
  std::error_code error;
  const fs::path left = fs::weakly_canonical(a.empty() ? "." : a, error);
  const fs::path right = fs::weakly_canonical(b.empty() ? "." : b, error);
  return left == right;
}

// Whether the surfaces folder holds a surface of that name: a loaded one, or any file
// of its set.
bool NameInFolder(const AdminState& state, const std::string& name) {
  const bool loaded = std::any_of(state.Surfaces.begin(), state.Surfaces.end(),
                                  [&](const auto& surface) { return SurfaceName(*surface) == name; });
  return loaded || std::any_of(std::begin(kSetExtensions), std::end(kSetExtensions), [&](const char* extension) {
           std::error_code error;
           return fs::exists(fs::symlink_status(state.SurfacePath(name, extension), error));
         });
}

// Puts an imported surface into Surfaces and makes it current: in place of the loaded
// surfaces of its name, whose first entry takes its contents (so that windows holding
// that entry see the new surface), or at the end.
void PlaceImportedSurface(AdminState& state, const std::shared_ptr<TriangleMesh>& surface) {
  const std::string name = SurfaceName(*surface);
  auto& surfaces = state.Surfaces;
  const auto first =
      std::find_if(surfaces.begin(), surfaces.end(), [&](const auto& s) { return SurfaceName(*s) == name; });
  if (first == surfaces.end()) {
    surfaces.push_back(surface);
    state.CurrentSurface = surface;
    return;
  }
  const std::shared_ptr<TriangleMesh> kept = *first;
  *kept = std::move(*surface);
  std::erase_if(surfaces, [&](const auto& s) { return s != kept && SurfaceName(*s) == name; });
  state.CurrentSurface = kept;
}

// Copies the files of an imported surface (source: its folder and title) into the
// surfaces folder under its name, replacing the whole set of that name or nothing:
// the files of the set that the import does not bring go. Returns the files that
// could not be written or removed; none was then changed.
std::vector<FailedStep> CopyImportedSet(const AdminState& state, const std::string& name, const std::string& source,
                                        const std::vector<std::string>& extensions) {
  std::vector<FailedStep> failed;
  FileSetChange change;
  for (const std::string& extension : extensions) {
    const std::string target = state.SurfacePath(name, extension);
    const bool copied = RecordStep(failed, FailedStep::Action::Write, target, [&] {
      change.Write(target, [&](const std::string& path) { CopyFileReplacing(source + extension, path); });
    });
    if (!copied) return failed;
  }
  for (const char* extension : kSetExtensions) {
    if (std::find(extensions.begin(), extensions.end(), extension) != extensions.end()) continue;
    const std::string target = state.SurfacePath(name, extension);
    if (!RecordStep(failed, FailedStep::Action::Delete, target, [&] { change.SetAside(target); })) return failed;
  }
  change.Commit();
  return failed;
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

void SaveSurfaceFile(const AdminState& state, TriangleMesh& surface, const std::string& path) {
  // A surface without triangles is most often one whose file did not load: saving it
  // would put an empty surface in place of that file.
  if (surface.TriangleCount == 0) Raise(errInvalidProcedureCall, state.Text(kNoTrianglesToSaveText));
  // SaveToBinary tells a surface it refuses to write only through LastErrorCode.
  surface.LastErrorCode = ecNoErrors;
  surface.SaveToBinary(path);
  if (surface.LastErrorCode == ecMissingData) Raise(errInvalidProcedureCall, state.Text(kNoTrianglesToSaveText));
}

void RemoveFile(const std::string& path) {
  std::error_code error;
  fs::remove(NormalizePath(path), error);
  if (error) Raise(errPathFileAccess, error.message());
}

void DeleteIfPresent(std::vector<FailedStep>& failed, const std::string& path) {
  if (FileExists(path)) RecordStep(failed, FailedStep::Action::Delete, path, [&] { RemoveFile(path); });
}

bool AddSurfaceFile(AdminState& state, const std::string& path) {
  auto surface = std::make_shared<TriangleMesh>();
  if (!surface->LoadFromBinary(NormalizePath(path))) return false;
  const std::string source = FolderOf(path) + "/" + FileTitle(path);
  std::vector<std::string> present;
  if (!SameFolder(FolderOf(path), NormalizePath(state.SurfacesFolder))) {
    for (const char* extension : {".dsp", ".bnd", ".con", ".tin"}) {
      if (FileExists(source + extension)) present.push_back(extension);
    }
  }
  const std::string name = SurfaceName(*surface);
  if (!present.empty() && !IsPlainName(name)) {
    Refuse(state, kNotPlainNameText, name);
    present.clear();
  }
  if (present.empty()) {
    state.CurrentSurface = surface;
    state.Surfaces.push_back(surface);
    return true;
  }
  if (NameInFolder(state, name) &&
      CurrentDesktop().MessageBox(state.Text(kReplaceSurfaceText) + "\r\n" + name, vbYesNo + vbQuestion, "") != vbYes) {
    return true;
  }
  const std::vector<FailedStep> failed = CopyImportedSet(state, name, source, present);
  if (!failed.empty()) {
    ShowFailures(state, kNotFinishedText, failed);
    return true;
  }
  PlaceImportedSurface(state, surface);
  return true;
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

  // The new files are written while the old ones stay; the surface takes the new
  // name only once all of them are there.
  const Variant oldTag = surface.Tag;
  surface.Tag = newName;
  std::vector<FailedStep> failed;
  FileSetChange change;
  const auto write = [&](const std::string& target, const std::function<void(const std::string&)>& writer) {
    return RecordStep(failed, FailedStep::Action::Write, target, [&] { change.Write(target, writer); });
  };
  bool written = write(state.SurfacePath(newName, ".dsp"),
                       [&](const std::string& path) { SaveSurfaceFile(state, surface, path); });
  if (!sameFiles) {
    for (const char* extension : {".xyz", ".bnd", ".brk", ".con", ".tin"}) {
      const std::string old = state.SurfacePath(oldName, extension);
      if (!written || !FileExists(old)) continue;
      written =
          write(state.SurfacePath(newName, extension), [&](const std::string& path) { CopyFileReplacing(old, path); });
    }
  }
  if (!written) {
    change.Undo();
    surface.Tag = oldTag;
    ShowFailures(state, kKeepsItsNameText, failed);
    return false;
  }
  change.Commit();
  if (sameFiles) return true;
  for (const char* extension : {".dsp", ".xyz", ".bnd", ".con", ".brk", ".tin"}) {
    DeleteIfPresent(failed, state.SurfacePath(oldName, extension));
  }
  ShowFailures(state, kNotFinishedText, failed);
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
  std::vector<FailedStep> failed;
  const bool saved = RecordStep(failed, FailedStep::Action::Write, path, [&] { SaveSurfaceFile(state, *copy, path); });
  for (const char* extension : {".xyz", ".bnd", ".con", ".tin"}) {
    const std::string source = state.SurfacePath(oldName, extension);
    if (!saved || !FileExists(source)) continue;
    RecordStep(failed, FailedStep::Action::Write, destination + extension,
               [&] { CopyFileReplacing(source, destination + extension); });
  }
  ShowFailures(state, kNotFinishedText, failed);
  if (!saved) return false;
  state.Surfaces.push_back(copy);
  return true;
}

void DeleteSurface(AdminState& state, const std::string& name) {
  if (!IsPlainName(name)) {
    Refuse(state, kNotPlainNameText, name);
    return;
  }
  std::vector<FailedStep> failed;
  for (const char* extension : {".dsp", ".xyz", ".con", ".tin", ".bnd", ".brk", ".exc", ".rgb", ".col"}) {
    DeleteIfPresent(failed, state.SurfacePath(name, extension));
  }
  ShowFailures(state, kNotFinishedText, failed);
  // A surface whose binary file is still there stays listed.
  if (FileExists(state.SurfacePath(name, ".dsp"))) return;
  std::erase_if(state.Surfaces, [&](const auto& surface) { return SurfaceName(*surface) == name; });
}

}  // namespace qorven
