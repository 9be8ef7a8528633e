#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace qorven::testing_support {

// The peak of a process's resident memory since it was last reset, in bytes; -1
// when it cannot be read.
inline std::int64_t PeakResidentBytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
  }
  return -1;
}

// Sets the peak of the process's resident memory to what it holds now.
inline void ResetPeakResident(pid_t pid) {
  std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5";
}

// Runs `start`, which starts a process whose resident memory a test measures, with
// the address sanitizer of that process holding back little of the memory it frees:
// what it holds back would count as the process's own. Returns what `start` returns.
template <class Start>
auto StartedWithLittleQuarantine(Start start) {
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const std::string outerOptions = sanitizer != nullptr ? sanitizer : "";
  setenv("ASAN_OPTIONS", (outerOptions + ":quarantine_size_mb=4").c_str(), 1);
  auto started = start();
  setenv("ASAN_OPTIONS", outerOptions.c_str(), 1);
  return started;
}

}  // namespace qorven::testing_support
