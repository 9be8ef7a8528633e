/*
 * Builds the updater's report of left-out paths. The log path is derived from the registry store's
 * path. The log is rewritten whole through an atomic replace. The balloon text is assembled to fit
 * kBalloonLength characters, counted as UTF-8 code points.
 */
#include "programs/update/left_out_report.h"

#include <algorithm>

#include "platform/registry/atomic_file.h"
#include "platform/registry/printable_text.h"
#include "platform/registry/registry_store.h"
#include "programs/update/cls_sys_tray.h"

namespace qorven {

namespace {

// The characters of a well-formed UTF-8 text, as the balloon counts them.
std::size_t characters(const std::string& text) {
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "ñ", two bytes, counts
  // once.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::string UpdateLogPath() {
  const std::string store = RegistryFilePath();
  const std::size_t slash = store.rfind('/');
  // When the store's path has no slash, the log gets the bare relative name "qvn_update.log".
  return (slash == std::string::npos ? std::string() : store.substr(0, slash + 1)) + "qvn_update.log";
}

int WriteUpdateLog(const std::string& path, const std::vector<std::string>& lines) {
  return ReplaceFileAtomically(path, [&](std::ostream& out) {
    for (const std::string& line : lines) out << PrintableText(line) << '\n';
  });
}

std::string LeftOutBalloon(const std::string& outcome, const std::string& notBroughtOver,
                           const std::vector<std::string>& paths, const std::string& listIn,
                           const std::string& listPath) {
  const std::string head =
      (outcome.empty() ? "" : outcome + " ") + notBroughtOver + " (" + std::to_string(paths.size()) + "): ";
  const std::string tail = listPath.empty() ? "" : "; " + listIn + " " + PrintableText(listPath);
  constexpr const char* kMore = "\u2026";
  std::vector<std::string> sorted = paths;
  std::sort(sorted.begin(), sorted.end());
  std::string names;
  std::size_t shown = 0;
  for (const std::string& path : sorted) {
    const std::string name = (shown == 0 ? "" : ", ") + PrintableText(path);
    // Room is kept for the mark of the names that would not fit after this one.
    const std::string more = shown + 1 == paths.size() ? "" : std::string(", ") + kMore;
    // Each name is tried against the whole text, with the closing mark and tail included. The
    // first name that overflows ends the loop, so later, shorter names are not tried.
    if (characters(head + names + name + more + tail) > static_cast<std::size_t>(kBalloonLength)) break;
    names += name;
    ++shown;
  }
  // With none shown the list is just "…". For example, three paths of which two fit give "a, b,
  // …".
  if (shown < paths.size()) names += (shown == 0 ? "" : ", ") + std::string(kMore);
  return head + names + tail;
}

}  // namespace qorven
