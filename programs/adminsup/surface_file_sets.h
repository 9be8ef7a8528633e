#pragma once

#include <memory>
#include <string>
#include <vector>

#include "programs/adminsup/admin_state.h"

namespace qorven {

// A surface is the set of files in the surfaces folder that share its name as base
// name. These operations keep such sets whole; each has its own list of companion
// extensions. A surface name that would become part of a path must be a plain name
// (IsPlainName): otherwise the operation shows a refusal through CurrentDesktop()
// and writes, copies and deletes nothing. A copy never goes onto its own source,
// and a copy or a saved file replaces its target only once complete. Files that an
// operation could not write or delete are shown in one message (ShowFailures).

// Shows the refusal text n followed by a blank and detail (OK button, the program's
// title). Returns false, for the callers' "refused".
bool Refuse(const AdminState& state, int n, const std::string& detail);

// Whether surface is not except and carries name (SameSurfaceName): the test by which
// a listed surface stands under a name.
bool IsNamed(const TriangleMesh& surface, const std::string& name, const TriangleMesh* except = nullptr);

// Whether a surface may be written under name into the surfaces folder: no surface
// but self is listed under it and the folder holds no file of its set, or the user
// answers yes to replacing that surface with all its files.
bool MayReplaceSurface(const AdminState& state, const std::string& name, const TriangleMesh* self);

// The paths of the surface's own files in the surfaces folder, of every extension
// a surface's files have, found as RenameSurface finds them. Raises Path/File
// access error (75) when the folder cannot be read.
std::vector<std::string> SurfaceSetFiles(const AdminState& state, const std::string& name);

// What AddSurfaceFile did with a file.
enum class AddResult {
  Listed,      // the surface is listed and current
  NotAdded,    // refused (a message said why) or declined by the user
  Unreadable,  // the file does not load; nothing changed
  NameTaken,   // a file of the surfaces folder that carries the name of a surface
               // whose own ".dsp" is another file; nothing changed
};

// What AddSurfaceFile did, and the name of the surface it read.
struct AddOutcome {
  AddResult result;
  std::string name;  // the surface's name, once the file loaded
};

// Loads one binary surface file into a new surface. The folder lists each surface
// name once (SameSurfaceName). A file of the surfaces folder is listed, in place of
// a listed surface of its name (ListSurface), unless another file is that surface's
// own ".dsp" (found as RenameSurface finds it: NameTaken).
// From another folder (an import) the file itself and its ".bnd", ".con" and ".tin"
// (beside it, of its title in any case, found as RenameSurface finds a surface's
// files) are copied into the surfaces folder under the surface's name, the
// extensions in small letters; ".xyz", ".brk" and ".exc" are not. When the surfaces
// folder already holds a surface of that name (listed, or any file of its set, in
// any case), the import asks first whether to replace it: No changes nothing; Yes
// replaces its own files (found as RenameSurface finds them; other spellings of its
// name stay), and the imported surface takes the place of the listed one. The set
// is replaced whole or not at all: a file that cannot be set aside or copied undoes
// the import, which is then reported and adds no surface. A surface whose name is
// not plain is refused.
AddOutcome AddSurfaceFile(AdminState& state, const std::string& path);

// Renames surface (an element of Surfaces) to the typed name (TypedSurfaceName) in
// capitals: saves it as the new ".dsp", copies its ".xyz", ".bnd", ".brk", ".con"
// and ".tin" to the new name and deletes the old ".dsp", ".xyz", ".bnd", ".con",
// ".brk" and ".tin". The old files are found whatever the case of their names, and
// also under the old name's one-byte spelling: exactly the bytes that its binary
// file holds for it, as a folder copied from a system that names files in that code
// page has them. Extensions compare in capitals as names do (".dſp" is no ".dsp").
// Of several spellings of one file, only the one spelt exactly as the old name is
// the surface's. Without its own ".dsp" the surface is not renamed: the message
// (kNoBinaryFileText) says so and nothing is written. The new files are the new
// name and the extension in small letters; an old file that already is its new one
// (the same spelling, or a file system that ignores case) stays as it is. The
// ".exc", ".rgb" and ".col" files keep the old name. Refuses a name that is not
// plain and the name of another surface: another listed surface's, one that files
// of the folder carry (any file of its set, in any case, or under the name's
// one-byte spelling), or, for the surface's own name in other capitals, a new
// file's name that another spelling of one of its files already has. The surface
// takes the new name only once every new file is written: otherwise the files
// written are removed, the old ones stay, the surface keeps its name and the
// message says which file failed and why. An old file that cannot be deleted
// afterwards is reported. Returns whether it renamed.
bool RenameSurface(AdminState& state, TriangleMesh& surface, const std::string& typedName);

// Saves a copy of the current surface as the surface named by the file name of
// savePath (TypedSurfaceName) in savePath's folder: its ".dsp", and the current
// surface's ".xyz", ".bnd", ".con" and ".tin" (found as RenameSurface finds them)
// copied under the copy's name, the extensions in small letters. The copy's name
// being the current surface's own in the surfaces folder, nothing changes: its
// files already hold it. When the folder already holds a surface of that name
// (listed, or any file of its set, in any case) it first asks whether to replace
// it: No changes nothing; Yes replaces that surface's own files (found as
// RenameSurface finds them), whole or not at all, and in the surfaces folder the
// copy takes that surface's row. A copy in another folder is appended to Surfaces
// unless its name is listed; the current surface stays. A copy that is not written
// whole is reported and changes nothing. Returns whether it saved.
bool SaveSurfaceAs(AdminState& state, const std::string& savePath);

// Deletes the surface's ".dsp", ".xyz", ".con", ".tin", ".bnd", ".brk", ".exc",
// ".rgb" and ".col" files in the surfaces folder, its own as RenameSurface finds
// them: other spellings of its name stay. Then takes every surface whose name
// equals name (case counts) out of Surfaces, unless its ".dsp" could not be
// deleted. When the folder holds no ".dsp" of its own, deletes nothing, says so
// (text kNothingDeletedText and the name) and keeps the surface listed.
void DeleteSurface(AdminState& state, const std::string& name);

// The surface name that a typed name stands for, as the file system of the suite's
// host reads names: trailing blanks and dots go, then a final ".dsp" in any case
// ("valle.DSP ", "valle." and "valle" all give valle).
std::string TypedSurfaceName(const std::string& typed);

// Puts a surface of the surfaces folder whose files hold it into Surfaces: the first
// listed surface of its name takes its contents (so that windows holding that entry
// see them) and the other entries of that name go; with none listed, the surface is
// appended when append is true. Returns the entry, or none.
std::shared_ptr<TriangleMesh> ListSurface(AdminState& state, std::shared_ptr<TriangleMesh> surface, bool append);

// Writes the surface's binary file at path (SaveToBinary). Raises its failures, and
// Invalid procedure call (5) with text kNoTrianglesToSaveText, writing nothing, for
// a surface without triangles or one that SaveToBinary refuses.
void SaveSurfaceFile(const AdminState& state, TriangleMesh& surface, const std::string& path);

// Copies the file at source over destination (written whole, then renamed into
// place); nothing when both name the same file. Raises Path/File access error (75)
// when it cannot read or write.
void CopyFileReplacing(const std::string& source, const std::string& destination);

// Whether two paths name the same file (a link or another spelling included), also
// when neither exists yet.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace qorven
