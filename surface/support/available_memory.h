#pragma once

#include <cstdint>
#include <filesystem>

namespace qorven {

// The memory, in bytes, that this process can still take: the least of what the system
// has available (MemAvailable of /proc/meminfo), what the process's address-space and
// data limits leave beyond what it already maps (RLIMIT_AS less VmSize, RLIMIT_DATA less
// VmData), and what its memory control groups leave (each group's limit less its usage,
// from its own group up to the root; version 1 or 2). What cannot be read bounds
// nothing: UINT64_MAX when none can.
std::uint64_t AvailableMemoryBytes();

// The same, with the files of /proc and /sys/fs/cgroup read under `root` in place of
// "/" (root/proc/meminfo, root/sys/fs/cgroup/...): a test points it at a folder of
// such files. The process's limits are its own.
std::uint64_t AvailableMemoryBytes(const std::filesystem::path& root);

}  // namespace qorven
