#include "platform/registry/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "platform/registry/temporary_name.h"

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

// A writer holds a lock on its temporary file from just after creating it until it
// is renamed or removed, so that another process can tell a live write from the
// leftover of one that was killed. A leftover is removed once it has not changed
// for this long, so that the moment before the lock is taken is covered too.
constexpr time_t kLeftoverAge = 60;

// Removes the temporary files of writes that never ended from the folder: regular
// files of the suite's temporary form, unchanged for kLeftoverAge, on which no
// writer holds its lock.
void removeLeftovers(const std::string& folder) {
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) return;
  const int folderFd = dirfd(listing);
  while (const dirent* entry = readdir(listing)) {
    if (!IsTemporaryName(entry->d_name)) continue;
    const int fd = openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {}, named {};
    const bool leftover = fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
                          std::time(nullptr) - opened.st_mtime >= kLeftoverAge && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                          fstatat(folderFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                          named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
    if (leftover) unlinkat(folderFd, entry->d_name, 0);
    close(fd);
  }
  closedir(listing);
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

int ReplaceFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& write,
                          mode_t newFileMode) {
  std::string temporary = TemporaryTemplate(path);
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return errno;
  // Held until the file is renamed or removed; closing fd releases it.
  flock(fd, LOCK_EX);
  const int permitted = fchmod(fd, permissionsFor(path, newFileMode)) == 0 ? 0 : errno;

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
  if (result == 0) removeLeftovers(folderOf(path));
  return result;
}

}  // namespace qorven
