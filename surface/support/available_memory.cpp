#include "surface/support/available_memory.h"

#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace qorven {

namespace {

constexpr std::uint64_t unbounded = std::numeric_limits<std::uint64_t>::max();

// The whole number at the start of `text`, after any blanks: nothing for a text such as
// "max" or one that is empty.
std::optional<std::uint64_t> leadingNumber(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
  if (error != std::errc()) return std::nullopt;
  return value;
}

std::optional<std::uint64_t> numberInFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  return leadingNumber(line);
}

// The number after `key` on the first line of a file that starts with it: the field
// "MemAvailable:" of /proc/meminfo, "active_file " of a group's memory.stat.
std::optional<std::uint64_t> fieldOf(const std::filesystem::path& path, std::string_view key) {
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(key)) return leadingNumber(std::string_view(line).substr(key.size()));
  }
  return std::nullopt;
}

std::optional<std::uint64_t> kilobyteField(const std::filesystem::path& path, std::string_view key) {
  const std::optional<std::uint64_t> kilobytes = fieldOf(path, key);
  if (!kilobytes || *kilobytes > unbounded / 1024) return std::nullopt;
  return *kilobytes * 1024;
}

std::uint64_t leftOf(std::uint64_t limit, std::uint64_t used) { return limit > used ? limit - used : 0; }

// What a limit of the process leaves beyond what it holds already (the field `held` of
// /proc/self/status).
std::uint64_t limitLeaves(const std::filesystem::path& root, int resource, std::string_view held) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return unbounded;
  return leftOf(limit.rlim_cur, kilobyteField(root / "proc/self/status", held).value_or(0));
}

// What the memory control groups of the process leave, from /proc/self/cgroup: its
// group's lines are "0::/path" (version 2, under /sys/fs/cgroup) or "4:memory:/path"
// (version 1, under /sys/fs/cgroup/memory). A group leaves its limit less its usage, not
// counting the file pages in it, which the system takes back when memory runs short; a
// group without a limit ("max") bounds nothing.
std::uint64_t controlGroupsLeave(const std::filesystem::path& root) {
  std::uint64_t least = unbounded;
  std::ifstream in(root / "proc/self/cgroup");
  for (std::string line; std::getline(in, line);) {
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string controllers = "," + line.substr(first + 1, second - first - 1) + ",";
    const bool unified = controllers == ",,";
    if (!unified && controllers.find(",memory,") == std::string::npos) continue;
    const std::string groups = (root / (unified ? "sys/fs/cgroup" : "sys/fs/cgroup/memory")).string();
    const char* limitFile = unified ? "/memory.max" : "/memory.limit_in_bytes";
    const char* usageFile = unified ? "/memory.current" : "/memory.usage_in_bytes";
    const char* inactiveFile = unified ? "inactive_file " : "total_inactive_file ";
    const char* activeFile = unified ? "active_file " : "total_active_file ";
    // The group's path ("/" for the root) leads up through the groups above it.
    std::string group = line.substr(second + 1);
    if (group == "/") group.clear();
    for (;;) {
      const std::string folder = groups + group;
      const std::optional<std::uint64_t> limit = numberInFile(folder + limitFile);
      const std::optional<std::uint64_t> usage = numberInFile(folder + usageFile);
      if (limit && usage) {
        const std::string stat = folder + "/memory.stat";
        const std::uint64_t filePages =
            fieldOf(stat, inactiveFile).value_or(0) + fieldOf(stat, activeFile).value_or(0);
        least = std::min(least, leftOf(*limit, leftOf(*usage, filePages)));
      }
      const std::size_t parent = group.rfind('/');
      if (parent == std::string::npos) break;
      group.erase(parent);
    }
  }
  return least;
}

}  // namespace

std::uint64_t AvailableMemoryBytes() { return AvailableMemoryBytes("/"); }

std::uint64_t AvailableMemoryBytes(const std::filesystem::path& root) {
  return std::min({kilobyteField(root / "proc/meminfo", "MemAvailable:").value_or(unbounded),
                   limitLeaves(root, RLIMIT_AS, "VmSize:"), limitLeaves(root, RLIMIT_DATA, "VmData:"),
                   controlGroupsLeave(root)});
}

}  // namespace qorven
