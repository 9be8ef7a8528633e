/*
 * Makes a writer's temporary file with mkostemp and locks it at once, and sweeps a folder of
 * unlocked leftovers; the exclusive flock is what tells a live write from a killed one.
 */
#include "platform/registry/temporary_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/registry/leftover.h"
#include "platform/registry/temporary_name.h"

namespace qorven {

int CreateTemporaryFile(const std::string& target, std::string* path) {
  std::string name = TemporaryTemplate(target);
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  flock(fd, LOCK_EX);
  *path = std::move(name);
  return fd;
}

void RemoveTemporaryLeftovers(const std::string& folder) {
  ForEachLeftover(folder, O_RDONLY | O_NOFOLLOW | O_NONBLOCK,
                  [](int folderFd, const char* name, int /*fd*/, const struct stat& info) {
                    // Links and folders of the temporary form are skipped here.
                    if (S_ISREG(info.st_mode)) RemoveIfStill(folderFd, name, info, 0);
                  });
}

}  // namespace qorven
