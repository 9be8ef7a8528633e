#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

namespace qorven::test {

// Runs `work` in a child process whose address space (RLIMIT_AS) may grow by at most
// `headroom` bytes beyond what it maps when it starts, or whose data (RLIMIT_DATA) may,
// and returns the number `work` returns there, or -1 when the child ended otherwise.
// The limit is counted from what the child maps, so that it holds as well under
// AddressSanitizer, whose reserved shadow memory counts in both.
inline int ExitCodeUnderMemoryLimit(int resource, std::uint64_t headroom, const std::function<int()>& work) {
  const pid_t child = fork();
  if (child == 0) {
    std::ifstream status("/proc/self/status");
    const std::string field = resource == RLIMIT_AS ? "VmSize:" : "VmData:";
    std::uint64_t mapped = 0;
    for (std::string line; std::getline(status, line);) {
      if (line.rfind(field, 0) == 0) mapped = std::strtoull(line.c_str() + field.size(), nullptr, 10) * 1024;
    }
    const rlimit limit{mapped + headroom, mapped + headroom};
    if (mapped == 0 || setrlimit(resource, &limit) != 0) _exit(99);
    _exit(work());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace qorven::test
