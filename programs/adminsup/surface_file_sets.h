#pragma once

#include <string>

#include "programs/adminsup/admin_state.h"

namespace qorven {

// A surface is the set of files in the surfaces folder that share its name as base
// name. These operations keep such sets whole; each has its own list of companion
// extensions. A surface name that would become part of a path must be a plain name
// (IsPlainName): otherwise the operation shows a refusal through CurrentDesktop()
// and writes, copies and deletes nothing. A copy never goes onto its own source,
// and a copy or a saved file replaces its target only once complete.

// Shows the refusal text n followed by a blank and detail (OK button, the program's
// title). Returns false, for the callers' "refused".
bool Refuse(const AdminState& state, int n, const std::string& detail);

// Loads one binary surface file into a new surface, which becomes the current one
// and is appended to Surfaces even when the read fails. When the file lies outside
// the surfaces folder (an import) its ".dsp", ".bnd", ".con" and ".tin" files
// (beside it, same title) are copied into the surfaces folder under the surface's
// name, replacing files of that name; ".xyz", ".brk" and ".exc" are not. A failing
// copy is left out.
void AddSurfaceFile(AdminState& state, const std::string& path);

// Renames surface (an element of Surfaces) to typedName in capitals: saves it as
// the new ".dsp", copies its ".xyz", ".bnd", ".brk", ".con" and ".tin" to the new
// name and deletes the old ".dsp", ".xyz", ".bnd", ".con", ".brk" and ".tin". The
// ".exc", ".rgb" and ".col" files keep the old name. A new name that names the same
// files as the old one only saves the ".dsp" again. Refuses a name that is not plain
// and one whose ".dsp" belongs to another surface. Returns whether it renamed.
bool RenameSurface(AdminState& state, TriangleMesh& surface, const std::string& typedName);

// Saves a copy of the current surface at savePath (".dsp" added to a name without
// extension), named after the file's title, and copies the current surface's ".xyz",
// ".bnd", ".con" and ".tin" beside it under the copy's name. The copy is appended to
// Surfaces; the current surface stays. Returns whether it saved.
bool SaveSurfaceAs(AdminState& state, const std::string& savePath);

// Deletes the surface's ".dsp", ".xyz", ".con", ".tin", ".bnd", ".brk", ".exc",
// ".rgb" and ".col" files and takes every surface whose name equals name (case
// counts) out of Surfaces.
void DeleteSurface(AdminState& state, const std::string& name);

// Copies the file at source over destination (written whole, then renamed into
// place); nothing when both name the same file. Raises Path/File access error (75)
// when it cannot read or write.
void CopyFileReplacing(const std::string& source, const std::string& destination);

// Whether two paths name the same file (a link or another spelling included), also
// when neither exists yet.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace qorven
