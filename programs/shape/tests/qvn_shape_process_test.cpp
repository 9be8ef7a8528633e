// Runs the built qvn_shape as the CAD host does: a process with its command line,
// headless (its message box goes to standard error), under a Spanish locale.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry/message_texts.h"
#include "platform/registry/registry_data.h"
#include "platform/registry/tests/scoped_registry.h"
#include "tests/support/file_times.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

namespace qorven {
namespace {

using testing_support::AgeFile;
using testing_support::ProgramRun;
using testing_support::RunProgram;
using testing_support::ScopedRegistry;
using testing_support::TempFolder;

const std::string kSquare = "A,B,C\r\n0,0,LINEA\r\n10,0,LINEA\r\n10,10,LINEA\r\n";

// Text n of qvn_shape in a language's texts as the installation writes them.
std::string InstalledText(const std::string& language, int n) {
  std::ifstream in(std::string(QORVEN_TEXTS_DIR) + "/" + language + ".reg", std::ios::binary);
  const RegistryParse texts = ParseRegistryText(std::string(std::istreambuf_iterator<char>(in), {}));
  char name[16];
  std::snprintf(name, sizeof name, "m6%05d", n);
  const RegistryValue* text = texts.data.Find("SOFTWARE\\TALMERA\\QORVEN\\Language\\qvn_shape", name);
  return text == nullptr ? "<missing>" : std::get<std::string>(*text);
}

class QvnShape : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("LC_ALL")) savedLocale_ = old;
    ::setenv("LC_ALL", "es_ES.UTF-8", 1);
  }
  void TearDown() override {
    if (savedLocale_) {
      ::setenv("LC_ALL", savedLocale_->c_str(), 1);
    } else {
      ::unsetenv("LC_ALL");
    }
  }

  // Starts qvn_shape with the two paths quoted in one argument, as the host's
  // command line gives them.
  ProgramRun Run(const std::string& input, const std::string& output) const {
    return RunProgram(QVN_SHAPE_PATH, {"\"" + input + "\" \"" + output + "\""},
                      (registry_.Folder() / "stderr.txt").string());
  }

  // The message box as it reaches standard error (after what Qt may say first).
  static std::string Failure(const std::string& reason) {
    return "CR-SIRGAS_CRTM05: Error en la exportación.\n\n" + reason + "\n";
  }

  // Every entry below the folder, by its path from it: a file's bytes, "<folder>".
  std::map<std::string, std::string> Contents() const {
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_.Path())) {
      const std::string name = std::filesystem::relative(entry.path(), folder_.Path()).string();
      std::ifstream in(entry.path(), std::ios::binary);
      contents[name] = entry.is_directory() ? "<folder>" : std::string(std::istreambuf_iterator<char>(in), {});
    }
    return contents;
  }

  ScopedRegistry registry_;
  TempFolder folder_;

 private:
  std::optional<std::string> savedLocale_;
};

// The archive took the input's name, then the input's removal took the archive:
// exit 0, the folder opened, and nothing left.
TEST_F(QvnShape, AnInputNamedLikeTheArchiveIsRefusedAndKept) {
  ASSERT_EQ(InstallMessageTexts(RegistryStore(), QORVEN_TEXTS_DIR, "es"), RegistrySuccess);
  const std::string input = folder_.Write("out.zip", kSquare);
  const ProgramRun run = Run(input, folder_.File("out.shp"));
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_THAT(run.standardError, testing::EndsWith(Failure(InstalledText("es", 6) + " " + input)));
  EXPECT_EQ(Contents(), (std::map<std::string, std::string>{{"out.zip", kSquare}}));
}

// A failed export removed an earlier out.shp and out.prj and the folder out.dbf,
// none of which it wrote.
TEST_F(QvnShape, FilesOfTheSetsNamesThatWereThereStayAsTheyWere) {
  folder_.Write("out.shp", "earlier shapes");
  folder_.Write("out.prj", "earlier projection");
  std::filesystem::create_directory(folder_.File("out.dbf"));
  const std::string input = folder_.Write("outline.txt", kSquare);
  const ProgramRun run = Run(input, folder_.File("out.shp"));
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  std::map<std::string, std::string> contents = Contents();
  EXPECT_EQ(contents.erase("out.zip"), 1u);
  EXPECT_EQ(contents, (std::map<std::string, std::string>{
                          {"out.shp", "earlier shapes"}, {"out.prj", "earlier projection"}, {"out.dbf", "<folder>"}}));
}

// With the archive's name taken by a folder, the staged set was renamed over an
// earlier out.shp, out.shx, out.dbf and out.prj that were someone else's. It goes
// under the first base whose four names are free (out-2.dbf is taken too), and the
// message says where.
TEST_F(QvnShape, AFailedArchiveKeepsTheSetUnderNamesThatReplaceNothing) {
  ASSERT_EQ(InstallMessageTexts(RegistryStore(), QORVEN_TEXTS_DIR, "es"), RegistrySuccess);
  std::filesystem::create_directory(folder_.File("out.zip"));
  std::map<std::string, std::string> earlier = {{"out.shp", "earlier shapes"}, {"out.shx", "earlier index"},
                                                {"out.dbf", "earlier table"},  {"out.prj", "earlier projection"},
                                                {"out-2.dbf", "another table"}};
  for (const auto& [name, bytes] : earlier) folder_.Write(name, bytes);
  const std::string input = folder_.Write("outline.txt", kSquare);
  const ProgramRun run = Run(input, folder_.File("out.shp"));
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_THAT(run.standardError,
              testing::EndsWith(Failure(InstalledText("es", 10) + " " + folder_.File("out.zip") + "\n" +
                                        InstalledText("es", 12) + " " + folder_.File("out-3.shp"))));
  std::map<std::string, std::string> contents = Contents();
  for (const char* kept : {"out-3.shp", "out-3.shx", "out-3.dbf", "out-3.prj"}) {
    EXPECT_EQ(contents.erase(kept), 1u) << kept;
  }
  earlier.insert({{"out.zip", "<folder>"}, {"outline.txt", kSquare}});
  EXPECT_EQ(contents, earlier);
}

// A run killed while it wrote its set (here past the file size limit, SIGXFSZ) left
// its staging folder for good: the sweep took files only. The next run takes it;
// folders of forms like it that hold what a user may have put there stay.
TEST_F(QvnShape, TheNextRunRemovesTheFolderOfARunKilledWhileItWrote) {
  const std::string input = folder_.Write("outline.txt", kSquare);
  const std::string output = folder_.File("out.shp");
  const ProgramRun killed =
      RunProgram("/bin/sh", {"-c", "ulimit -f 1 && exec \"$0\" \"$@\"", QVN_SHAPE_PATH, input, output},
                 (registry_.Folder() / "stderr.txt").string());
  ASSERT_EQ(killed.exitStatus, 128 + SIGXFSZ) << killed.standardError;
  std::map<std::string, std::string> killedLeft = Contents();
  EXPECT_EQ(killedLeft.erase("outline.txt"), 1u);
  ASSERT_EQ(killedLeft.size(), 2u);  // the staging folder and the table it was writing
  const std::string staging = killedLeft.begin()->first;
  ASSERT_TRUE(staging.starts_with(".out.qvn~")) << staging;
  EXPECT_EQ(std::next(killedLeft.begin())->first, staging + "/out.dbf");

  const std::pair<const char*, const char*> usersFolders[] = {
      {".out.qvn~Ab12Cd", "notes.txt"},      // a file that no run writes
      {"out.qvn~Ab12Cd", "out.shp"},         // visible
      {".lote.qvn~Ab12Cd", "out.shp"},       // another base's form
      {".out.qvn~Ab12C", "out.shp"},         // five characters
      {".out.qvn-aside~Ab12Cd", "out.shp"},  // the form of a set kept for the user
  };
  for (const auto& [name, file] : usersFolders) {
    std::filesystem::create_directory(folder_.File(name));
    folder_.Write(std::string(name) + "/out.dbf", "the user's table");
    folder_.Write(std::string(name) + "/" + file, "the user's");
  }
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_.Path())) {
    ASSERT_TRUE(AgeFile(entry.path(), 120)) << entry.path();
  }
  std::map<std::string, std::string> left = Contents();

  const ProgramRun next = Run(folder_.Write("outline.txt", kSquare), folder_.File("lote.shp"));
  EXPECT_EQ(next.exitStatus, 0) << next.standardError;
  std::map<std::string, std::string> contents = Contents();
  EXPECT_EQ(contents.erase("lote.zip"), 1u);
  for (const auto& [name, bytes] : killedLeft) left.erase(name);
  left.erase("outline.txt");
  EXPECT_EQ(contents, left);
}

TEST_F(QvnShape, ShortLinesAndShortArcsAddNothing) {
  const std::string input = folder_.Write(
      "outline.txt", "A,B,C\r\n0,0,LINEA\r\n5,5\r\n10,0,LINEA\r\n10,5,ARCO,0,0\r\n10,10,LINEA\r\n");
  const ProgramRun run = Run(input, folder_.File("lote.shp"));
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  EXPECT_EQ(Contents().count("lote.zip"), 1u);
  EXPECT_EQ(Contents().count("outline.txt"), 0u);
}

// Each field was within range, the arc's points were not: the shapefile held
// infinite and NaN vertices.
TEST_F(QvnShape, AnArcWhosePointsLieBeyondTheRangeOfNumbersFails) {
  const std::string outline = "A,B,C\r\n0,0,LINEA\r\n1e308,-5,ARCO,1e308,0,1e308\r\n1e308,5,LINEA\r\n";
  const std::string input = folder_.Write("outline.txt", outline);
  const ProgramRun run = Run(input, folder_.File("lote.shp"));
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_THAT(run.standardError, testing::EndsWith(Failure("Un número excede el rango de los números: línea 3")));
  EXPECT_EQ(Contents(), (std::map<std::string, std::string>{{"outline.txt", outline}}));
}

struct StoreCase {
  std::string name;
  std::string installed;  // the language installed, or none
  std::string language;   // the language of the reason shown
};

class Reasons : public QvnShape, public testing::WithParamInterface<StoreCase> {};

// Without texts in the store the reason was empty.
TEST_P(Reasons, NameWhatFailedWhateverTheStoreHolds) {
  if (!GetParam().installed.empty()) {
    ASSERT_EQ(InstallMessageTexts(RegistryStore(), QORVEN_TEXTS_DIR, GetParam().installed), RegistrySuccess);
  }
  const std::string input = folder_.Write("outline.txt", "A,B\r\n0,0,LINEA\r\n");
  const ProgramRun run = Run(input, folder_.File("lote.shp"));
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_THAT(run.standardError, testing::EndsWith(Failure(InstalledText(GetParam().language, 5))));
}

INSTANTIATE_TEST_SUITE_P(Stores, Reasons,
                         testing::Values(StoreCase{"no_texts", "", "es"}, StoreCase{"spanish", "es", "es"},
                                         StoreCase{"english", "en", "en"}),
                         [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace qorven
