#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace qorven::fuzz {

// A folder of a fuzz target's own for the files it writes for each input: in memory
// where the system offers it (/dev/shm), else in the temporary folder; removed with
// everything in it when the target ends. Hold it in a function-local static.
class ScratchFolder {
 public:
  ScratchFolder() {
    const std::filesystem::path parent =
        access("/dev/shm", W_OK) == 0 ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    std::string pattern = (parent / "qorven-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) abort();
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

  // Writes the bytes as the file `name` of the folder, replacing it; returns its path.
  std::string Write(const std::string& name, const void* data, std::size_t size) const {
    const std::string path = File(name);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) abort();
    return path;
  }
  std::string Write(const std::string& name, const std::string& bytes) const {
    return Write(name, bytes.data(), bytes.size());
  }

 private:
  std::string path_;
};

}  // namespace qorven::fuzz
