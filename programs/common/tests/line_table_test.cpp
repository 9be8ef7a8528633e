/*
 * Checks the line-table helpers on files written to a fresh temporary folder. ReadLines cuts a
 * file into its non-empty lines and each line into fields at every blank. ReadWholeFile gives a
 * file's text, and FileExists accepts one visible regular file named literally. Under
 * LineEnds::Any each CR, LF or CR LF ends a line; under LineEnds::CrLfPairs only a CR LF pair
 * does. The tests touch the real file system, a symbolic link included.
 */
#include "programs/common/line_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "surface/support/automation_error.h"
#include "tests/support/error_number.h"
#include "tests/support/temp_folder.h"

namespace qorven {
namespace {

using testing_support::TempFolder;
using namespace std::string_literals;

// ---------------------------------------------------------------------------
// Cutting into lines and fields
// ---------------------------------------------------------------------------

struct LinesCase {
  std::string name;
  std::string bytes;
  LineEnds lineEnds;
  LineTable expected;
};

class CutIntoLines : public testing::TestWithParam<LinesCase> {
 protected:
  TempFolder folder_;
};

// The separator is one blank, so each blank cuts and two blanks in a row leave an empty field
// between them.
TEST_P(CutIntoLines, GivesTheNonEmptyLinesCutAtBlanks) {
  const LinesCase& c = GetParam();
  EXPECT_EQ(ReadLines(folder_.Write("f.xyz", c.bytes), " ", c.lineEnds, false), c.expected);
}

// Both line-end modes should give this table for two point lines of three fields.
const LineTable kTwoPoints = {{"1", "2", "3"}, {"4", "5", "6"}};

// The "s literal on the NUL case keeps the NUL byte inside the string, where a plain C string
// would end; the whole line holding it disappears from the table. Under CrLfPairs a lone LF stays
// inside a field and joins "3\n4" into one field.
INSTANTIATE_TEST_SUITE_P(
    Files, CutIntoLines,
    testing::Values(
        LinesCase{"lf", "1 2 3\n4 5 6\n", LineEnds::Any, kTwoPoints},
        LinesCase{"cr", "1 2 3\r4 5 6\r", LineEnds::Any, kTwoPoints},
        LinesCase{"crlf", "1 2 3\r\n4 5 6\r\n", LineEnds::Any, kTwoPoints},
        LinesCase{"no_line_end_after_the_last_line", "1 2 3\n4 5 6", LineEnds::Any, kTwoPoints},
        LinesCase{"blank_lines_anywhere", "\n\n1 2 3\n\n\n4 5 6\n\n", LineEnds::Any, kTwoPoints},
        // A stray LF in a CR LF file ends its line too: the two points stay apart.
        LinesCase{"stray_lf_in_a_crlf_file", "1 2 3\n4 5 6\r\n", LineEnds::Any, kTwoPoints},
        LinesCase{"stray_cr_in_an_lf_file", "1 2 3\r4 5 6\n", LineEnds::Any, kTwoPoints},
        LinesCase{"one_line_without_line_end", "1 2 3", LineEnds::Any, {{"1", "2", "3"}}},
        LinesCase{"line_holding_nul_is_dropped", "1 2 3\n7\0 8 9\n4 5 6\n"s, LineEnds::Any,
                  kTwoPoints},
        LinesCase{"every_blank_separates", "1  2\n 3 4\n", LineEnds::Any, {{"1", "", "2"}, {"", "3", "4"}}},
        LinesCase{"crlf_pairs_only_cuts_crlf", "1 2 3\r\n4 5 6\r\n", LineEnds::CrLfPairs, kTwoPoints},
        LinesCase{"crlf_pairs_only_keeps_lf_inside", "1 2 3\n4 5 6\r\n", LineEnds::CrLfPairs,
                  {{"1", "2", "3\n4", "5", "6"}}}),
    [](const testing::TestParamInfo<LinesCase>& p) { return p.param.name; });

// A first line of 40004 bytes must come back whole, its third field all 40000 digits, ahead of an
// ordinary second line.
TEST(ReadLines, LongFirstLineIsRead) {
  TempFolder folder;
  const std::string longLine = "1 2 " + std::string(40000, '3');
  const LineTable lines = ReadLines(folder.Write("long.xyz", longLine + "\r\n4 5 6\r\n"), " ", LineEnds::Any, false);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0][2].size(), 40000u);
}

// Failures come back as error numbers. A file with no non-empty line (empty, or only line ends) is
// an invalid procedure call. A missing file is file-not-found, and a folder given as a file is a
// path/file access error.
TEST(ReadLines, FailsWithoutAnyLine) {
  TempFolder folder;
  EXPECT_EQ(test::ErrorNumberOf([&] { ReadLines(folder.Write("empty.xyz", ""), " "); }), errInvalidProcedureCall);
  EXPECT_EQ(test::ErrorNumberOf([&] { ReadLines(folder.Write("blank.xyz", "\r\n\n\r"), " "); }), errInvalidProcedureCall);
  EXPECT_EQ(test::ErrorNumberOf([&] { ReadLines(folder.File("missing.xyz"), " "); }), errFileNotFound);
  EXPECT_EQ(test::ErrorNumberOf([&] { ReadLines(folder.Path().string(), " "); }), errPathFileAccess);
}

// The bytes are taken as Windows-1252 and come back as UTF-8, so the single byte B1 becomes the
// two bytes C2 B1. The path uses backslashes and must still reach the file.
TEST(ReadWholeFile, ConvertsWindows1252AndReadsBackslashPaths) {
  TempFolder folder;
  folder.Write("t.txt", "cota \xB1 1\r\n");
  std::string path = folder.File("t.txt");
  std::replace(path.begin(), path.end(), '/', '\\');
  EXPECT_EQ(ReadWholeFile(path), "cota \xC2\xB1 1\r\n");
}

// ---------------------------------------------------------------------------
// FileExists
// ---------------------------------------------------------------------------

TEST(FileExists, OnlyAVisibleRegularFileNamedLiterally) {
  TempFolder folder;
  folder.Write("survey.xyz", "1 2 3\n");
  folder.Write(".hidden.xyz", "1 2 3\n");
  std::filesystem::create_directory(folder.Path() / "dir.xyz");
  // A symbolic link to a regular file counts as that file.
  std::filesystem::create_symlink(folder.File("survey.xyz"), folder.File("link.xyz"));

  EXPECT_TRUE(FileExists(folder.File("survey.xyz")));
  EXPECT_TRUE(FileExists(folder.File("link.xyz")));
  std::string backslashes = folder.File("survey.xyz");
  std::replace(backslashes.begin(), backslashes.end(), '/', '\\');
  // Backslashes in the path are taken as folder separators.
  EXPECT_TRUE(FileExists(backslashes));

  EXPECT_FALSE(FileExists(folder.File("missing.xyz")));
  // A name that starts with a dot counts as hidden and is refused.
  EXPECT_FALSE(FileExists(folder.File(".hidden.xyz")));
  EXPECT_FALSE(FileExists(folder.File("dir.xyz")));
  // A name is never a pattern.
  EXPECT_FALSE(FileExists(folder.File("*.xyz")));
  // '?' is taken literally, like '*'.
  EXPECT_FALSE(FileExists(folder.File("surve?.xyz")));
  // An empty path names no file.
  EXPECT_FALSE(FileExists(""));
}

}  // namespace
}  // namespace qorven
