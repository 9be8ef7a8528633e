#include "programs/update/ftp_listing.h"

#include <algorithm>
#include <charconv>
#include <chrono>

#include "platform/registry/case_fold.h"
#include "programs/common/command_line.h"

namespace qorven {

namespace {

std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> result;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) result.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return result;
}

template <class Number>
std::optional<Number> number(std::string_view text, int base = 10) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

bool allDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// MLSD's unix.mode: octal, written plain ("0755") or as some servers do ("0o755").
std::optional<unsigned> octalMode(std::string_view text) {
  if (text.starts_with("0o") || text.starts_with("0O")) text.remove_prefix(2);
  const std::optional<unsigned> mode = number<unsigned>(text, 8);
  if (!mode || *mode > 07777u) return std::nullopt;
  return mode;
}

// The permission bits of a LIST line's first column ("-rwxr-x--x"; "s" and "t"
// stand for an execute bit with the set-id or sticky bit, "S" and "T" for those
// without it); nothing when a letter is out of place.
std::optional<unsigned> listedMode(std::string_view column) {
  unsigned mode = 0;
  for (int i = 0; i < 9; ++i) {
    const char c = column[1 + i];
    const unsigned bit = 0400u >> i;
    const bool set = (i % 3 == 0 && c == 'r') || (i % 3 == 1 && c == 'w') ||
                     (i % 3 == 2 && (c == 'x' || c == 's' || c == 't'));
    const bool clear = c == '-' || (i % 3 == 2 && (c == 'S' || c == 'T'));
    if (!set && !clear) return std::nullopt;
    if (set) mode |= bit;
  }
  return mode;
}

// The blank-separated words of a line, at most `count`; the rest of the line is
// left in `rest`.
std::vector<std::string_view> words(std::string_view line, std::size_t count, std::string_view& rest) {
  std::vector<std::string_view> result;
  std::size_t at = 0;
  while (result.size() < count) {
    at = line.find_first_not_of(' ', at);
    if (at == std::string_view::npos) break;
    const std::size_t end = std::min(line.find(' ', at), line.size());
    result.push_back(line.substr(at, end - at));
    at = end;
  }
  rest = at < line.size() ? line.substr(at + 1) : std::string_view();
  return result;
}

// The entry of one line of an MLSD or MLST answer, facts (none at all when the line
// begins with the blank) then a blank and the name; false for a line of another
// form. The folder's own and its parent's entries (cdir, pdir) set parentOrSelf.
bool readFacts(std::string_view line, RemoteEntry& entry, bool& parentOrSelf) {
  const std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos || (blank > 0 && line.substr(0, blank).find('=') == std::string_view::npos)) {
    return false;
  }
  entry.name = line.substr(blank + 1);
  for (const std::string& fact : SplitFields(std::string(line.substr(0, blank)), ';')) {
    const std::size_t equals = fact.find('=');
    if (equals == std::string::npos) continue;
    const std::string name = CaseFold(fact.substr(0, equals));
    const std::string_view value = std::string_view(fact).substr(equals + 1);
    if (name == "type") {
      const std::string type = CaseFold(value);
      if (type == "file") entry.type = RemoteEntry::Type::File;
      else if (type == "dir") entry.type = RemoteEntry::Type::Folder;
      else if (type == "cdir" || type == "pdir") parentOrSelf = true;
      else if (type.starts_with("os.unix=symlink") || type.starts_with("os.unix=slink")) {
        entry.type = RemoteEntry::Type::Link;
      }
    } else if (name == "size") {
      entry.size = number<std::uint64_t>(value);
    } else if (name == "modify") {
      entry.modified = ParseFtpTime(value);
    } else if (name == "unix.mode") {
      entry.mode = octalMode(value);
    } else if (name == "unique" && !value.empty()) {
      entry.unique = value;
    }
  }
  return true;
}

}  // namespace

std::optional<std::time_t> ParseFtpTime(std::string_view text) {
  const std::string_view fraction = text.substr(std::min<std::size_t>(text.size(), 14));
  if (text.size() < 14 || !allDigits(text.substr(0, 14))) return std::nullopt;
  if (!fraction.empty() && (fraction.size() < 2 || fraction[0] != '.' || !allDigits(fraction.substr(1)))) {
    return std::nullopt;
  }
  const auto part = [&](std::size_t at, std::size_t length) { return *number<int>(text.substr(at, length)); };
  using namespace std::chrono;
  const year_month_day date{year(part(0, 4)), month(static_cast<unsigned>(part(4, 2))),
                            day(static_cast<unsigned>(part(6, 2)))};
  const int hour = part(8, 2), minute = part(10, 2), second = part(12, 2);
  if (!date.ok() || hour > 23 || minute > 59 || second > 60) return std::nullopt;
  return (sys_days(date) + hours(hour) + minutes(minute) + seconds(second)).time_since_epoch().count();
}

std::vector<RemoteEntry> ParseMlsd(std::string_view text) {
  std::vector<RemoteEntry> entries;
  for (std::string_view line : lines(text)) {
    RemoteEntry entry;
    bool parentOrSelf = false;
    // Some servers give the folder's own and its parent's entries as plain folders.
    if (readFacts(line, entry, parentOrSelf) && !parentOrSelf && entry.name != "." && entry.name != "..") {
      entries.push_back(std::move(entry));
    }
  }
  return entries;
}

std::optional<std::string> ParseMlstUnique(std::string_view answer) {
  for (std::string_view line : lines(answer)) {
    RemoteEntry entry;
    bool parentOrSelf = false;
    if (line.starts_with(' ') && readFacts(line.substr(1), entry, parentOrSelf)) return entry.unique;
  }
  return std::nullopt;
}

std::vector<RemoteEntry> ParseUnixList(std::string_view text) {
  std::vector<RemoteEntry> entries;
  for (std::string_view line : lines(text)) {
    std::string_view name;
    const std::vector<std::string_view> fields = words(line, 8, name);
    // The permissions column may end in a mark of an access list ("+", "@", ".").
    if (fields.size() < 8 || name.empty() || fields[0].size() < 10 || fields[0].size() > 11 ||
        (fields[0].size() == 11 && std::string_view("+@.").find(fields[0][10]) == std::string_view::npos)) {
      continue;
    }
    RemoteEntry entry;
    switch (fields[0][0]) {
      case '-': entry.type = RemoteEntry::Type::File; break;
      case 'd': entry.type = RemoteEntry::Type::Folder; break;
      case 'l': entry.type = RemoteEntry::Type::Link; break;
      default: entry.type = RemoteEntry::Type::Other; break;
    }
    if (entry.type == RemoteEntry::Type::Link) name = name.substr(0, name.find(" -> "));
    if (name == "." || name == "..") continue;
    entry.name = name;
    entry.size = number<std::uint64_t>(fields[4]);
    entry.mode = listedMode(fields[0]);
    entries.push_back(std::move(entry));
  }
  return entries;
}

bool IsSafeRemoteName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || u < 0x20 || u == 0x7F;
  });
}

}  // namespace qorven
