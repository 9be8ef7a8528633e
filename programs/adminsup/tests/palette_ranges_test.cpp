/*
 * Tests the palette helpers. BuildSurfacePalette samples a palette table into elevation bands
 * written with a given decimal separator. LoadSurfacePalette takes slope ranges written with
 * either decimal separator and returns them in full-stop form. PaletteFileText writes a table back
 * as text. The two parameterized tests run once under each process locale that the support macro
 * supplies.
 */
#include "programs/adminsup/palette_ranges.h"

#include <gtest/gtest.h>

#include "surface/support/automation_error.h"
#include "tests/support/error_number.h"
#include "tests/support/process_locale.h"

namespace qorven {
namespace {

// Each row has red equal to its own index and every other field "0", so a band's red tells which
// palette row it was sampled from.
LineTable PaletteOf(int lines) {
  LineTable palette;
  for (int i = 0; i < lines; ++i) palette.push_back({"0", "0", std::to_string(i), "0", "0"});
  return palette;
}

// "from-to:red" of each range.
std::vector<std::string> Bands(const std::vector<ColourRange>& ranges) {
  std::vector<std::string> bands;
  // Only from, to and red are compared: {"102", "103", "5", ...} becomes "102-103:5".
  for (const ColourRange& r : ranges) bands.push_back(r[0] + "-" + r[1] + ":" + r[2]);
  return bands;
}

TEST(BuildSurfacePalette, SamplesThePaletteIntoElevationBands) {
  using Bandlist = std::vector<std::string>;
  // Eight one-metre bands from 102 to 110. withColours pairs the first N of them with the given
  // reds, so a shorter list of reds expects fewer bands.
  const Bandlist eight{"102-103:", "103-104:", "104-105:", "105-106:", "106-107:", "107-108:", "108-109:", "109-110:"};
  const auto withColours = [&](std::initializer_list<int> reds) {
    Bandlist bands;
    auto red = reds.begin();
    for (std::size_t i = 0; i < reds.size(); ++i) bands.push_back(eight[i] + std::to_string(*red++));
    return bands;
  };
  struct Case {
    int lines;
    double interval, lowest, highest;
    Bandlist bands;
  };
  // The palette's length limits the number of bands. With 11 rows the 8 bands take rows 0 to 7,
  // and with 21 rows they take every second row. With 5 rows there are 5 bands, 1 row gives one
  // band and 0 rows none. An interval of 20 gives one band cut off at 110. lowest equal to highest
  // gives one band of no width. An interval of 0 gives one zero-width band per row.
  const Case cases[] = {
      {11, 1, 102, 110, withColours({0, 1, 2, 3, 4, 5, 6, 7})},
      {21, 1, 102, 110, withColours({0, 2, 4, 6, 8, 10, 12, 14})},
      {5, 1, 102, 110, withColours({0, 1, 2, 3, 4})},
      {1, 1, 102, 110, {"102-103:0"}},
      {0, 1, 102, 110, {}},
      {11, 20, 102, 110, {"102-110:0"}},
      {11, 1, 105, 105, {"105-105:0"}},
      {3, 0, 102, 110, {"102-102:0", "102-102:1", "102-102:2"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Bands(BuildSurfacePalette(PaletteOf(c.lines), c.interval, c.lowest, c.highest, '.')), c.bands)
        << c.lines << " lines, interval " << c.interval;
  }
  // The bounds are written with the given separator: 102.5 becomes "102,5", and 102.5 + 0.5 is
  // written "103".
  EXPECT_EQ(Bands(BuildSurfacePalette(PaletteOf(1), 0.5, 102.5, 110, ',')), Bandlist{"102,5-103:0"});
}

TEST(BuildSurfacePalette, ReadsAColourOutOfRangeAsZero) {
  // 1e999 lies beyond a double: its Overflow emptied the whole list.
  const LineTable palette{{"0", "1", "1e999", "7", "9"}, {"0", "1", "3000000000", "-1e300", "12.5"}};
  // The reds "1e999" and "3000000000" and the green "-1e300" each read as 0. The blue "12.5" is
  // written as "12".
  const auto ranges = BuildSurfacePalette(palette, 1, 100, 102, '.');
  ASSERT_EQ(ranges.size(), 2u);
  EXPECT_EQ(ranges[0], (ColourRange{"100", "101", "0", "7", "9"}));
  EXPECT_EQ(ranges[1], (ColourRange{"101", "102", "0", "0", "12"}));
}

// Slope palettes come in the user's form or in the suite's own full-stop form; the
// list and the surface palette get the values whole, written with "." as the
// colouring reads them, whatever the process locale that QApplication sets.
using PalettesUnderProcessLocale = testing_support::UnderProcessLocale<>;

TEST_P(PalettesUnderProcessLocale, TakeSlopeRangesWholeInEitherForm) {
  const LineTable usersForm{{"0", "12,5", "255", "0", "0"}, {"12,5", "90", "0", "127,5", "0"}};
  const LineTable fullStop{{"0", "12.5", "255", "0", "0"}, {"12.5", "90", "0", "127.5", "0"}};
  // "12,5" read with ',' and "12.5" both come out as "12.5", and the green 127.5 is rounded to
  // "128".
  const std::vector<ColourRange> expected{{"0", "12.5", "255", "0", "0"}, {"12.5", "90", "0", "128", "0"}};
  EXPECT_EQ(LoadSurfacePalette(usersForm, ','), expected);
  EXPECT_EQ(LoadSurfacePalette(fullStop, ','), expected);
  EXPECT_EQ(LoadSurfacePalette(fullStop, '.'), expected);

  // A field that is not a number and a row of only three fields both raise Type mismatch.
  EXPECT_EQ(test::ErrorNumberOf([] { LoadSurfacePalette({{"0", "x", "1", "2", "3"}}, '.'); }), errTypeMismatch);
  EXPECT_EQ(test::ErrorNumberOf([] { LoadSurfacePalette({{"0", "10", "1"}}, '.'); }), errTypeMismatch);
}

TEST_P(PalettesUnderProcessLocale, BuildElevationBandsInTheUsersForm) {
  // Stepping 0.25 from 806.125 gives 806.375, and the next step is cut off at the highest value,
  // 806.5. Both bands are written with ','.
  EXPECT_EQ(BuildSurfacePalette(PaletteOf(2), 0.25, 806.125, 806.5, ','),
            (std::vector<ColourRange>{{"806,125", "806,375", "0", "0", "0"}, {"806,375", "806,5", "1", "0", "0"}}));
}

QORVEN_UNDER_PROCESS_LOCALES(PalettesUnderProcessLocale);

TEST(PaletteFileText, JoinsFieldsWithBlanksAndEndsLinesWithCrLf) {
  // Fields are joined by single blanks, and every line, the last included, ends with CR LF.
  EXPECT_EQ(PaletteFileText({{"0", "10", "1", "2", "3"}, {"10", "20", "4", "5", "6"}}),
            "0 10 1 2 3\r\n10 20 4 5 6\r\n");
  // An empty table gives empty text.
  EXPECT_EQ(PaletteFileText({}), "");
}

}  // namespace
}  // namespace qorven
