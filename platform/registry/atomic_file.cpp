#include "platform/registry/atomic_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>

#include "platform/registry/temporary_file.h"

namespace qorven {

namespace {

mode_t permissionsFor(const std::string& path, mode_t newFileMode) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) return info.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return newFileMode & ~mask;
}

// The errno of a failed step; EIO when the failing call left none (a stream).
int lastError() { return errno != 0 ? errno : EIO; }

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

int ReplaceFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& write,
                          mode_t newFileMode) {
  std::string temporary;
  // Its lock holds until the file is renamed or removed: closing fd releases it.
  const int fd = CreateTemporaryFile(path, &temporary);
  if (fd < 0) return errno;
  const int permitted = fchmod(fd, permissionsFor(path, newFileMode)) == 0 ? 0 : errno;

  int result = permitted;
  try {
    if (result == 0) {
      errno = 0;
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      if (!out) {
        result = lastError();
      } else {
        errno = 0;
        write(out);
        // A write that failed on the way (a full disk) keeps its errno: the stream
        // writes nothing more, and closing it would leave none.
        if (out.fail()) {
          result = lastError();
        } else {
          errno = 0;
          out.close();
          if (out.fail()) result = lastError();
        }
      }
    }
    // Flushes what the stream wrote to the disk before the rename makes it visible.
    if (result == 0 && fsync(fd) != 0) result = errno;
    if (result == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) result = errno;
  } catch (...) {
    std::remove(temporary.c_str());
    close(fd);
    throw;
  }
  if (result != 0) std::remove(temporary.c_str());
  close(fd);
  if (result == 0) RemoveTemporaryLeftovers(folderOf(path));
  return result;
}

}  // namespace qorven
