#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>

namespace qorven::testing_support {

// Sets the modification time of the entry itself (a link, not its target), leaving
// its access time; whether it could.
inline bool SetModifiedTime(const std::filesystem::path& path, std::time_t modified) {
  const timespec times[2] = {{0, UTIME_OMIT}, {modified, 0}};
  return utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// Sets the modification time of the entry itself seconds back from now; whether it
// could.
inline bool AgeFile(const std::filesystem::path& path, int seconds) {
  return SetModifiedTime(path, std::time(nullptr) - seconds);
}

}  // namespace qorven::testing_support
