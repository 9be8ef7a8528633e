/*
 * Keeps a per-user named lock: the constructor opens the lock file in the runtime folder and takes
 * flock's exclusive lock without waiting, and closing the descriptor, in the destructor or after a
 * failed lock, lets the lock go.
 */
#include "programs/update/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace qorven {

std::string RuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string folder = runtime != nullptr && runtime[0] == '/' ? std::string(runtime) + "/qorven"
                                                                     : "/tmp/qorven-" + std::to_string(getuid());
  mkdir(folder.c_str(), 0700);
  return folder;
}

InstanceLock::InstanceLock(const std::string& name) {
  const std::string path = RuntimeFolder() + "/" + name + ".lock";
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // Only EWOULDBLOCK counts as another holder; any other flock failure leaves heldElsewhere_
  // false.
  if (fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    heldElsewhere_ = errno == EWOULDBLOCK;
    close(fd_);
    fd_ = -1;
  }
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace qorven
