#include "programs/adminsup/file_set_change.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "surface/support/automation_error.h"

namespace qorven {

FileSetChange::~FileSetChange() { Undo(); }

void FileSetChange::SetAside(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) return;
  // The temporary name is reserved first, so that the rename cannot land on another
  // process's file.
  std::string temporary = path + ".tmp-XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) Raise(errPathFileAccess);
  ::close(fd);
  if (std::rename(path.c_str(), temporary.c_str()) != 0) {
    std::remove(temporary.c_str());
    Raise(errPathFileAccess);
  }
  setAside_.emplace_back(path, temporary);
}

void FileSetChange::Write(const std::string& path, const std::function<void(const std::string&)>& write) {
  SetAside(path);
  write(path);
  written_.push_back(path);
}

void FileSetChange::Commit() {
  if (done_) return;
  done_ = true;
  for (const auto& [path, temporary] : setAside_) std::remove(temporary.c_str());
}

void FileSetChange::Undo() {
  if (done_) return;
  done_ = true;
  for (auto path = written_.rbegin(); path != written_.rend(); ++path) std::remove(path->c_str());
  for (auto entry = setAside_.rbegin(); entry != setAside_.rend(); ++entry) {
    std::rename(entry->second.c_str(), entry->first.c_str());
  }
}

}  // namespace qorven
