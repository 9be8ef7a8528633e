#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace qorven::testing_support {

// Sets or clears the immutable attribute of a file or folder, where the file system
// and the process's capabilities allow; nothing otherwise.
inline void SetImmutable(const std::filesystem::path& path, bool on) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return;
  int flags = 0;
  if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
  }
  ::close(fd);
}

// Makes a folder refuse new, renamed and deleted entries while it lives, as a
// read-only folder does: its write permission goes, and where that does not stop
// the process (root writes all the same) the folder is also made immutable, when
// the file system and the process's capabilities allow. Refuses() tells whether the
// folder really refuses; a test that needs it skips with kCannotRefuse otherwise.
// The folder is writable again at the end.
class ReadOnlyFolder {
 public:
  static constexpr const char* kCannotRefuse =
      "this process can write in a folder without write permission and cannot make it immutable";

  explicit ReadOnlyFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
    ::chmod(folder_.c_str(), 0555);
    if (!refuses()) SetImmutable(folder_, true);
    refuses_ = refuses();
  }
  ~ReadOnlyFolder() {
    SetImmutable(folder_, false);
    ::chmod(folder_.c_str(), 0700);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  bool Refuses() const { return refuses_; }

 private:
  // Whether a new file cannot be made in the folder.
  bool refuses() const {
    const std::string probe = (folder_ / ".probe").string();
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return true;
    ::close(fd);
    ::unlink(probe.c_str());
    return false;
  }

  std::filesystem::path folder_;
  bool refuses_ = false;
};

// Makes one file refuse to be replaced, renamed or deleted while it lives, while
// the rest of its folder takes changes: the file is made immutable, when the file
// system and the process's capabilities allow. Refuses() tells whether it is; a
// test that needs it skips with kCannotRefuse otherwise.
class UnchangeableFile {
 public:
  static constexpr const char* kCannotRefuse = "this process cannot make a file immutable";

  explicit UnchangeableFile(std::filesystem::path file) : file_(std::move(file)) {
    SetImmutable(file_, true);
    const std::filesystem::path moved = file_.string() + ".probe";
    refuses_ = ::rename(file_.c_str(), moved.c_str()) != 0;
    if (!refuses_) ::rename(moved.c_str(), file_.c_str());
  }
  ~UnchangeableFile() { SetImmutable(file_, false); }
  UnchangeableFile(const UnchangeableFile&) = delete;
  UnchangeableFile& operator=(const UnchangeableFile&) = delete;

  bool Refuses() const { return refuses_; }

 private:
  std::filesystem::path file_;
  bool refuses_ = false;
};

}  // namespace qorven::testing_support
