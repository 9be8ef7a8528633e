/*
 * Tests the suite's number texts: the default text of a double under "." and ",", the full-stop
 * text, fixed formats, and reading the user's form and the full-stop form. Tables of cases feed
 * parameterized suites, and ExpectTexts and ExpectUsersForms check every case in one call. The
 * test under process locales reuses those tables and helpers, so each expectation must also hold
 * under a comma locale. A refused text is checked by its automation error number, Type mismatch or
 * Overflow, rather than just by a throw.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include <limits>

#include "surface/support/automation_error.h"
#include "surface/support/number_text.h"
#include "surface/support/variant.h"
#include "tests/support/error_number.h"
#include "tests/support/process_locale.h"

namespace qorven {
namespace {

// One value with its expected default text under ".", under ",", and in the full-stop form, which
// drops the zero before the point (".5", "-.25").
struct TextCase {
  const char* name;
  double value;
  const char* point;  // default conversion under "."
  const char* comma;  // default conversion under ","
  const char* fullStop;
};

// Texts keep 15 significant digits: 1234567890123456 has 16, so it rounds to
// "1.23456789012346E+15", and 0.1 + 0.2 rounds to "0.3". Negative zero writes as "0".
const TextCase kTextCases[] = {
    TextCase{"zero", 0, "0", "0", "0"}, TextCase{"negative_zero", -0.0, "0", "0", "0"},
    TextCase{"half", 0.5, "0.5", "0,5", ".5"},
    TextCase{"minus_quarter", -0.25, "-0.25", "-0,25", "-.25"},
    TextCase{"whole", 1234567, "1234567", "1234567", "1234567"},
    TextCase{"fifteen_digits", 123456789012345, "123456789012345", "123456789012345",
             "123456789012345"},
    TextCase{"sixteen_digits", 1234567890123456, "1.23456789012346E+15", "1,23456789012346E+15",
             "1.23456789012346E+15"},
    TextCase{"sentinel", 1E+30, "1E+30", "1E+30", "1E+30"},
    TextCase{"minus_sentinel", -1E+30, "-1E+30", "-1E+30", "-1E+30"},
    TextCase{"third", 1.0 / 3, "0.333333333333333", "0,333333333333333", ".333333333333333"},
    TextCase{"float_noise", 0.1 + 0.2, "0.3", "0,3", ".3"},
    TextCase{"small_plain", 0.0001, "0.0001", "0,0001", ".0001"},
    TextCase{"small_exponent", 0.01 / 3, "3.33333333333333E-03", "3,33333333333333E-03",
             "3.33333333333333E-03"},
    TextCase{"tiny", 1E-16, "1E-16", "1E-16", "1E-16"},
    TextCase{"coordinate", 431256.789, "431256.789", "431256,789", "431256.789"},
    TextCase{"rounds_to_15", 2.0000000000000004, "2", "2", "2"}};

// Shared with NumbersUnderProcessLocale, so all three writers are checked for every case in both
// tests.
void ExpectTexts(const TextCase& c) {
  EXPECT_EQ(NumberText(c.value, '.'), c.point);
  EXPECT_EQ(NumberText(c.value, ','), c.comma);
  EXPECT_EQ(FullStopNumberText(c.value), c.fullStop);
}

class DefaultConversion : public testing::TestWithParam<TextCase> {};

TEST_P(DefaultConversion, MatchesUnderBothSeparators) { ExpectTexts(GetParam()); }

// The name generator uses each case's name as the test name, so names must stay unique and contain
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Numbers, DefaultConversion, testing::ValuesIn(kTextCases),
                         [](const testing::TestParamInfo<TextCase>& p) { return p.param.name; });

struct PatternCase {
  const char* name;
  double value;
  const char* pattern;
  const char* expected;
};

// The double nearest 2.675 lies slightly below it, so "2.68" only comes out if rounding works on
// the 15-digit decimal form. A negative value that rounds to zero loses its sign, and 1E+20 is
// written out in full, without an exponent.
const PatternCase kPatternCases[] = {
    PatternCase{"two_decimals_half_up", 2.675, "0.00", "2.68"},
    PatternCase{"three_decimals", 1.0005, "0.000", "1.001"},
    PatternCase{"negative_half", -2.675, "0.00", "-2.68"},
    PatternCase{"negative_rounding_to_zero", -0.0004, "0.000", "0.000"},
    PatternCase{"carry_into_integer", 9.9996, "0.000", "10.000"},
    PatternCase{"no_grouping", 1234567.891, "0.00", "1234567.89"},
    PatternCase{"padded_integer", 7, "000", "007"},
    PatternCase{"integer_rounding", 12.5, "000", "013"},
    PatternCase{"no_leading_zero", 0.5, ".00", ".50"},
    PatternCase{"eight_decimals", 1.0 / 3, "0.00000000", "0.33333333"},
    PatternCase{"large", 1E+20, "0.0", "100000000000000000000.0"},
    PatternCase{"tiny", 1E-20, "0.000", "0.000"}};

class FixedFormat : public testing::TestWithParam<PatternCase> {};

TEST_P(FixedFormat, RoundsHalfAwayFromZero) {
  const PatternCase& c = GetParam();
  EXPECT_EQ(FormatNumber(c.value, c.pattern, '.'), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Patterns, FixedFormat, testing::ValuesIn(kPatternCases),
                         [](const testing::TestParamInfo<PatternCase>& p) { return p.param.name; });

// The separator argument replaces the "." of the pattern in the output; a grouping pattern such as
// "#,##0.00" raises an AutomationError.
TEST(FixedFormat, UsesTheGivenSeparatorAndRefusesOtherPatterns) {
  EXPECT_EQ(FormatNumber(3.14159, "0.000", ','), "3,142");
  EXPECT_THROW(FormatNumber(1, "#,##0.00", '.'), AutomationError);
}

struct ReadCase {
  const char* text;
  char separator;
  double value;
};

// The other mark from the separator is read as grouping, so "10,5" under "." reads 105. Spaces and
// tabs around the text are skipped, and "d" works as an exponent letter: "1,5d-1" reads 0.15.
const ReadCase kUsersForms[] = {
    {"10.5", '.', 10.5},   {"10,5", ',', 10.5}, {" -0.25\t", '.', -0.25}, {"1,234.5", '.', 1234.5},
    {"1.234,5", ',', 1234.5}, {"+3", '.', 3},   {".5", '.', 0.5},          {"2E3", '.', 2000},
    {"1,5d-1", ',', 0.15}, {"12.", '.', 12},    {"10,5", '.', 105},        {"500000,774", ',', 500000.774},
    {"4.600.000,123456", ',', 4600000.123456},  {"-1100150,849", ',', -1100150.849},
};

// ",5" is refused even though ".5" reads under "."; "1e400" overflows instead of reading as
// infinity.
void ExpectUsersForms() {
  for (const ReadCase& c : kUsersForms) EXPECT_EQ(LocaleNumber(c.text, c.separator), c.value) << c.text;
  for (const char* bad : {"", "  ", "abc", "10.5m", "1e", "-", ",5", "1 2", "inf", "nan", "0x10"}) {
    EXPECT_EQ(test::ErrorNumberOf([&] { LocaleNumber(bad, '.'); }), errTypeMismatch) << bad;
  }
  EXPECT_EQ(test::ErrorNumberOf([&] { LocaleNumber("1e400", '.'); }), errOverflow);
}

TEST(LocaleNumber, ReadsTheUsersFormAndRefusesEverythingElse) { ExpectUsersForms(); }

// Unlike LocaleNumber, no spaces and no "," are allowed. Underflow reads as zero ("1e-400"), and
// the smallest subnormal still reads.
TEST(FullStopNumber, ReadsThePlainFormAlone) {
  const ReadCase good[] = {{"500000.774", '.', 500000.774}, {"-.25", '.', -0.25},  {"+12.", '.', 12},
                           {"1.5e-7", '.', 1.5e-7},         {"1e-400", '.', 0},   {"4.9e-324", '.', 4.9e-324}};
  for (const ReadCase& c : good) EXPECT_EQ(FullStopNumber(c.text), c.value) << c.text;
  for (const char* bad : {"", ".", "-", "1,5", " 1", "1e", "inf", "nan", "0x1", "1.5.2"}) {
    EXPECT_EQ(test::ErrorNumberOf([&] { FullStopNumber(bad); }), errTypeMismatch) << bad;
  }
  EXPECT_EQ(test::ErrorNumberOf([&] { FullStopNumber("-1e400"); }), errOverflow);
}

// The decimation tool exported a point at -1.7976931348623157e308 as
// "-1.79769313486232E+308", 15 digits that round beyond the largest double, and
// skipped that line when the file was imported again.
TEST(FullStopNumber, TheLargestDoubleReadsBackFromItsOwnText) {
  // "1.79769313486232E+308" is above DBL_MAX, so both readers must bring it back to the largest
  // double instead of raising Overflow. One step higher, at ...233, still overflows.
  for (const double value : {DBL_MAX, -DBL_MAX}) {
    EXPECT_EQ(FullStopNumber(FullStopNumberText(value)), value);
    EXPECT_EQ(LocaleNumber(NumberText(value, ','), ','), value);
  }
  EXPECT_EQ(test::ErrorNumberOf([&] { FullStopNumber("1.79769313486233E+308"); }), errOverflow);
}

// QApplication sets the process's C locale from the environment; every conversion
// above gives the same texts and values to the last digit under a locale whose
// decimal separator is a comma.
using NumbersUnderProcessLocale = testing_support::UnderProcessLocale<>;

TEST_P(NumbersUnderProcessLocale, NumbersAreReadAndWrittenAsUnderC) {
  for (const TextCase& c : kTextCases) ExpectTexts(c);
  for (const PatternCase& c : kPatternCases) EXPECT_EQ(FormatNumber(c.value, c.pattern, '.'), c.expected) << c.name;
  ExpectUsersForms();
  EXPECT_EQ(FullStopNumber("500000.774"), 500000.774);
  // Each value must survive both round trips and the Variant text coercion, including
  // 4600000.12345679, which already uses all 15 digits.
  for (const double value : {500323.833, -1100150.849, 0.1, 4600000.12345679}) {
    EXPECT_EQ(LocaleNumber(NumberText(value, ','), ','), value);
    EXPECT_EQ(FullStopNumber(FullStopNumberText(value)), value);
    // Automation coercions of texts follow the user's separator, whatever it is here.
    EXPECT_EQ(Variant(Variant(value).ToText()).ToDouble(), value);
  }
}

QORVEN_UNDER_PROCESS_LOCALES(NumbersUnderProcessLocale);

}  // namespace
}  // namespace qorven
