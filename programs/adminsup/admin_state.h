#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "programs/common/message_list.h"
#include "surface/tin/triangle_mesh.h"

namespace qorven {

// The program-wide state of the surface manager: one instance for the whole
// process, created by Main and handed to every window, which reads and writes it.
struct AdminState {
  // The loaded surfaces, in load order; new ones are appended. The explorer's rows
  // mirror it one to one.
  std::vector<std::shared_ptr<TriangleMesh>> Surfaces;
  // The surface that the save-as copy, the rename and the operations act on; none
  // before the first load.
  std::shared_ptr<TriangleMesh> CurrentSurface;
  // Field 2 of the command line, as written there (with or without a final
  // separator).
  std::string SurfacesFolder;
  // Field 1 of the command line; only shown.
  std::string ProjectName;
  std::string LanguageCode;
  // The program folder's "Qorven_<language code>.chm".
  std::string HelpFile;
  // The 100 user-interface texts.
  MessageList Texts;
  // The names that ListFolderFiles listed last.
  std::vector<std::string> FolderFiles;

  // Text n of the message list; empty when the list has none.
  std::string Text(int n) const;

  // The path of a surface's file: the surfaces folder, the name and the extension
  // (".dsp"), joined with "/".
  std::string SurfacePath(const std::string& name, const std::string& extension) const;
};

// Texts of the message list that the surface manager adds for its refusals and
// failures.
enum RefusalText : int {
  kNotPlainNameText = 90,       // a surface name that cannot name a file
  kNameTakenText = 91,          // a rename onto another surface's files
  kNotANumberText = 92,         // an empty or non-numeric factor
  kNoSurfacesFolderText = 93,   // a command line without a folder field
  kNotFinishedText = 95,        // an operation some of whose files were not written or deleted
  kCouldNotWriteText = 96,      // before the path of a file not written
  kCouldNotDeleteText = 97,     // before the path of a file not deleted
  kNoTrianglesToSaveText = 98,  // why the binary file of a surface without triangles is not written
  kReplaceSurfaceText = 99,     // the question before an import replaces a surface of the folder
  kKeepsItsNameText = 100,      // a rename whose files could not be written
  kUnreadableText = 101,        // before the names of surface files that did not load
  kNothingDeletedText = 104,    // before the name of a surface to delete whose binary file is not in the folder
  kBeyondTheNumbersText = 105,  // a raise or scale that would take an elevation past ±1E+30
  kNoBinaryFileText = 106,      // before the name of a surface to rename whose binary file is not in the folder
};

// Fills the language code, the help-file path and the message list (texts 1 to 106
// of "Language\\qvn_adminsup") from the registry store. A language code that is
// not a plain token (letters, digits, "_", "-") counts as empty. Raises the store's
// failures other than a missing key or value.
void LoadLanguage(AdminState& state, const std::string& programFolder);

// Fills FolderFiles with the names of the folder's files of that extension
// ("rgb"), element 0 empty, as ListFiles gives them.
void ListFolderFiles(AdminState& state, const std::string& folder, const std::string& extension);

// The surface's name (its Tag) as text.
std::string SurfaceName(const TriangleMesh& surface);

// Whether two surface names name one surface: they are equal in capitals, as the
// windows that choose a surface by its name compare them.
bool SameSurfaceName(std::string_view a, std::string_view b);

}  // namespace qorven
