/*
 * Lists the regular files of one folder whose names match a wildcard without regard to case,
 * comparing names as case-folded code points. It also builds paths and titles from folder and file
 * names. LoadSurfaceFolder chains WithTrailingSeparator, ListFiles and the caller's loader,
 * passing over the empty element 0 of the list.
 */
#include "programs/common/surface_folder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/registry/case_fold.h"
#include "platform/registry/utf.h"
#include "surface/support/automation_error.h"
#include "surface/support/file_access.h"

namespace qorven {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The characters of the text; each byte that is not part of well-formed UTF-8
// becomes a value past the last code point of its own, so that it matches only
// itself (or "?", as one character of a name in a one-byte encoding).
std::u32string CodePoints(std::string_view text) {
  constexpr char32_t kPastUnicode = 0x110000;
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    bool wellFormed = false;
    const char32_t c = DecodeUtf8(text, i, &wellFormed);
    if (wellFormed) {
      out.push_back(c);
      continue;
    }
    // DecodeUtf8 has moved i past the malformed run, and each of its bytes is kept apart. A stray
    // byte 0xC3 becomes 0x1100C3, which no decoded code point equals.
    for (const char byte : text.substr(start, i - start)) {
      out.push_back(kPastUnicode + static_cast<unsigned char>(byte));
    }
  }
  return out;
}

}  // namespace

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
  const std::u32string text = CodePoints(CaseFold(name));
  const std::u32string glob = CodePoints(CaseFold(pattern));
  // Greedy matching with one backtrack point: the last "*" seen.
  std::size_t t = 0, g = 0, starGlob = std::u32string::npos, starText = 0;
  while (t < text.size()) {
    if (g < glob.size() && (glob[g] == U'?' || glob[g] == text[t])) {
      ++t;
      ++g;
    } else if (g < glob.size() && glob[g] == U'*') {
      starGlob = g++;
      starText = t;
    } else if (starGlob != std::u32string::npos) {
      g = starGlob + 1;
      t = ++starText;
    } else {
      return false;
    }
  }
  while (g < glob.size() && glob[g] == U'*') ++g;
  return g == glob.size();
}

FileNameList ListFiles(std::string_view pattern, int /*attributes*/) {
  namespace fs = std::filesystem;
  const auto cut = std::find_if(pattern.rbegin(), pattern.rend(), IsSeparator);
  const std::string_view folder = pattern.substr(0, pattern.rend() - cut);
  const std::string_view namePattern = pattern.substr(folder.size());

  // Element 0 is the empty first entry of FileNameList, so the sort and the callers start at 1.
  FileNameList names(1);
  const fs::path folderPath = folder.empty() ? fs::path(".") : fs::path(NormalizePath(std::string(folder)));
  std::error_code error;
  // A path that is not a directory, or whose kind cannot be checked, gives the list with element 0
  // alone.
  if (!fs::is_directory(folderPath, error)) return names;
  fs::directory_iterator entry(folderPath, error);
  if (error) Raise(errPathFileAccess);
  for (; entry != fs::directory_iterator(); entry.increment(error)) {
    std::error_code kindError;
    if (!entry->is_regular_file(kindError)) continue;
    std::string name = entry->path().filename().string();
    if (MatchesWildcard(name, namePattern)) names.push_back(std::move(name));
  }
  if (error) Raise(errPathFileAccess);
  std::sort(names.begin() + 1, names.end(), [](const std::string& a, const std::string& b) {
    const std::string foldedA = CaseFold(a), foldedB = CaseFold(b);
    // Names that are equal once case-folded fall back to byte order, which keeps the order total.
    return foldedA != foldedB ? foldedA < foldedB : a < b;
  });
  return names;
}

std::string WithTrailingSeparator(std::string_view folder) {
  std::string out = NormalizePath(std::string(folder));
  if (out.empty() || out.back() != '/') out += '/';
  return out;
}

void LoadSurfaceFolder(std::string_view folder, std::string_view extension,
                       const std::function<void(const std::string& path)>& loader) {
  const std::string prefix = WithTrailingSeparator(folder);
  const FileNameList names = ListFiles(prefix + "*." + std::string(extension));
  for (std::size_t j = 1; j < names.size(); ++j) loader(prefix + names[j]);
}

std::string FileTitle(std::string_view path) {
  const auto cut = std::find_if(path.rbegin(), path.rend(), IsSeparator);
  const std::string_view name = path.substr(path.rend() - cut);
  // Only the last dot counts: "a/b.c.d" gives "b.c", and a name with no dot comes back whole.
  const std::size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

}  // namespace qorven
