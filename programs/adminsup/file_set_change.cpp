#include "programs/adminsup/file_set_change.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "surface/support/automation_error.h"

namespace qorven {

FileSetChange::~FileSetChange() { Undo(); }

void FileSetChange::SetAside(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) return;
  // The waiting file's name is a temporary file's, which every atomic write in the
  // folder clears once it is old and unlocked: the file is locked before it moves and
  // stays locked while it waits.
  const int lock = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (lock >= 0) ::flock(lock, LOCK_EX | LOCK_NB);
  // The temporary name is reserved first, so that the rename cannot land on another
  // process's file.
  std::string temporary = path + ".tmp-XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd >= 0) ::close(fd);
  if (fd < 0 || std::rename(path.c_str(), temporary.c_str()) != 0) {
    if (fd >= 0) std::remove(temporary.c_str());
    if (lock >= 0) ::close(lock);
    Raise(errPathFileAccess);
  }
  setAside_.push_back({path, temporary, lock});
}

void FileSetChange::Write(const std::string& path, const std::function<void(const std::string&)>& write) {
  SetAside(path);
  write(path);
  written_.push_back(path);
}

void FileSetChange::Commit() {
  if (done_) return;
  done_ = true;
  for (const WaitingFile& waiting : setAside_) {
    std::remove(waiting.temporary.c_str());
    if (waiting.lock >= 0) ::close(waiting.lock);
  }
}

void FileSetChange::Undo() {
  if (done_) return;
  done_ = true;
  for (auto path = written_.rbegin(); path != written_.rend(); ++path) std::remove(path->c_str());
  for (auto waiting = setAside_.rbegin(); waiting != setAside_.rend(); ++waiting) {
    std::rename(waiting->temporary.c_str(), waiting->path.c_str());
    if (waiting->lock >= 0) ::close(waiting->lock);
  }
}

}  // namespace qorven
