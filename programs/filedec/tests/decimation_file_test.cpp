#include "programs/filedec/decimation_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "programs/common/tests/temp_folder.h"
#include "programs/filedec/tests/point_rows.h"
#include "surface/support/automation_error.h"
#include "surface/support/huge_text_file.h"

namespace qorven {
namespace {

using testing_support::TempFolder;
using testing_support::Xyz;
using testing_support::XyzOf;

const NumberFormat fullStop{'.', ","};
const NumberFormat decimalComma{',', "."};

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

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
  const DecimationImport imported =
      ImportDecimationFile(path, separator, fullStop, [&](std::int64_t lines) { progress.push_back(lines); });
  EXPECT_EQ(separator, ",");
  EXPECT_EQ(imported.lines, 7);
  EXPECT_EQ(imported.skipped, 4);
  EXPECT_THAT(XyzOf(*imported.points),
              testing::ElementsAre(Xyz(1, 2, 3), Xyz(4, 5, 6), Xyz(-0.5, 1000, 2.25)));
  EXPECT_EQ(progress, (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7}));
}

TEST(ImportDecimationFile, ReadsCommaDecimalsInACommaLocale) {
  TempFolder folder;
  const std::string path = folder.Write("points.txt", "1.000,5\t2,25\t-3,75\r\n");
  std::string separator;
  const DecimationImport imported = ImportDecimationFile(path, separator, decimalComma, nullptr);
  EXPECT_EQ(separator, "\t");
  EXPECT_THAT(XyzOf(*imported.points), testing::ElementsAre(Xyz(1000.5, 2.25, -3.75)));
}

TEST(ImportDecimationFile, AMissingFileRaisesAndKeepsTheSeparator) {
  TempFolder folder;
  std::string separator = ";";
  EXPECT_THROW(ImportDecimationFile(folder.File("none.txt"), separator, fullStop, nullptr), AutomationError);
  EXPECT_EQ(separator, ";");
}

TEST(WriteDecimationPoints, WritesFullStopNumbersWithTheSeparatorAndCrLf) {
  PointList points;
  points.AddVertex(0.5, -0.25, 100);
  points.AddVertex(500000.125, 4600000, 1e-20);
  std::ostringstream out;
  WriteDecimationPoints(out, points, "\t");
  EXPECT_EQ(out.str(), ".5\t-.25\t100\r\n500000.125\t4600000\t1E-20\r\n");
}

// Export, import and export again give the same bytes, in a full-stop locale and in
// a comma locale alike.
TEST(DecimationFileRoundTrip, GivesTheSameFileInBothLocales) {
  PointList points;
  points.AddVertex(1234.5, -0.125, 98.75);
  points.AddVertex(0.1, 2e-9, -1e20);
  for (const std::string separator : {",", ";", " ", "\t"}) {
    for (const NumberFormat& format : {fullStop, decimalComma}) {
      TempFolder folder;
      const std::string first = folder.File("first.txt");
      const std::string second = folder.File("second.txt");
      ASSERT_EQ(ExportDecimationFile(first, points, separator), 0);
      std::string chosen;
      const DecimationImport imported = ImportDecimationFile(first, chosen, format, nullptr);
      EXPECT_EQ(chosen, separator);
      EXPECT_EQ(XyzOf(*imported.points), XyzOf(points)) << "separator \"" << separator << "\"";
      ASSERT_EQ(ExportDecimationFile(second, *imported.points, chosen), 0);
      EXPECT_EQ(readBytes(second), readBytes(first));
    }
  }
}

TEST(ExportDecimationFile, ReportsAFolderThatCannotBeWritten) {
  TempFolder folder;
  const std::string notAFolder = folder.Write("plain.txt", "old");
  PointList points;
  points.AddVertex(1, 2, 3);
  EXPECT_NE(ExportDecimationFile(notAFolder + "/out.txt", points, ","), 0);
  EXPECT_NE(ExportDecimationFile(folder.File("missing/out.txt"), points, ","), 0);
  EXPECT_EQ(readBytes(notAFolder), "old");
}

}  // namespace
}  // namespace qorven
