#pragma once

#include <functional>
#include <string>

#include "programs/adminsup/admin_state.h"

namespace qorven {

// Where the export shows its progress: the explorer's status line and progress bar,
// told of every point and face; they show it at their own pace.
struct ExportProgress {
  std::function<void(const std::string& text)> status;
  std::function<void(int maximum, int value)> bar;
};

// Exports the current surface, with the boundaries and break lines of its ".bnd" and
// ".brk" files in the surfaces folder, as a LandXML 1.2 document at a path chosen in
// a save dialog (cancelling exports nothing). A surface without three points and a
// triangle is refused before the dialog; a vertex of those files that is not a
// survey point is refused by name after it, writing nothing; a file that cannot be
// written shows why and leaves an old file as it was.
void ExportLandXML(const AdminState& state, const ExportProgress& progress);

}  // namespace qorven
