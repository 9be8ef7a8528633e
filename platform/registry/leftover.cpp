/*
 * Finds the leftovers of writes killed half way and removes them without taking a file a live
 * writer holds.
 */
#include "platform/registry/leftover.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <ctime>

#include "platform/registry/temporary_name.h"

namespace qorven {

bool UnchangedForAMinute(const struct stat& info) {
  constexpr time_t kLeftoverAge = 60;
  return std::time(nullptr) - info.st_mtime >= kLeftoverAge;
}

void ForEachLeftover(const std::string& folder, int openFlags,
                     const std::function<void(int folderFd, const char* name, int fd, const struct stat& info)>& take) {
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) return;
  const int folderFd = dirfd(listing);
  while (const dirent* entry = readdir(listing)) {
    if (!IsTemporaryName(entry->d_name)) continue;
    const int fd = openat(folderFd, entry->d_name, openFlags | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info {};
    // The entry must be old before the non-blocking lock is tried. A writer's lock makes flock
    // fail, and the entry is skipped. Close below releases the lock after take.
    if (fstat(fd, &info) == 0 && UnchangedForAMinute(info) && flock(fd, LOCK_EX | LOCK_NB) == 0) {
      take(folderFd, entry->d_name, fd, info);
    }
    close(fd);
  }
  closedir(listing);
}

bool RemoveIfStill(int folderFd, const char* name, const struct stat& checked, int flags) {
  // The system removes by name only: the name is looked at last, just before it goes.
  struct stat named {};
  if (fstatat(folderFd, name, &named, AT_SYMLINK_NOFOLLOW) != 0) return false;
  // A matching device and inode show the name still leads to the checked entry. If it was replaced
  // since, it stays.
  if (named.st_dev != checked.st_dev || named.st_ino != checked.st_ino) return false;
  return unlinkat(folderFd, name, flags) == 0;
}

}  // namespace qorven
