/*
 * Checks how the decimation file is read and written, against fixed cases. ReadLocaleNumber reads
 * numbers field by field, ChooseFieldSeparator picks the separator from a file's first line, and
 * ImportDecimationFile builds on both to count lines, skipped lines and progress. Exports are
 * checked for their exact bytes. Reading and round trips also run under each process locale
 * through UnderProcessLocale, so results must not depend on it.
 */
#include "programs/filedec/decimation_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "programs/filedec/tests/point_rows.h"
#include "surface/support/automation_error.h"
#include "surface/support/huge_text_file.h"
#include "tests/support/process_locale.h"
#include "tests/support/temp_folder.h"

namespace qorven {
namespace {

using testing_support::TempFolder;
using testing_support::Xyz;
using testing_support::XyzOf;

// An empty value means the field must read as no number at all.
struct NumberCase {
  std::string name;
  char decimalPoint;
  std::string field;
  std::optional<double> value;
};

// Shared with FieldsReadAsUnderC, so each case also runs under every process locale. The full-stop
// reading comes first: with ',' as decimal point, "1.234" reads as 1.234, while "4.100.150" fails
// it at the second '.', has its full stops dropped as grouping and reads 4100150.
const NumberCase kFieldNumbers[] = {
    NumberCase{"full_stop", '.', " -12.5 ", -12.5}, NumberCase{"grouped", '.', "1,234.5", 1234.5},
    NumberCase{"comma_locale", ',', "1.234,5", 1234.5},
    NumberCase{"comma_locale_projected", ',', "500323,833", 500323.833},
    NumberCase{"comma_locale_grouped_whole", ',', "4.100.150", 4100150},
    // What the export writes reads back the same in a comma locale.
    NumberCase{"comma_locale_full_stop", ',', "1.234", 1.234},
    NumberCase{"comma_locale_no_leading_zero", ',', "-.25", -0.25},
    NumberCase{"comma_locale_exponent", ',', "1.5E-07", 1.5e-7},
    NumberCase{"empty", '.', "", std::nullopt}, NumberCase{"letters", '.', "X", std::nullopt},
    NumberCase{"number_then_letters", ',', "12m", std::nullopt},
    NumberCase{"beyond_range", '.', "1E400", std::nullopt}};

class FieldNumbers : public testing::TestWithParam<NumberCase> {};

TEST_P(FieldNumbers, ReadAsTheUserWritesThemOrAsTheExportDoes) {
  EXPECT_EQ(ReadLocaleNumber(GetParam().field, GetParam().decimalPoint), GetParam().value) << GetParam().field;
}

INSTANTIATE_TEST_SUITE_P(Fields, FieldNumbers, testing::ValuesIn(kFieldNumbers),
                         [](const testing::TestParamInfo<NumberCase>& p) { return p.param.name; });

// Binary mode keeps each CR LF, so exports are compared byte for byte.
std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// previous is the separator of the import before, the one expected back when the first line shows
// none; decimalPoint defaults to the full stop.
struct SeparatorCase {
  std::string name;
  std::string firstLine;
  std::string previous;
  std::string separator;
  char decimalPoint = '.';
};

class FieldSeparators : public testing::TestWithParam<SeparatorCase> {};

TEST_P(FieldSeparators, FollowTheFirstLine) {
  EXPECT_EQ(ChooseFieldSeparator(GetParam().firstLine, GetParam().previous, GetParam().decimalPoint),
            GetParam().separator);
}

// The cases set the order: a comma beats a tab, a blank beats the comma before it, and a semicolon
// beats both blanks and decimal commas. In a comma locale a tab wins over the decimal commas, yet
// commas alone still separate.
INSTANTIATE_TEST_SUITE_P(
    FirstLines, FieldSeparators,
    testing::Values(SeparatorCase{"tab", "1\t2\t3", "", "\t"}, SeparatorCase{"comma_over_tab", "1,2\t3", "", ","},
                    SeparatorCase{"blank_over_comma", "1.5, 2.5, 3.5", "", " "},
                    SeparatorCase{"semicolon_over_decimal_commas", "1,5;2,5;3,5", "", ";"},
                    SeparatorCase{"semicolon_over_blank", "1.5; 2.5; 3.5", "", ";"},
                    SeparatorCase{"tab_over_decimal_commas", "1,5\t2,5\t3,5", "", "\t", ','},
                    SeparatorCase{"comma_alone_in_a_comma_locale", "1,2,3", "", ",", ','},
                    SeparatorCase{"none_at_first_import", "123", "", ""},
                    SeparatorCase{"none_keeps_the_earlier_one", "123", ",", ","}),
    [](const testing::TestParamInfo<SeparatorCase>& p) { return p.param.name; });

TEST(ImportDecimationFile, ReadsEveryLineThatHoldsThreeNumbersAndCountsTheOthers) {
  TempFolder folder;
  // CR LF and LF line ends, a fourth field, an empty line, a header, a lone CR that
  // spoils its line, a line of two fields, and a last line without its line end.
  const std::string path = folder.Write(
      "points.txt", "1,2,3\r\n4,5,6,extra\n\nX,Y,Z\r\n7,8,9\r\r\n10,11\n-.5,1E3, 2.25 ");
  std::string separator;
  std::vector<std::int64_t> progress;
  // Of the seven lines, "1,2,3", "4,5,6,extra" and the last line (-0.5, 1000, 2.25 despite its
  // blanks) are read. The empty line, the header, "7,8,9" with its stray CR, and "10,11" are
  // skipped. 3 points plus 4 skipped make the 7 lines.
  const DecimationImport imported =
      ImportDecimationFile(path, separator, '.', [&](std::int64_t lines) { progress.push_back(lines); });
  EXPECT_EQ(separator, ",");
  EXPECT_EQ(imported.lines, 7);
  EXPECT_EQ(imported.skipped, 4);
  EXPECT_THAT(XyzOf(*imported.points),
              testing::ElementsAre(Xyz(1, 2, 3), Xyz(4, 5, 6), Xyz(-0.5, 1000, 2.25)));
  // The callback gets the running count once per line, the empty and skipped lines included.
  EXPECT_EQ(progress, (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7}));
}

TEST(ImportDecimationFile, ReadsCommaDecimalsInACommaLocale) {
  TempFolder folder;
  // With ',' as decimal point, the full stop in "1.000,5" is dropped as grouping, giving 1000.5,
  // and the tab is chosen over the decimal commas.
  const std::string path = folder.Write("points.txt", "1.000,5\t2,25\t-3,75\r\n");
  std::string separator;
  const DecimationImport imported = ImportDecimationFile(path, separator, ',', nullptr);
  EXPECT_EQ(separator, "\t");
  EXPECT_THAT(XyzOf(*imported.points), testing::ElementsAre(Xyz(1000.5, 2.25, -3.75)));
}

TEST(ImportDecimationFile, AMissingFileRaisesAndKeepsTheSeparator) {
  TempFolder folder;
  std::string separator = ";";
  EXPECT_THROW(ImportDecimationFile(folder.File("none.txt"), separator, '.', nullptr), AutomationError);
  // A failed import leaves the caller's separator as it was.
  EXPECT_EQ(separator, ";");
}

TEST(WriteDecimationPoints, WritesFullStopNumbersWithTheSeparatorAndCrLf) {
  PointList points;
  points.AddVertex(0.5, -0.25, 100);
  points.AddVertex(500000.125, 4600000, 1e-20);
  std::ostringstream out;
  WriteDecimationPoints(out, points, "\t");
  // 0.5 loses its leading zero as .5, 4600000 gets no point, 1e-20 is written 1E-20, and each line
  // ends in CR LF.
  EXPECT_EQ(out.str(), ".5\t-.25\t100\r\n500000.125\t4600000\t1E-20\r\n");
}

// QApplication sets the process's C locale from the environment: the import and
// the export give the same numbers under it as under C, to the last digit.
using DecimationFileUnderProcessLocale = testing_support::UnderProcessLocale<>;

TEST_P(DecimationFileUnderProcessLocale, FieldsReadAsUnderC) {
  for (const NumberCase& c : kFieldNumbers) EXPECT_EQ(ReadLocaleNumber(c.field, c.decimalPoint), c.value) << c.field;
}

TEST_P(DecimationFileUnderProcessLocale, CommaDecimalsOfTheUsersFormExportWithFullStops) {
  TempFolder folder;
  // The comma user's form with full stops as grouping: "1.000,125" must become 1000.125 and "-0,5"
  // must become -.5, every digit kept in the full-stop export.
  const std::string input = folder.Write("survey.txt", "500323,833;1100150,849;806,037\r\n-0,5;2,25;1.000,125\r\n");
  std::string separator;
  const DecimationImport imported = ImportDecimationFile(input, separator, ',', nullptr);
  EXPECT_EQ(imported.skipped, 0);
  const std::string output = folder.File("thinned.txt");
  ASSERT_EQ(ExportDecimationFile(output, *imported.points, separator), 0);
  EXPECT_EQ(readBytes(output), "500323.833;1100150.849;806.037\r\n-.5;2.25;1000.125\r\n");
}

// Export, import and export again give the same bytes, in a full-stop locale and in
// a comma locale alike.
TEST_P(DecimationFileUnderProcessLocale, RoundTripGivesTheSameFileForEitherUser) {
  PointList points;
  points.AddVertex(1234.5, -0.125, 98.75);
  points.AddVertex(0.1, 2e-9, -1e20);
  points.AddVertex(500323.833, 4100150.849, 806.037);
  // Each separator with each decimal point: a comma locale must still read the full-stop export
  // exactly, and chosen starts empty so the separator comes only from the file.
  for (const std::string separator : {",", ";", " ", "\t"}) {
    for (const char decimalPoint : {'.', ','}) {
      TempFolder folder;
      const std::string first = folder.File("first.txt");
      const std::string second = folder.File("second.txt");
      ASSERT_EQ(ExportDecimationFile(first, points, separator), 0);
      std::string chosen;
      const DecimationImport imported = ImportDecimationFile(first, chosen, decimalPoint, nullptr);
      EXPECT_EQ(chosen, separator);
      EXPECT_EQ(XyzOf(*imported.points), XyzOf(points)) << "separator \"" << separator << "\"";
      ASSERT_EQ(ExportDecimationFile(second, *imported.points, chosen), 0);
      EXPECT_EQ(readBytes(second), readBytes(first));
    }
  }
}

QORVEN_UNDER_PROCESS_LOCALES(DecimationFileUnderProcessLocale);

// Surveyors' column-aligned files: where the blank separates, a run of blanks is
// one separator and blanks at the ends of a line separate nothing.
TEST(ImportDecimationFile, ReadsColumnAlignedFiles) {
  TempFolder folder;
  const std::string path = folder.Write("columns.txt",
                                        "  500323.833   4100150.849     806.037\r\n"
                                        "  500330.1     4100160.25       -7.5  \r\n");
  std::string separator;
  // A comma locale still reads these full-stop columns; the leading blanks and the two after -7.5
  // add no empty fields, so no line is skipped.
  const DecimationImport imported = ImportDecimationFile(path, separator, ',', nullptr);
  EXPECT_EQ(separator, " ");
  EXPECT_EQ(imported.skipped, 0);
  EXPECT_THAT(XyzOf(*imported.points),
              testing::ElementsAre(Xyz(500323.833, 4100150.849, 806.037), Xyz(500330.1, 4100160.25, -7.5)));
}

TEST(ExportDecimationFile, ReportsAFolderThatCannotBeWritten) {
  TempFolder folder;
  const std::string notAFolder = folder.Write("plain.txt", "old");
  PointList points;
  points.AddVertex(1, 2, 3);
  // Two ways to fail, a path below a plain file and a path in a folder that does not exist; each
  // gives a nonzero result.
  EXPECT_NE(ExportDecimationFile(notAFolder + "/out.txt", points, ","), 0);
  EXPECT_NE(ExportDecimationFile(folder.File("missing/out.txt"), points, ","), 0);
  // The failed export leaves the plain file as it was.
  EXPECT_EQ(readBytes(notAFolder), "old");
}

}  // namespace
}  // namespace qorven
