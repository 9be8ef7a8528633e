#include "programs/adminsup/file_set_change.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/registry/temporary_name.h"
#include "surface/support/automation_error.h"

namespace qorven {

FileSetChange::~FileSetChange() { Undo(); }

void FileSetChange::SetAside(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) return;
  // The name is reserved first, so that the rename cannot land on another process's
  // file. It is a set-aside name, which no sweep takes: a change that is killed
  // leaves the user's file there.
  std::string temporary = SetAsideTemplate(path);
  const int fd = ::mkstemp(temporary.data());
  if (fd >= 0) ::close(fd);
  if (fd < 0 || std::rename(path.c_str(), temporary.c_str()) != 0) {
    if (fd >= 0) std::remove(temporary.c_str());
    Raise(errPathFileAccess);
  }
  setAside_.push_back({path, temporary});
}

void FileSetChange::Write(const std::string& path, const std::function<void(const std::string&)>& write) {
  SetAside(path);
  write(path);
  written_.push_back(path);
}

void FileSetChange::Commit() {
  if (done_) return;
  done_ = true;
  for (const WaitingFile& waiting : setAside_) std::remove(waiting.temporary.c_str());
}

void FileSetChange::Undo() {
  if (done_) return;
  done_ = true;
  for (auto path = written_.rbegin(); path != written_.rend(); ++path) std::remove(path->c_str());
  for (auto waiting = setAside_.rbegin(); waiting != setAside_.rend(); ++waiting) {
    std::rename(waiting->temporary.c_str(), waiting->path.c_str());
  }
}

}  // namespace qorven
