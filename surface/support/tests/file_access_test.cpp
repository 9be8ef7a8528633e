#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "surface/support/automation_error.h"
#include "surface/support/file_access.h"

namespace qorven {
namespace {

namespace fs = std::filesystem;

class FileAccess : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("qorven-file-access-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path folder_;
};

TEST_F(FileAccess, FailedWriteLeavesOldFileAndNoLeftovers) {
  const fs::path target = folder_ / "surface.dsp";
  WriteFileAtomically(target.string(), [](std::ostream& out) { out << "old"; });
  EXPECT_THROW(WriteFileAtomically(target.string(),
                                   [](std::ostream& out) {
                                     out << "half";
                                     Raise(errOverflow);
                                   }),
               AutomationError);
  EXPECT_EQ(read(target), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
  WriteFileAtomically(target.string(), [](std::ostream& out) { out << "new"; });
  EXPECT_EQ(read(target), "new");
}

// The files in folder whose names begin with prefix.
std::vector<fs::path> FilesStartingWith(const fs::path& folder, const std::string& prefix) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
  }
  return found;
}

// Sets the file's modification time (not a link's target's) seconds back.
void Age(const fs::path& path, int seconds) {
  const timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) - seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST_F(FileAccess, WhatKilledWritesLeftGoesWithTheNextWriteInTheFolder) {
  const pid_t writer = fork();
  if (writer == 0) {
    WriteFileAtomically((folder_ / "killed.dsp").string(), [](std::ostream& out) {
      out << "half" << std::flush;
      raise(SIGKILL);
    });
    _exit(0);
  }
  int status = 0;
  waitpid(writer, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  const std::vector<fs::path> killed = FilesStartingWith(folder_, "killed.dsp.tmp-");
  ASSERT_EQ(killed.size(), 1u);
  Age(killed[0], 120);

  // Not leftovers: a fresh one, other names, a folder and a link of the pattern.
  std::ofstream(folder_ / "fresh.dsp.tmp-Ab12Cd") << "fresh";
  std::ofstream(folder_ / "notes.tmp-1") << "notes";
  std::ofstream(folder_ / "target.txt") << "target";
  fs::create_directory(folder_ / "folder.tmp-ABCDEF");
  fs::create_symlink(folder_ / "target.txt", folder_ / "link.dsp.tmp-abcdef");
  for (const char* old : {"notes.tmp-1", "target.txt", "folder.tmp-ABCDEF", "link.dsp.tmp-abcdef"}) {
    Age(folder_ / old, 120);
  }

  WriteFileAtomically((folder_ / "live.dsp").string(), [&](std::ostream& out) {
    // A write that lasts: its own temporary file, old as it may be, stays.
    const std::vector<fs::path> live = FilesStartingWith(folder_, "live.dsp.tmp-");
    ASSERT_EQ(live.size(), 1u);
    Age(live[0], 120);
    WriteFileAtomically((folder_ / "other.dsp").string(), [](std::ostream& other) { other << "other"; });
    EXPECT_TRUE(fs::exists(live[0]));
    out << "live";
  });
  EXPECT_EQ(read(folder_ / "live.dsp"), "live");
  EXPECT_FALSE(fs::exists(killed[0]));
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_)) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"fresh.dsp.tmp-Ab12Cd", "notes.tmp-1", "target.txt", "folder.tmp-ABCDEF",
                                          "link.dsp.tmp-abcdef", "live.dsp", "other.dsp"}));
}

TEST_F(FileAccess, BackslashesAreSeparators) {
  fs::create_directories(folder_ / "sub");
  const std::string windowsStyle = folder_.string() + "\\sub\\a.txt";
  WriteFileAtomically(windowsStyle, [](std::ostream& out) { out << "x"; });
  EXPECT_EQ(read(folder_ / "sub" / "a.txt"), "x");
  EXPECT_EQ(OpenForReading(windowsStyle).get(), 'x');
}

TEST_F(FileAccess, ReadingNeverCreates) {
  const fs::path missing = folder_ / "missing.dsp";
  try {
    OpenForReading(missing.string());
    FAIL();
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.Number(), errFileNotFound);
  }
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_THROW(OpenForReading(folder_.string()), AutomationError);
  EXPECT_THROW(WriteFileAtomically((folder_ / "no" / "such" / "x").string(), [](std::ostream&) {}), AutomationError);
}

}  // namespace
}  // namespace qorven
