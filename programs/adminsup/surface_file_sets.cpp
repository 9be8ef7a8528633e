#include "programs/adminsup/surface_file_sets.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <string_view>
#include <vector>

#include "platform/registry/case_fold.h"
#include "platform/registry/utf.h"
#include "platform/ui/desktop.h"
#include "programs/adminsup/failed_steps.h"
#include "programs/adminsup/file_set_change.h"
#include "programs/common/line_table.h"
#include "programs/common/surface_folder.h"
#include "surface/support/automation_error.h"
#include "surface/support/cp1252.h"
#include "surface/support/file_access.h"
#include "surface/support/surface_name.h"

namespace qorven {
namespace fs = std::filesystem;

namespace {

using Action = FailedStep::Action;

// Every file of a surface's set, whatever operation wrote it.
constexpr const char* kSetExtensions[] = {".dsp", ".xyz", ".bnd", ".brk", ".exc",
                                          ".con", ".tin", ".col", ".grd", ".rgb"};
// The binary file, which lists the surface.
constexpr const char* kBinary[] = {".dsp"};
// The files that a delete removes, in its order.
constexpr const char* kDeletedExtensions[] = {".dsp", ".xyz", ".con", ".tin", ".bnd", ".brk", ".exc", ".rgb", ".col"};
// The files that a rename copies to the new name, and those of the old name that it
// then deletes, each in its order.
constexpr const char* kRenameCopied[] = {".xyz", ".bnd", ".brk", ".con", ".tin"};
constexpr const char* kRenameDeleted[] = {".dsp", ".xyz", ".bnd", ".con", ".brk", ".tin"};
// The files that a save as copies under the copy's name, in its order.
constexpr const char* kSaveAsCopied[] = {".xyz", ".bnd", ".con", ".tin"};
// The files that an import copies beside the chosen binary file, in its order.
constexpr const char* kImportCopied[] = {".bnd", ".con", ".tin"};

std::string FolderOf(const std::string& path) { return fs::path(NormalizePath(path)).parent_path().string(); }

bool SameFolder(const std::string& a, const std::string& b) {
  std::error_code error;
  const fs::path left = fs::weakly_canonical(a.empty() ? "." : a, error);
  const fs::path right = fs::weakly_canonical(b.empty() ? "." : b, error);
  return left == right;
}

bool InSurfacesFolder(const AdminState& state, const std::string& path) {
  return SameFolder(FolderOf(path), NormalizePath(state.SurfacesFolder));
}

// Whether a surface other than except is listed under the name.
bool Listed(const AdminState& state, const std::string& name, const TriangleMesh* except = nullptr) {
  return std::any_of(state.Surfaces.begin(), state.Surfaces.end(),
                     [&](const auto& surface) { return IsNamed(*surface, name, except); });
}

// A file of a surface's set: the extension as the suite writes it, and the file's
// path as it is spelt in the folder.
struct SetFile {
  const char* extension;
  std::string path;
};

// The name as a binary file holds it, in the one-byte code page of its strings:
// the spelling of its files in a folder copied from a system that names files in
// that code page. Empty when the code page cannot hold the name, or when those
// bytes are UTF-8 themselves and so spell another name (or this one).
std::string OneByteSpelling(const std::string& name) {
  const std::string bytes = Utf8ToCp1252(name);
  const bool held = Cp1252ToUtf8(bytes) == name;
  return held && !IsWellFormedUtf8(bytes) ? bytes : std::string();
}

// The folder's files of the set of name that have one of the extensions, every
// spelling of each, in the order of the extensions: their title is the name in
// capitals (SameSurfaceName) or exactly its one-byte spelling, and their extension
// is one of the extensions in capitals (extensions compare as names do). Raises
// Path/File access error (75) when the folder cannot be read.
std::vector<SetFile> SetFiles(const std::string& folder, const std::string& name,
                              std::span<const char* const> extensions = kSetExtensions) {
  const std::string prefix = WithTrailingSeparator(folder);
  const std::string oneByte = OneByteSpelling(name);
  const FileNameList names = ListFiles(prefix + "*");
  std::vector<SetFile> files;
  for (const char* extension : extensions) {
    for (std::size_t i = 1; i < names.size(); ++i) {
      const std::string title = FileTitle(names[i]);
      const bool spelt = SameSurfaceName(title, name) || (!oneByte.empty() && title == oneByte);
      if (spelt && SameSurfaceName(names[i].substr(title.size()), extension)) {
        files.push_back({extension, prefix + names[i]});
      }
    }
  }
  return files;
}

// The surface's own file of each of the extensions that the folder holds, in the
// order of the extensions (SetFiles). Of several spellings of one file, only the
// one that is exactly name and extension is the surface's; without it, none is.
// Raises as SetFiles.
std::vector<SetFile> OwnFiles(const std::string& folder, const std::string& name,
                              std::span<const char* const> extensions) {
  const std::vector<SetFile> found = SetFiles(folder, name, extensions);
  std::vector<SetFile> own;
  for (const char* extension : extensions) {
    const std::string exact = WithTrailingSeparator(folder) + name + extension;
    std::vector<SetFile> spellings;
    std::copy_if(found.begin(), found.end(), std::back_inserter(spellings),
                 [&](const SetFile& file) { return std::string_view(file.extension) == extension; });
    if (std::any_of(spellings.begin(), spellings.end(), [&](const SetFile& file) { return file.path == exact; })) {
      own.push_back({extension, exact});
    } else if (spellings.size() == 1) {
      own.push_back(spellings.front());
    }
  }
  return own;
}

// The paths of the files.
std::vector<std::string> PathsOf(const std::vector<SetFile>& files) {
  std::vector<std::string> paths;
  for (const SetFile& file : files) paths.push_back(file.path);
  return paths;
}

// The file of that extension; none when there is none.
const SetFile* FileWith(const std::vector<SetFile>& files, std::string_view extension) {
  const auto file =
      std::find_if(files.begin(), files.end(), [&](const SetFile& f) { return f.extension == extension; });
  return file == files.end() ? nullptr : &*file;
}

// Whether the folder holds a file of the set of name; a folder that cannot be read
// may hold one.
bool HasSetFiles(const std::string& folder, const std::string& name) {
  bool found = true;
  (void)SkipFailure([&] { found = !SetFiles(folder, name).empty(); });
  return found;
}

bool AskToReplace(const AdminState& state, const std::string& name) {
  return CurrentDesktop().MessageBox(state.Text(kReplaceSurfaceText) + "\r\n" + name, vbYesNo + vbQuestion, "") ==
         vbYes;
}

// Whether a surface may be written under name into folder: no surface but self is
// listed under it (looked for only when checkList: the folder is the surfaces
// folder) and the folder holds no file of its set, or the user answers yes to
// replacing that surface.
bool MayReplaceIn(const AdminState& state, const std::string& folder, const std::string& name, bool checkList,
                  const TriangleMesh* self) {
  const bool taken = (checkList && Listed(state, name, self)) || HasSetFiles(folder, name);
  return !taken || AskToReplace(state, name);
}

// A file of a new set: its extension and how to write it whole at a path.
struct NewFile {
  std::string extension;
  std::function<void(const std::string& path)> write;
};

// A new file of that extension that is a copy of source.
NewFile CopyOf(const char* extension, const std::string& source) {
  return {extension, [source](const std::string& target) { CopyFileReplacing(source, target); }};
}

// The files of a surface that a new set takes copies of: the surface's own files
// of the extensions in the folder (OwnFiles).
struct Companions {
  std::string folder;
  std::string name;
  std::span<const char* const> extensions;
};

// Replaces the set of name in the folder (its own files of every extension,
// OwnFiles) by the binary file and copies of the companions, written under name
// with the extensions in small letters: whole or not at all. Returns the files that
// could not be written or set aside (a folder that cannot be read counts as the
// binary file's); nothing was then changed.
std::vector<FailedStep> ReplaceSet(const std::string& folder, const std::string& name, const NewFile& binary,
                                   const Companions& companions) {
  std::vector<FailedStep> failed;
  const std::string base = WithTrailingSeparator(folder) + name;
  std::vector<std::string> old;
  std::vector<SetFile> sources;
  if (!RecordStep(failed, Action::Write, base + binary.extension, [&] {
        old = PathsOf(OwnFiles(folder, name, kSetExtensions));
        sources = OwnFiles(companions.folder, companions.name, companions.extensions);
      })) {
    return failed;
  }
  std::vector<NewFile> files = {binary};
  for (const SetFile& source : sources) files.push_back(CopyOf(source.extension, source.path));
  FileSetChange change;
  std::vector<std::string> written;
  for (const NewFile& file : files) {
    const std::string target = base + file.extension;
    if (!RecordStep(failed, Action::Write, target, [&] { change.Write(target, file.write); })) return failed;
    written.push_back(target);
  }
  for (const std::string& path : old) {
    if (std::find(written.begin(), written.end(), path) != written.end()) continue;
    if (!RecordStep(failed, Action::Delete, path, [&] { change.SetAside(path); })) return failed;
  }
  change.Commit();
  return failed;
}

// Whether a file of the surfaces folder may stand for the surface of its name: it
// is that surface's own ".dsp" (OwnFiles), or there is none. A folder that cannot
// be read lets it stand.
bool MayStandFor(const AdminState& state, const std::string& path, const std::string& name) {
  const std::string file = fs::path(path).filename().string();
  if (!IsPlainName(name) || file == name + ".dsp") return true;
  std::vector<SetFile> own;
  if (!SkipFailure([&] { own = OwnFiles(state.SurfacesFolder, name, kBinary); })) return true;
  return own.empty() || fs::path(own.front().path).filename() == file;
}

// Removes the file at path; nothing when there is none. Raises Path/File access
// error (75) with the system's reason when it cannot.
void RemoveFile(const std::string& path) {
  std::error_code error;
  fs::remove(NormalizePath(path), error);
  if (error) Raise(errPathFileAccess, error.message());
}

}  // namespace

bool IsNamed(const TriangleMesh& surface, const std::string& name, const TriangleMesh* except) {
  return &surface != except && SameSurfaceName(SurfaceName(surface), name);
}

bool MayReplaceSurface(const AdminState& state, const std::string& name, const TriangleMesh* self) {
  return MayReplaceIn(state, state.SurfacesFolder, name, true, self);
}

std::vector<std::string> SurfaceSetFiles(const AdminState& state, const std::string& name) {
  return PathsOf(OwnFiles(state.SurfacesFolder, name, kSetExtensions));
}

std::string TypedSurfaceName(const std::string& typed) {
  const auto trimmed = [](std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '.')) text.pop_back();
    return text;
  };
  std::string name = trimmed(typed);
  const std::size_t dot = name.size() >= 4 ? name.size() - 4 : std::string::npos;
  if (dot != std::string::npos && EqualsIgnoringCase(std::string_view(name).substr(dot), ".dsp")) {
    name = trimmed(name.substr(0, dot));
  }
  return name;
}

std::shared_ptr<TriangleMesh> ListSurface(AdminState& state, std::shared_ptr<TriangleMesh> surface, bool append) {
  const std::string name = SurfaceName(*surface);
  auto& surfaces = state.Surfaces;
  const auto first = std::find_if(surfaces.begin(), surfaces.end(), [&](const auto& s) { return IsNamed(*s, name); });
  if (first == surfaces.end()) {
    if (!append) return nullptr;
    surfaces.push_back(surface);
    return surface;
  }
  const std::shared_ptr<TriangleMesh> kept = *first;
  *kept = std::move(*surface);
  std::erase_if(surfaces, [&](const auto& s) { return IsNamed(*s, name, kept.get()); });
  return kept;
}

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

AddOutcome AddSurfaceFile(AdminState& state, const std::string& path) {
  auto surface = std::make_shared<TriangleMesh>();
  if (!surface->LoadFromBinary(NormalizePath(path))) return {AddResult::Unreadable, ""};
  const std::string name = SurfaceName(*surface);
  if (InSurfacesFolder(state, path)) {
    if (!MayStandFor(state, path, name)) return {AddResult::NameTaken, name};
    state.CurrentSurface = ListSurface(state, surface, true);
    return {AddResult::Listed, name};
  }
  if (!IsPlainName(name)) {
    Refuse(state, kNotPlainNameText, name);
    return {AddResult::NotAdded, name};
  }
  if (!MayReplaceSurface(state, name, nullptr)) return {AddResult::NotAdded, name};
  const std::vector<FailedStep> failed =
      ReplaceSet(state.SurfacesFolder, name, CopyOf(".dsp", path), {FolderOf(path), FileTitle(path), kImportCopied});
  if (!failed.empty()) {
    ShowFailures(state, kNotFinishedText, failed);
    return {AddResult::NotAdded, name};
  }
  state.CurrentSurface = ListSurface(state, surface, true);
  return {AddResult::Listed, name};
}

bool RenameSurface(AdminState& state, TriangleMesh& surface, const std::string& typedName) {
  const std::string newName = InCapitals(TypedSurfaceName(typedName));
  const std::string oldName = SurfaceName(surface);
  if (!IsPlainName(newName)) return Refuse(state, kNotPlainNameText, newName);
  if (!IsPlainName(oldName)) return Refuse(state, kNotPlainNameText, oldName);

  std::vector<FailedStep> failed;
  // The surface's files, whatever the case of their names.
  std::vector<SetFile> own;
  if (!RecordStep(failed, Action::Write, state.SurfacePath(newName, ".dsp"),
                  [&] { own = OwnFiles(state.SurfacesFolder, oldName, kRenameDeleted); })) {
    ShowFailures(state, kKeepsItsNameText, failed);
    return false;
  }
  // Without its own binary file, which lists it, the surface would come back under
  // its old name beside the new one.
  if (FileWith(own, ".dsp") == nullptr) return Refuse(state, kNoBinaryFileText, oldName);
  // Where a file goes; it may be the file itself, under the same name in other
  // capitals.
  const auto target = [&](const SetFile& file) { return state.SurfacePath(newName, file.extension); };
  const auto stays = [&](const SetFile& file) { return SameFile(file.path, target(file)); };
  // Files of the new name that are not the surface's own belong to another surface,
  // built or not yet built, or are another spelling of one of its files.
  const bool taken = Listed(state, newName, &surface) ||
                     (!SameSurfaceName(newName, oldName) && HasSetFiles(state.SurfacesFolder, newName)) ||
                     std::any_of(own.begin(), own.end(),
                                 [&](const SetFile& file) { return FileExists(target(file)) && !stays(file); });
  if (taken) return Refuse(state, kNameTakenText, newName);

  // The new files are written while the old ones stay; the surface takes the new
  // name only once all of them are there.
  const Variant oldTag = surface.Tag;
  surface.Tag = newName;
  FileSetChange change;
  const auto write = [&](const std::string& path, const std::function<void(const std::string&)>& writer) {
    return RecordStep(failed, Action::Write, path, [&] { change.Write(path, writer); });
  };
  bool written = write(state.SurfacePath(newName, ".dsp"),
                       [&](const std::string& path) { SaveSurfaceFile(state, surface, path); });
  for (const char* extension : kRenameCopied) {
    const SetFile* old = FileWith(own, extension);
    if (!written || old == nullptr || stays(*old)) continue;
    written = write(target(*old), CopyOf(extension, old->path).write);
  }
  if (!written) {
    change.Undo();
    surface.Tag = oldTag;
    ShowFailures(state, kKeepsItsNameText, failed);
    return false;
  }
  change.Commit();
  for (const SetFile& old : own) {
    if (!stays(old)) RecordStep(failed, Action::Delete, old.path, [&] { RemoveFile(old.path); });
  }
  ShowFailures(state, kNotFinishedText, failed);
  return true;
}

bool SaveSurfaceAs(AdminState& state, const std::string& savePath) {
  if (!state.CurrentSurface) return false;
  const std::string path = NormalizePath(savePath);
  const std::string folder = FolderOf(path);
  const std::string copyName = TypedSurfaceName(fs::path(path).filename().string());
  const std::string oldName = SurfaceName(*state.CurrentSurface);
  if (!IsPlainName(copyName)) return Refuse(state, kNotPlainNameText, copyName);
  if (!IsPlainName(oldName)) return Refuse(state, kNotPlainNameText, oldName);
  const bool intoSurfacesFolder = InSurfacesFolder(state, path);
  if (intoSurfacesFolder && SameSurfaceName(copyName, oldName)) return false;
  if (!MayReplaceIn(state, folder, copyName, intoSurfacesFolder, nullptr)) return false;

  std::shared_ptr<TriangleMesh> copy = state.CurrentSurface->Clone();
  copy->Tag = copyName;
  const NewFile binary = {".dsp", [&](const std::string& target) { SaveSurfaceFile(state, *copy, target); }};
  const std::vector<FailedStep> failed =
      ReplaceSet(folder, copyName, binary, {state.SurfacesFolder, oldName, kSaveAsCopied});
  if (!failed.empty()) {
    ShowFailures(state, kNotFinishedText, failed);
    return false;
  }
  if (intoSurfacesFolder) {
    ListSurface(state, copy, true);
  } else if (!Listed(state, copyName)) {
    state.Surfaces.push_back(copy);
  }
  return true;
}

void DeleteSurface(AdminState& state, const std::string& name) {
  if (!IsPlainName(name)) {
    Refuse(state, kNotPlainNameText, name);
    return;
  }
  std::vector<FailedStep> failed;
  // The surface's own files, whatever the case of their names.
  std::vector<SetFile> own;
  if (!RecordStep(failed, Action::Delete, state.SurfacePath(name, ".dsp"),
                  [&] { own = OwnFiles(state.SurfacesFolder, name, kDeletedExtensions); })) {
    ShowFailures(state, kNotFinishedText, failed);
    return;
  }
  // Without its own binary file, which lists it, the surface would be listed again.
  if (FileWith(own, ".dsp") == nullptr) {
    Refuse(state, kNothingDeletedText, name);
    return;
  }
  bool binaryLeft = false;
  for (const SetFile& file : own) {
    const bool removed = RecordStep(failed, Action::Delete, file.path, [&] { RemoveFile(file.path); });
    binaryLeft = binaryLeft || (!removed && file.extension == std::string_view(".dsp"));
  }
  ShowFailures(state, kNotFinishedText, failed);
  // A surface whose binary file is still there stays listed.
  if (binaryLeft) return;
  std::erase_if(state.Surfaces, [&](const auto& surface) { return SurfaceName(*surface) == name; });
}

}  // namespace qorven
