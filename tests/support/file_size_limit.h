#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstdint>

namespace qorven::testing_support {

// Limits the size of the files this process writes to `bytes` while it lives, as a
// disk that fills up does: a write past it fails with EFBIG ("File too large"), the
// signal that would end the process (SIGXFSZ) ignored. Both are set back at the end.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::int64_t bytes) {
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*savedHandler_)(int) = nullptr;
};

}  // namespace qorven::testing_support
