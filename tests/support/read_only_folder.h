#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace qorven::testing_support {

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
    if (!refuses()) setImmutable(true);
    refuses_ = refuses();
  }
  ~ReadOnlyFolder() {
    setImmutable(false);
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

  void setImmutable(bool on) {
    const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    ::close(fd);
  }

  std::filesystem::path folder_;
  bool refuses_ = false;
};

}  // namespace qorven::testing_support
