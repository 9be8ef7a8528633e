#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

namespace qorven::testing_support {

// Lowers a memory limit of this process, RLIMIT_AS or RLIMIT_DATA, to what the process
// uses of it now (VmSize or VmData) plus `headroom` bytes while it lives, and sets the
// limit back at the end: the memory available to new work is then about the headroom
// (AvailableMemoryBytes), whatever the machine has. Counted from what the process maps,
// the limit holds as well under AddressSanitizer, whose reserved shadow memory counts in
// both. Keep it around one call that should be refused before it allocates: other work
// of the test may need more.
class MemoryLimit {
 public:
  MemoryLimit(int resource, std::int64_t headroom) : resource_(resource) {
    getrlimit(resource_, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = static_cast<rlim_t>(used(resource == RLIMIT_AS ? "VmSize:" : "VmData:") + headroom);
    setrlimit(resource_, &lowered);
  }
  ~MemoryLimit() { setrlimit(resource_, &saved_); }
  MemoryLimit(const MemoryLimit&) = delete;
  MemoryLimit& operator=(const MemoryLimit&) = delete;

 private:
  // The bytes of a "Name:   1234 kB" line of /proc/self/status.
  static std::int64_t used(const std::string& name) {
    std::ifstream status("/proc/self/status");
    for (std::string key; status >> key;) {
      std::int64_t kilobytes = 0;
      if (key == name && status >> kilobytes) return kilobytes * 1024;
    }
    return 0;
  }

  int resource_;
  rlimit saved_{};
};

// Runs `work` in a child process under a MemoryLimit of `headroom` bytes and returns the
// number `work` returns there, or -1 when the child ended otherwise: for work that may
// really run out of memory, which the test process must not.
inline int ExitCodeUnderMemoryLimit(int resource, std::int64_t headroom, const std::function<int()>& work) {
  const pid_t child = fork();
  if (child == 0) {
    const MemoryLimit limit(resource, headroom);
    _exit(work());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace qorven::testing_support
