/*
 * Runs ReadLocaleNumber over a table of fields. Each row gives a format and the value expected, or
 * none where the field must be refused. Each row becomes its own parameterised test named after
 * the row, so a failure names the case and prints the field. The rows cover blanks, grouping,
 * exponents and both decimal marks. They also cover refusals for empty, blank or non-numeric text,
 * a doubled sign, an infinity word and a value out of range.
 */
#include "programs/filedec/locale_number.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace qorven {
namespace {

// Full stop as the decimal mark. "1,234.5" reads as 1234.5, and the comma left after "1.5," is
// allowed.
const NumberFormat fullStop{'.', ","};
// Comma as the decimal mark, so "1.234.567,25" reads as 1234567.25. The rows below still read
// "-.25" and "1.5E-07" with a full stop as the point.
const NumberFormat decimalComma{',', "."};

// An empty value means the field must be refused.
struct NumberCase {
  std::string name;
  NumberFormat format;
  std::string field;
  std::optional<double> value;
};

class LocaleNumbers : public testing::TestWithParam<NumberCase> {};

TEST_P(LocaleNumbers, ReadAsTheUserWritesThem) {
  // The field is streamed into the failure message so the report shows the input, not only the two
  // values.
  EXPECT_EQ(ReadLocaleNumber(GetParam().field, GetParam().format), GetParam().value) << GetParam().field;
}

// The name lambda makes each row's name the test's suffix, so row names must be unique and made
// only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Fields, LocaleNumbers,
    testing::Values(NumberCase{"plain", fullStop, "12.5", 12.5}, NumberCase{"blanks_around", fullStop, "  -0.25\t", -0.25},
                    NumberCase{"no_leading_zero", fullStop, ".5", 0.5}, NumberCase{"exponent", fullStop, "1.5E+3", 1500},
                    NumberCase{"grouped", fullStop, "1,234.5", 1234.5},
                    // A blank-separated line "1.5, 2.5, 3.5" leaves a comma after each number.
                    NumberCase{"trailing_group_separator", fullStop, "1.5,", 1.5},
                    NumberCase{"comma_locale", decimalComma, "1234,5", 1234.5},
                    NumberCase{"comma_locale_grouped", decimalComma, "1.234.567,25", 1234567.25},
                    // What the export writes reads back the same in a comma locale.
                    NumberCase{"comma_locale_full_stop", decimalComma, "-.25", -0.25},
                    NumberCase{"comma_locale_full_stop_exponent", decimalComma, "1.5E-07", 1.5e-7},
                    NumberCase{"empty", fullStop, "", std::nullopt}, NumberCase{"blank", fullStop, "   ", std::nullopt},
                    NumberCase{"letters", fullStop, "X", std::nullopt},
                    NumberCase{"number_then_letters", fullStop, "12m", std::nullopt},
                    NumberCase{"infinity_word", fullStop, "inf", std::nullopt},
                    NumberCase{"two_signs", fullStop, "--1", std::nullopt},
                    NumberCase{"beyond_range", fullStop, "1E400", std::nullopt},
                    NumberCase{"lone_point", decimalComma, ",", std::nullopt}),
    [](const testing::TestParamInfo<NumberCase>& p) { return p.param.name; });

}  // namespace
}  // namespace qorven
