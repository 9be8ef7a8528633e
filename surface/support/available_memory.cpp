#include "surface/support/available_memory.h"

#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <limits>
#include <optional>
#include <string>

namespace qorven {

namespace {

constexpr std::int64_t kUnknown = std::numeric_limits<std::int64_t>::max();

// The number that starts a text, leading blanks skipped.
std::optional<std::int64_t> leadingNumber(const std::string& text) {
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
  if (error != std::errc() || end == text.data() + start) return std::nullopt;
  return value;
}

// The bytes of a "Name:   1234 kB" line of a /proc file.
std::optional<std::int64_t> kilobyteLine(const char* file, const std::string& name) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (line.compare(0, name.size() + 1, name + ":") != 0) continue;
    const std::optional<std::int64_t> kilobytes = leadingNumber(line.substr(name.size() + 1));
    if (kilobytes) return *kilobytes * 1024;
  }
  return std::nullopt;
}

// The first number of a one-line file ("max" and the like give nothing).
std::optional<std::int64_t> numberIn(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  return leadingNumber(line);
}

// What a process limit leaves, with `used` of it taken.
std::int64_t leftOfLimit(int resource, std::optional<std::int64_t> used) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || !used) return kUnknown;
  const auto most = static_cast<std::int64_t>(std::min<rlim_t>(limit.rlim_cur, kUnknown));
  return std::max<std::int64_t>(0, most - *used);
}

// What the memory.max of the process's control group (cgroup v2) and of the groups
// above it leave.
std::int64_t leftOfControlGroups() {
  std::ifstream in("/proc/self/cgroup");
  std::string path;
  for (std::string line; std::getline(in, line);) {
    if (line.compare(0, 3, "0::") == 0) path = line.substr(3);
  }
  const std::string root = "/sys/fs/cgroup";
  std::int64_t least = kUnknown;
  for (std::string group = root + path; group.size() >= root.size(); group.erase(group.rfind('/'))) {
    const std::optional<std::int64_t> most = numberIn(group + "/memory.max");
    const std::optional<std::int64_t> current = numberIn(group + "/memory.current");
    if (most && current) least = std::min(least, std::max<std::int64_t>(0, *most - *current));
    if (group.size() == root.size()) break;
  }
  return least;
}

}  // namespace

std::int64_t AvailableMemory() {
  return std::min({kilobyteLine("/proc/meminfo", "MemAvailable").value_or(kUnknown),
                   leftOfLimit(RLIMIT_AS, kilobyteLine("/proc/self/status", "VmSize")),
                   leftOfLimit(RLIMIT_DATA, kilobyteLine("/proc/self/status", "VmData")), leftOfControlGroups()});
}

}  // namespace qorven
