#include "platform/registry/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <vector>

namespace qorven {

namespace {

mode_t permissionsFor(const std::string& path, mode_t newFileMode) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) return info.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return newFileMode & ~mask;
}

// Flushes the file's contents to the disk before the rename makes it visible.
int syncFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int result = fsync(fd) == 0 ? 0 : errno;
  close(fd);
  return result;
}

// The errno of a failed step; EIO when the failing call left none (a stream).
int lastError() { return errno != 0 ? errno : EIO; }

}  // namespace

int ReplaceFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& write,
                          mode_t newFileMode) {
  std::vector<char> pattern(path.begin(), path.end());
  const char suffix[] = ".tmp-XXXXXX";
  pattern.insert(pattern.end(), suffix, suffix + sizeof suffix);
  const int fd = mkstemp(pattern.data());
  if (fd < 0) return errno;
  const std::string temporary(pattern.data());
  const int permitted = fchmod(fd, permissionsFor(path, newFileMode)) == 0 ? 0 : errno;
  close(fd);

  int result = permitted;
  try {
    if (result == 0) {
      errno = 0;
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      if (!out) {
        result = lastError();
      } else {
        write(out);
        errno = 0;
        out.close();
        if (out.fail()) result = lastError();
      }
    }
    if (result == 0) result = syncFile(temporary);
    if (result == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) result = errno;
  } catch (...) {
    std::remove(temporary.c_str());
    throw;
  }
  if (result != 0) std::remove(temporary.c_str());
  return result;
}

}  // namespace qorven
