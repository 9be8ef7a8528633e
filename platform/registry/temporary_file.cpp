#include "platform/registry/temporary_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "platform/registry/temporary_name.h"

namespace qorven {

namespace {

// A leftover is removed once it has not changed for this long, so that the moment
// between a file's creation and its writer's lock is covered too.
constexpr time_t kLeftoverAge = 60;

}  // namespace

int CreateTemporaryFile(const std::string& target, std::string* path) {
  std::string name = TemporaryTemplate(target);
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  flock(fd, LOCK_EX);
  *path = std::move(name);
  return fd;
}

void RemoveTemporaryLeftovers(const std::string& folder) {
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) return;
  const int folderFd = dirfd(listing);
  while (const dirent* entry = readdir(listing)) {
    if (!IsTemporaryName(entry->d_name)) continue;
    const int fd = openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    // The name must still be the file that was checked when it goes.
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

}  // namespace qorven
