#include "programs/update/ftp_listing.h"

#include <algorithm>
#include <charconv>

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

}  // namespace

std::optional<std::time_t> ParseFtpTime(std::string_view text) {
  if (text.size() < 14) return std::nullopt;
  std::tm fields{};
  const auto part = [&](std::size_t at, std::size_t length) { return number<int>(text.substr(at, length)); };
  const auto year = part(0, 4), month = part(4, 2), day = part(6, 2);
  const auto hour = part(8, 2), minute = part(10, 2), second = part(12, 2);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  if (*month < 1 || *month > 12 || *day < 1 || *day > 31 || *hour > 23 || *minute > 59 || *second > 60) {
    return std::nullopt;
  }
  fields.tm_year = *year - 1900;
  fields.tm_mon = *month - 1;
  fields.tm_mday = *day;
  fields.tm_hour = *hour;
  fields.tm_min = *minute;
  fields.tm_sec = *second;
  return timegm(&fields);
}

std::vector<RemoteEntry> ParseMlsd(std::string_view text) {
  std::vector<RemoteEntry> entries;
  for (std::string_view line : lines(text)) {
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos || line.substr(0, blank).find('=') == std::string_view::npos) continue;
    RemoteEntry entry;
    entry.name = line.substr(blank + 1);
    bool parentOrSelf = false;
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
        entry.mode = number<unsigned>(value, 8);
      }
    }
    if (!parentOrSelf) entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<RemoteEntry> ParseUnixList(std::string_view text) {
  std::vector<RemoteEntry> entries;
  for (std::string_view line : lines(text)) {
    std::string_view name;
    const std::vector<std::string_view> fields = words(line, 8, name);
    if (fields.size() < 8 || fields[0].size() != 10 || name.empty()) continue;
    RemoteEntry entry;
    switch (fields[0][0]) {
      case '-': entry.type = RemoteEntry::Type::File; break;
      case 'd': entry.type = RemoteEntry::Type::Folder; break;
      case 'l': entry.type = RemoteEntry::Type::Link; break;
      default: entry.type = RemoteEntry::Type::Other; break;
    }
    if (entry.type == RemoteEntry::Type::Link) name = name.substr(0, name.find(" -> "));
    entry.name = name;
    entry.size = number<std::uint64_t>(fields[4]);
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
