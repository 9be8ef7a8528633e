/*
 * Tests WriteFileAtomically, OpenForReading and FreeSpaceFor in a folder made per process under
 * the system's temporary directory. The write tests check that a failed write leaves the old file
 * and no other entry in the folder, whether the writer callback or the system made it fail. Other
 * tests check that backslashes act as separators, that reading or writing never creates files or
 * folders, and how free space is reported.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "surface/support/automation_error.h"
#include "surface/support/file_access.h"
#include "tests/support/file_size_limit.h"

namespace qorven {
namespace {

namespace fs = std::filesystem;

class FileAccess : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps tests running in separate processes from sharing a folder.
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
  // Only surface.dsp may remain; anything left over by the failed write would count as a second
  // entry.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
  WriteFileAtomically(target.string(), [](std::ostream& out) { out << "new"; });
  EXPECT_EQ(read(target), "new");
}

// A write that fails past a full disk (here the file size limit) was told as a bare
// Path/File access error, as a read-only folder is; it names the system's reason.
TEST_F(FileAccess, AFailedWriteNamesTheSystemsReasonAndLeavesTheOldFile) {
  const fs::path target = folder_ / "surface.tin";
  WriteFileAtomically(target.string(), [](std::ostream& out) { out << "old"; });
  try {
    // The limit lives only inside the try block, so it is gone before the catch handler and the
    // reads below; 10000 bytes exceed its 4096.
    const testing_support::FileSizeLimit limit(4096);
    WriteFileAtomically(target.string(), [](std::ostream& out) { out << std::string(10000, 'x'); });
    FAIL() << "written past the limit";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.Number(), errPathFileAccess);
    // EFBIG is the error a write gets beyond the file size limit, and strerror gives its system
    // text.
    EXPECT_EQ(e.Description(), std::string("Path/File access error: ") + std::strerror(EFBIG));
  }
  EXPECT_EQ(read(target), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

TEST_F(FileAccess, BackslashesAreSeparators) {
  fs::create_directories(folder_ / "sub");
  // A native folder path continued with backslashes checks that both separators are accepted in
  // one path.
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
  // A folder exists but cannot be read as a file, and a write into folders that do not exist must
  // fail rather than create them.
  EXPECT_THROW(OpenForReading(folder_.string()), AutomationError);
  EXPECT_THROW(WriteFileAtomically((folder_ / "no" / "such" / "x").string(), [](std::ostream&) {}), AutomationError);
}

// The free space of the disk a file would be written to, as std::filesystem::space
// tells it for the folder; nothing for a folder that does not exist.
TEST_F(FileAccess, FreeSpaceIsThatOfTheFilesFolder) {
  const std::optional<std::int64_t> free = FreeSpaceFor(folder_.string() + "\\grid.txt");
  ASSERT_TRUE(free);
  const auto available = static_cast<std::int64_t>(fs::space(folder_).available);
  // The two readings are taken at different moments, so free space may move by up to 64 MB between
  // them.
  EXPECT_NEAR(static_cast<double>(*free), static_cast<double>(available), 64e6);
  EXPECT_EQ(FreeSpaceFor((folder_ / "no" / "grid.txt").string()), std::nullopt);
}

}  // namespace
}  // namespace qorven
