/*
 * Implements AdminState's message lookup and surface file paths, plus helpers that load the
 * language settings, list a folder's files of one extension and compare surface names without
 * regard to case.
 */
#include "programs/adminsup/admin_state.h"

#include <algorithm>

#include "platform/registry/case_fold.h"
#include "programs/common/surface_folder.h"
#include "surface/support/file_access.h"
#include "surface/support/registry_reader.h"

namespace qorven {

// Any n below 1 or above Count(), such as 0, gives an empty string instead of reaching into the
// list.
std::string AdminState::Text(int n) const { return n >= 1 && n <= Texts.Count() ? Texts.Text(n) : std::string(); }

std::string AdminState::SurfacePath(const std::string& name, const std::string& extension) const {
  std::string folder = NormalizePath(SurfacesFolder);
  // Adds "/" only to a non-empty folder without one: "surf" with "a" and ".dsp" gives
  // "surf/a.dsp"; an empty folder gives just "a.dsp".
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + name + extension;
}

void LoadLanguage(AdminState& state, const std::string& programFolder) {
  std::string code = ReadRegString("QORVEN", "Language", "Current", "");
  const bool plain = std::all_of(code.begin(), code.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
  if (!plain) code.clear();
  state.LanguageCode = code;
  state.HelpFile = programFolder + "/Qorven_" + code + ".chm";
  state.Texts = LoadMessageList("qvn_adminsup", 1, 106);
}

void ListFolderFiles(AdminState& state, const std::string& folder, const std::string& extension) {
  state.FolderFiles = ListFiles(WithTrailingSeparator(folder) + "*." + extension, 0);
}

std::string SurfaceName(const TriangleMesh& surface) { return surface.Tag.ToText(); }

bool SameSurfaceName(std::string_view a, std::string_view b) { return InCapitals(a) == InCapitals(b); }

}  // namespace qorven
