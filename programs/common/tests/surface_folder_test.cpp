/*
 * Checks the folder helpers. MatchesWildcard compares a name with a '*' and '?' pattern without
 * regard to case. ListFiles lists the regular files a pattern matches after an empty element 0.
 * LoadSurfaceFolder hands the full path of every file of one extension to a loader. FileTitle
 * strips the folder and the last extension.
 */
#include "programs/common/surface_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace qorven {
namespace {

using testing_support::TempFolder;

TEST(MatchesWildcard, FollowsStarAndQuestionMarkWithoutRegardToCase) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  // '?' takes one character, so the two UTF-8 bytes of "ñ" count once. A byte that is not UTF-8
  // counts as one character and matches only itself, with case ignored for ASCII letters. An empty
  // pattern matches nothing.
  const Case cases[] = {
      {"terrain.dsp", "*.dsp", true},     {"TERRAIN.DSP", "*.dsp", true},
      {"site.2019.dsp", "*.dsp", true},   {"terrain.dspx", "*.dsp", false},
      {"terrain.ds", "*.dsp", false},     {".dsp", "*.dsp", true},
      {"a1.tin", "a?.tin", true},         {"a12.tin", "a?.tin", false},
      {"año.tin", "a?o.tin", true},       {"abcabd", "*abd", true},
      {"terrain.dsp", "terrain.dsp", true}, {"terrain.dsp", "", false},
      // Bytes that are not UTF-8 (a Latin-1 name) match only themselves, one "?" each.
      {"caf\xe9.DSP", "*.dsp", true},     {"caf\xe9.dsp", "caf?.dsp", true},
      {"\xe9\xe9.dsp", "\xff\xfe.dsp", false}, {"\xc1\xa1.dsp", "a.dsp", false},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

TEST(ListFiles, ListsMatchingFilesOnlyWithElementZeroEmpty) {
  TempFolder folder;
  folder.Write("b.dsp", "");
  folder.Write("A.DSP", "");
  folder.Write("c.tin", "");
  std::filesystem::create_directory(folder.Path() / "d.dsp");

  // The directory d.dsp and c.tin are left out, and A.DSP comes before b.dsp. A backslash before
  // the pattern also separates the folder. No match, or a missing folder, leaves only the empty
  // element 0.
  EXPECT_EQ(ListFiles(folder.File("*.dsp")), (FileNameList{"", "A.DSP", "b.dsp"}));
  EXPECT_EQ(ListFiles(folder.Path().string() + "\\*.tin"), (FileNameList{"", "c.tin"}));
  EXPECT_EQ(ListFiles(folder.File("*.xyz")), FileNameList{""});
  EXPECT_EQ(ListFiles(folder.File("missing/*.dsp")), FileNameList{""});
}

TEST(ListFiles, KeepsEveryNameOfALargeFolder) {
  TempFolder folder;
  for (int i = 100; i < 151; ++i) folder.Write("s" + std::to_string(i) + ".dsp", "");
  const FileNameList names = ListFiles(folder.File("*.dsp"));
  // The 51 files plus element 0 make 52, and the names run in order from s100 to s150.
  ASSERT_EQ(names.size(), 52u);
  EXPECT_EQ(names[1], "s100.dsp");
  EXPECT_EQ(names[51], "s150.dsp");
}

TEST(LoadSurfaceFolder, HandsEachFullPathToTheLoaderWhateverTheFinalSeparator) {
  TempFolder folder;
  folder.Write("north.dsp", "");
  folder.Write("south.dsp", "");
  folder.Write("south.tin", "");
  // The folder is given bare, with '/' and with '\\'. In each case WithTrailingSeparator of it,
  // joined to the file name, must give the full path.
  for (const std::string& given : {folder.Path().string(), folder.Path().string() + "/",
                                   folder.Path().string() + "\\"}) {
    std::vector<std::string> loaded;
    LoadSurfaceFolder(given, "dsp", [&](const std::string& path) { loaded.push_back(path); });
    ASSERT_EQ(loaded.size(), 2u) << given;
    EXPECT_EQ(loaded[0], WithTrailingSeparator(given) + "north.dsp");
    // Only the first path is compared exactly; the second is only checked to exist, and south.tin
    // is never handed over.
    EXPECT_TRUE(std::filesystem::exists(loaded[1])) << loaded[1];
  }
}

TEST(FileTitle, DropsFolderAndLastExtension) {
  struct Case {
    const char* path;
    const char* title;
  };
  // Only the last extension goes, so "site.2019.dsp" keeps "site.2019". A name that is only an
  // extension leaves an empty title, and a dot in a folder name is not an extension.
  const Case cases[] = {
      {"C:\\surfaces\\terrain.dsp", "terrain"}, {"/data/site.2019.dsp", "site.2019"},
      {"/data/noextension", "noextension"},     {"/data/.dsp", ""},
      {"plain.tin", "plain"},                   {"/data.v2/name", "name"},
  };
  for (const Case& c : cases) EXPECT_EQ(FileTitle(c.path), c.title) << c.path;
}

}  // namespace
}  // namespace qorven
