#include "platform/registry/leftover.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/support/temp_folder.h"

namespace qorven {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

constexpr const char* kName = ".plan.dsp.qvn~Ab12Cd";

struct SwapCase {
  std::string name;
  bool folder;                                       // the checked entry is a folder
  std::function<void(const TempFolder&)> meanwhile;  // what happens between the check and the removal
  bool removed;
};

void PrintTo(const SwapCase& c, std::ostream* out) { *out << c.name; }

class RemovalAfterACheck : public testing::TestWithParam<SwapCase> {};

// The removal took whatever the name meant when it came: a user's file renamed onto
// the name after the sweep had checked the leftover went in its place.
TEST_P(RemovalAfterACheck, TakesTheCheckedEntryOnly) {
  const TempFolder folder;
  const std::string path = folder.File(kName);
  if (GetParam().folder) {
    fs::create_directory(path);
  } else {
    folder.Write(kName, "leftover");
  }
  struct stat checked {};
  ASSERT_EQ(lstat(path.c_str(), &checked), 0);
  GetParam().meanwhile(folder);
  struct stat before {};
  ASSERT_EQ(lstat(path.c_str(), &before), 0);

  const int folderFd = open(folder.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folderFd, 0);
  EXPECT_EQ(RemoveIfStill(folderFd, kName, checked, GetParam().folder ? AT_REMOVEDIR : 0), GetParam().removed);
  close(folderFd);

  struct stat after {};
  if (GetParam().removed) {
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
  } else {
    ASSERT_EQ(lstat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
  }
}

void nothing(const TempFolder&) {}

// Renames onto the name an entry that make makes at the path it is given.
std::function<void(const TempFolder&)> replacedBy(void (*make)(const std::string& path)) {
  return [make](const TempFolder& folder) {
    const std::string other = folder.File("other");
    make(other);
    ASSERT_EQ(std::rename(other.c_str(), folder.File(kName).c_str()), 0);
  };
}

void usersFile(const std::string& path) { std::ofstream(path) << "the user's"; }
void link(const std::string& path) { fs::create_symlink("/", path); }
void usersFolder(const std::string& path) { fs::create_directory(path); }

INSTANTIATE_TEST_SUITE_P(
    Swaps, RemovalAfterACheck,
    testing::Values(SwapCase{"file_unchanged", false, nothing, true}, SwapCase{"folder_unchanged", true, nothing, true},
                    SwapCase{"file_replaced_by_a_users_file", false, replacedBy(usersFile), false},
                    SwapCase{"file_replaced_by_a_link", false, replacedBy(link), false},
                    SwapCase{"folder_replaced_by_a_users_empty_folder", true, replacedBy(usersFolder), false}),
    [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace qorven
