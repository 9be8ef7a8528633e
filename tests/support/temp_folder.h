#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace qorven::testing_support {

// A fresh folder of the test's own, removed with everything in it at the end.
class TempFolder {
 public:
  // A fresh folder in the temporary folder ($TMPDIR, else /tmp).
  TempFolder() : TempFolder(std::filesystem::temp_directory_path(), "") {}

  // The folder `name` inside a fresh folder, so that its parent is the test's own
  // too: a test that checks that nothing is written beside the folder reads no
  // other test's leftovers.
  static TempFolder Nested(const std::string& name) { return TempFolder(std::filesystem::temp_directory_path(), name); }

  // A fresh folder in /tmp whatever TMPDIR says, for sockets: a Unix socket's path
  // must fit in the 108 bytes of its address.
  static TempFolder ForSockets() { return TempFolder("/tmp", ""); }

  // A fresh folder in memory (/dev/shm) where the system offers it, else in the
  // temporary folder: for fuzz targets, which write files for every input.
  static TempFolder InMemory() {
    return TempFolder(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::filesystem::temp_directory_path(), "");
  }

  ~TempFolder() { std::filesystem::remove_all(root_); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

  // Writes the bytes as they are and returns the file's path.
  std::string Write(const std::string& name, std::string_view bytes) const {
    std::ofstream(File(name), std::ios::binary) << bytes;
    return File(name);
  }

 private:
  TempFolder(const std::filesystem::path& parent, const std::string& name) {
    std::string pattern = (parent / "qorven-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
    path_ = root_;
    if (!name.empty()) {
      path_ /= name;
      std::filesystem::create_directory(path_);
    }
  }

  std::filesystem::path root_;
  std::filesystem::path path_;
};

// The bytes of the file; none when it cannot be read.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace qorven::testing_support
