#pragma once

#include <string>
#include <vector>

#include "programs/adminsup/admin_state.h"
#include "programs/adminsup/failed_steps.h"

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

// Loads one binary surface file into a new surface and returns whether it loaded; a
// file that does not load adds nothing and changes nothing. From the surfaces folder,
// the surface becomes the current one and is appended to Surfaces. From another
// folder (an import) its ".dsp", ".bnd", ".con" and ".tin" files (beside it, same
// title) are copied into the surfaces folder under the surface's name; ".xyz",
// ".brk" and ".exc" are not. When the surfaces folder already holds a surface of
// that name (loaded, or any file of its set), the import first asks
// whether to replace it: No changes nothing; Yes replaces its whole set of files,
// and the imported surface takes the place of the loaded ones of that name. The set
// is replaced whole or not at all: a file that cannot be set aside or copied undoes
// the import, which is then reported and adds no surface. An imported surface with
// nothing to copy is appended as it was read.
bool AddSurfaceFile(AdminState& state, const std::string& path);

// Renames surface (an element of Surfaces) to typedName in capitals: saves it as
// the new ".dsp", copies its ".xyz", ".bnd", ".brk", ".con" and ".tin" to the new
// name and deletes the old ".dsp", ".xyz", ".bnd", ".con", ".brk" and ".tin". The
// ".exc", ".rgb" and ".col" files keep the old name. A new name that names the same
// files as the old one only saves the ".dsp" again. Refuses a name that is not plain
// and one whose ".dsp" belongs to another surface. The surface takes the new name
// only once every new file is written: otherwise the files written are removed, the
// old ones stay, the surface keeps its name and the message says which file failed
// and why. An old file that cannot be deleted afterwards is reported. Returns
// whether it renamed.
bool RenameSurface(AdminState& state, TriangleMesh& surface, const std::string& typedName);

// Saves a copy of the current surface at savePath (".dsp" added to a name without
// extension), named after the file's title, and copies the current surface's ".xyz",
// ".bnd", ".con" and ".tin" beside it under the copy's name. The copy is appended to
// Surfaces; the current surface stays. A copy whose ".dsp" cannot be written is
// reported and not appended. Returns whether it saved.
bool SaveSurfaceAs(AdminState& state, const std::string& savePath);

// Deletes the surface's ".dsp", ".xyz", ".con", ".tin", ".bnd", ".brk", ".exc",
// ".rgb" and ".col" files and takes every surface whose name equals name (case
// counts) out of Surfaces, unless its ".dsp" could not be deleted.
void DeleteSurface(AdminState& state, const std::string& name);

// Writes the surface's binary file at path (SaveToBinary). Raises its failures, and
// Invalid procedure call (5) with text kNoTrianglesToSaveText, writing nothing, for
// a surface without triangles or one that SaveToBinary refuses.
void SaveSurfaceFile(const AdminState& state, TriangleMesh& surface, const std::string& path);

// Removes the file at path; nothing when there is none. Raises Path/File access
// error (75) with the system's reason when it cannot.
void RemoveFile(const std::string& path);

// Removes the file at path when there is one; a failure is added to failed.
void DeleteIfPresent(std::vector<FailedStep>& failed, const std::string& path);

// Copies the file at source over destination (written whole, then renamed into
// place); nothing when both name the same file. Raises Path/File access error (75)
// when it cannot read or write.
void CopyFileReplacing(const std::string& source, const std::string& destination);

// Whether two paths name the same file (a link or another spelling included), also
// when neither exists yet.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace qorven
