#include "platform/registry/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/registry/temporary_name.h"
#include "tests/support/file_times.h"
#include "tests/support/temp_folder.h"

namespace qorven {
namespace {

namespace fs = std::filesystem;
using testing_support::AgeFile;
using testing_support::TempFolder;

// Every entry of the folder: a file's bytes, "<folder>" or "<link>".
std::map<std::string, std::string> contentsOf(const fs::path& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string& content = contents[entry.path().filename().string()];
    if (entry.is_symlink()) {
      content = "<link>";
    } else if (entry.is_directory()) {
      content = "<folder>";
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      content.assign(std::istreambuf_iterator<char>(in), {});
    }
  }
  return contents;
}

// The names in the folder that begin with prefix.
std::vector<fs::path> namesStartingWith(const fs::path& folder, const std::string& prefix) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
  }
  return found;
}

int write(const fs::path& path, const std::string& bytes) {
  return ReplaceFileAtomically(path.string(), [&](std::ostream& out) { out << bytes; });
}

// The sweep took every regular file whose name ended in ".tmp-" and six letters or
// digits for a leftover: a user's notes.tmp-backup, plan.dwg.tmp-2024v2 and
// report.tmp-final1 went with the next write in their folder. Names of that old form
// (a write's leftover of it included), files set aside and visible names that end as
// the suite's do (only the hidden form is the suite's) are a user's like any other.
TEST(ReplaceFileAtomically, AUsersFilesOfFormsLikeTheSuitesOutliveTheNextWrite) {
  const TempFolder folder;
  for (const char* name : {"notes.tmp-backup", "plan.dwg.tmp-2024v2", "report.tmp-final1", "hill.dsp.tmp-Ab12Cd",
                           ".hill.dsp.qvn-aside~Ab12Cd", "notes.qvn~Ab12Cd", "x.qvn~Ab12Cd"}) {
    folder.Write(name, std::string("the user's ") + name);
    ASSERT_TRUE(AgeFile(folder.File(name), 3600)) << name;
  }
  const std::map<std::string, std::string> before = contentsOf(folder.Path());
  ASSERT_EQ(write(folder.Path() / "hill.dsp", "surface"), 0);
  std::map<std::string, std::string> after = contentsOf(folder.Path());
  EXPECT_EQ(after["hill.dsp"], "surface");
  after.erase("hill.dsp");
  EXPECT_EQ(after, before);
}

TEST(ReplaceFileAtomically, WhatKilledWritesLeftGoesWithTheNextWriteInTheFolder) {
  const TempFolder folder;
  const pid_t writer = fork();
  if (writer == 0) {
    ReplaceFileAtomically(folder.File("killed.dsp"), [](std::ostream& out) {
      out << "half" << std::flush;
      raise(SIGKILL);
    });
    _exit(0);
  }
  int status = 0;
  waitpid(writer, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  const std::vector<fs::path> killed = namesStartingWith(folder.Path(), ".killed.dsp.qvn~");
  ASSERT_EQ(killed.size(), 1u);
  EXPECT_TRUE(IsTemporaryName(killed[0].filename().string()));
  ASSERT_TRUE(AgeFile(killed[0], 120)) << killed[0];

  // Not leftovers: a fresh one, a folder and a link of the form, other names.
  folder.Write(".fresh.dsp.qvn~Ab12Cd", "fresh");
  folder.Write("target.txt", "target");
  fs::create_directory(folder.Path() / ".folder.qvn~ABCDEF");
  fs::create_symlink(folder.Path() / "target.txt", folder.Path() / ".link.dsp.qvn~abcdef");
  for (const char* old : {"target.txt", ".folder.qvn~ABCDEF", ".link.dsp.qvn~abcdef"}) {
    ASSERT_TRUE(AgeFile(folder.Path() / old, 120)) << old;
  }

  ASSERT_EQ(ReplaceFileAtomically(folder.File("live.dsp"),
                                  [&](std::ostream& out) {
                                    // A write that lasts: its own temporary file, old as it may be, stays.
                                    const std::vector<fs::path> live =
                                        namesStartingWith(folder.Path(), ".live.dsp.qvn~");
                                    ASSERT_EQ(live.size(), 1u);
                                    ASSERT_TRUE(AgeFile(live[0], 120)) << live[0];
                                    ASSERT_EQ(write(folder.Path() / "other.dsp", "other"), 0);
                                    EXPECT_TRUE(fs::exists(live[0]));
                                    out << "live";
                                  }),
            0);
  EXPECT_EQ(contentsOf(folder.Path()), (std::map<std::string, std::string>{{".fresh.dsp.qvn~Ab12Cd", "fresh"},
                                                                           {"target.txt", "target"},
                                                                           {".folder.qvn~ABCDEF", "<folder>"},
                                                                           {".link.dsp.qvn~abcdef", "<link>"},
                                                                           {"live.dsp", "live"},
                                                                           {"other.dsp", "other"}}));
}

struct LongNameCase {
  std::string name;
  std::string target;
  std::size_t kept;  // the bytes of the target's name that the temporary name keeps
};

void PrintTo(const LongNameCase& c, std::ostream* out) { *out << c.name; }

class LongTargetNames : public testing::TestWithParam<LongNameCase> {};

// A name of 255 bytes left no room for the temporary file's own: the write failed
// with ENAMETOOLONG. The temporary name keeps as much of the name as fits, cut on a
// character boundary wherever the two-byte characters fall.
TEST_P(LongTargetNames, AreWrittenThroughATemporaryNameCutBetweenCharacters) {
  const TempFolder folder;
  const std::string& name = GetParam().target;
  ASSERT_EQ(name.size(), 255u);
  std::string temporary;
  ASSERT_EQ(ReplaceFileAtomically(folder.File(name),
                                  [&](std::ostream& out) {
                                    const std::vector<fs::path> made = namesStartingWith(folder.Path(), ".");
                                    ASSERT_EQ(made.size(), 1u);
                                    temporary = made[0].filename().string();
                                    out << "long";
                                  }),
            0);
  EXPECT_EQ(contentsOf(folder.Path()), (std::map<std::string, std::string>{{name, "long"}}));
  EXPECT_TRUE(IsTemporaryName(temporary)) << temporary;
  EXPECT_EQ(temporary.substr(0, temporary.size() - std::string(".qvn~XXXXXX").size()),
            "." + name.substr(0, GetParam().kept));
}

std::string repeated(const std::string& text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

// 243 bytes are left for the name (255 less the dot, ".qvn~" and six characters).
INSTANTIATE_TEST_SUITE_P(Names, LongTargetNames,
                         testing::Values(LongNameCase{"boundary_at_the_cut", "a" + repeated("ñ", 127), 243},
                                         LongNameCase{"character_across_the_cut", repeated("ñ", 127) + "a", 242}),
                         [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace qorven
