#pragma once

#include <cstdint>

namespace qorven {

// The bytes of memory that new work of this process can still take: the least of
// what the system has available (MemAvailable of /proc/meminfo), what the process's
// address-space and data limits leave of themselves (RLIMIT_AS less VmSize,
// RLIMIT_DATA less VmData) and what the memory.max of its control group and of the
// groups above it leave (less their memory.current). A figure the system does not
// give takes no part; without any, the largest 64-bit count. Read anew at each call.
std::int64_t AvailableMemory();

}  // namespace qorven
