/*
 * Gives the running gtest test its own registry file. The constructor must run inside a test,
 * since it names a temp folder after the suite, the test and the process id. It also sets
 * $QORVEN_REGISTRY to the file there and keeps any earlier value. The destructor restores or
 * unsets the variable and removes the folder.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace qorven::testing_support {

// A folder of the running test's own, removed at the end, whose "registry.reg" is
// the store: $QORVEN_REGISTRY points at it while the object lives.
class ScopedRegistry {
 public:
  ScopedRegistry() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // Parameterized test names contain '/', which would otherwise split the folder name into
    // nested paths.
    std::replace(name.begin(), name.end(), '/', '_');
    folder_ = std::filesystem::temp_directory_path() / ("qorven-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    if (const char* old = std::getenv("QORVEN_REGISTRY")) saved_ = old;
    ::setenv("QORVEN_REGISTRY", Path().c_str(), 1);
  }
  ~ScopedRegistry() {
    if (saved_) {
      ::setenv("QORVEN_REGISTRY", saved_->c_str(), 1);
    } else {
      ::unsetenv("QORVEN_REGISTRY");
    }
    std::filesystem::remove_all(folder_);
  }
  // A copy would restore the variable and remove the folder a second time.
  ScopedRegistry(const ScopedRegistry&) = delete;
  ScopedRegistry& operator=(const ScopedRegistry&) = delete;

  const std::filesystem::path& Folder() const { return folder_; }
  std::string Path() const { return (folder_ / "registry.reg").string(); }

  void WriteFile(const std::string& text) const { std::ofstream(Path(), std::ios::binary) << text; }
  std::string ReadFile() const {
    std::ifstream in(Path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::filesystem::path folder_;
  std::optional<std::string> saved_;
};

}  // namespace qorven::testing_support
