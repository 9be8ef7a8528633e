#include "platform/registry/temporary_folder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tests/support/file_times.h"
#include "tests/support/temp_folder.h"

namespace qorven {
namespace {

namespace fs = std::filesystem;
using testing_support::AgeFile;
using testing_support::TempFolder;

// Every entry below the folder, by its path relative to it.
std::set<std::string> entriesBelow(const fs::path& folder) {
  std::set<std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    entries.insert(fs::relative(entry.path(), folder).string());
  }
  return entries;
}

// Ages the entry and, for a folder, everything in it by two minutes.
void ageAll(const fs::path& path) {
  if (fs::is_directory(fs::symlink_status(path))) {
    for (const auto& entry : fs::directory_iterator(path)) ageAll(entry.path());
  }
  ASSERT_TRUE(AgeFile(path, 120)) << path;
}

// The test's writer makes files named part-*.
bool isPart(std::string_view /*folderName*/, std::string_view entry) { return entry.starts_with("part-"); }

// A staging folder of a killed writer stayed for good: the sweep took files only.
TEST(RemoveTemporaryFolderLeftovers, TakesAKilledWritersFolderWithItsFilesAndNothingElse) {
  const TempFolder folder;
  const pid_t writer = fork();
  if (writer == 0) {
    std::string made;
    if (CreateTemporaryFolder(folder.File("killed"), &made) >= 0) {
      std::ofstream(fs::path(made) / "part-1") << "half" << std::flush;
      raise(SIGKILL);
    }
    _exit(1);
  }
  int status = 0;
  waitpid(writer, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  // A live writer's folder, old as it may be, and folders that are no writer's leftover.
  std::string live;
  const int liveFd = CreateTemporaryFolder(folder.File("live"), &live);
  ASSERT_GE(liveFd, 0);
  const auto withAPart = [&](const std::string& name) {
    fs::create_directory(folder.Path() / name);
    folder.Write(name + "/part-1", "the user's");
    return folder.Path() / name;
  };
  withAPart(fs::path(live).filename().string());
  folder.Write(withAPart(".foreign.qvn~Ab12Cd").filename().string() + "/notes.txt", "the user's");
  fs::create_directory(withAPart(".nested.qvn~Ab12Cd") / "part-2");
  fs::create_symlink("/", withAPart(".link.qvn~Ab12Cd") / "part-2");
  withAPart("visible.qvn~Ab12Cd");
  withAPart(".short.qvn~Ab12C");
  fs::create_symlink(withAPart("target"), folder.Path() / ".pointer.qvn~Ab12Cd");
  const fs::path fresh = withAPart(".fresh.qvn~Ab12Cd");
  for (const auto& entry : fs::directory_iterator(folder.Path())) ageAll(entry.path());
  // A file written a moment ago: its writer may have made the folder a moment before.
  folder.Write(".fresh.qvn~Ab12Cd/part-2", "");
  ASSERT_TRUE(AgeFile(fresh, 120));

  std::set<std::string> expected;
  for (const std::string& entry : entriesBelow(folder.Path())) {
    if (!entry.starts_with(".killed.qvn~")) expected.insert(entry);
  }
  ASSERT_EQ(entriesBelow(folder.Path()).size(), expected.size() + 2);  // the killed folder and its file

  RemoveTemporaryFolderLeftovers(folder.Path().string(), isPart);
  EXPECT_EQ(entriesBelow(folder.Path()), expected);
  close(liveFd);
}

}  // namespace
}  // namespace qorven
