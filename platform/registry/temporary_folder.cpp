#include "platform/registry/temporary_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry/leftover.h"
#include "platform/registry/temporary_name.h"

namespace qorven {

namespace {

struct CheckedEntry {
  std::string name;
  struct stat info;
};

// The entries of the folder open at fd, when every one is a regular file that its
// writer makes and that has not changed for a minute; none otherwise.
std::optional<std::vector<CheckedEntry>> leftoverFiles(int fd, std::string_view folderName,
                                                       const WrittenEntry& isWritten) {
  // The listing takes a descriptor of its own, which closedir closes.
  const int listingFd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  DIR* listing = listingFd < 0 ? nullptr : fdopendir(listingFd);
  if (listing == nullptr) {
    if (listingFd >= 0) close(listingFd);
    return std::nullopt;
  }
  std::optional<std::vector<CheckedEntry>> files(std::in_place);
  while (const dirent* entry = readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    CheckedEntry file{std::string(name), {}};
    const bool written = isWritten(folderName, name) &&
                         fstatat(fd, entry->d_name, &file.info, AT_SYMLINK_NOFOLLOW) == 0 &&
                         S_ISREG(file.info.st_mode) && UnchangedForAMinute(file.info);
    if (!written) {
      files.reset();
      break;
    }
    files->push_back(std::move(file));
  }
  closedir(listing);
  return files;
}

}  // namespace

int CreateTemporaryFolder(const std::string& target, std::string* path) {
  std::string name = TemporaryTemplate(target);
  if (mkdtemp(name.data()) == nullptr) return -1;
  const int fd = open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    rmdir(name.c_str());
    errno = error;
    return -1;
  }
  flock(fd, LOCK_EX);
  *path = std::move(name);
  return fd;
}

void RemoveTemporaryFolderLeftovers(const std::string& folder, const WrittenEntry& isWritten) {
  // Opened, not followed: what is checked and emptied is this folder, whatever its
  // name comes to mean meanwhile.
  ForEachLeftover(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW,
                  [&](int folderFd, const char* name, int fd, const struct stat& info) {
                    const std::optional<std::vector<CheckedEntry>> files = leftoverFiles(fd, name, isWritten);
                    if (!files) return;
                    for (const CheckedEntry& file : *files) RemoveIfStill(fd, file.name.c_str(), file.info, 0);
                    // A folder that is not empty now (a file came, or one could not go) stays.
                    RemoveIfStill(folderFd, name, info, AT_REMOVEDIR);
                  });
}

}  // namespace qorven
