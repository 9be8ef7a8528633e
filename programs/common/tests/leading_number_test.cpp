/*
 * Checks the number-reading rules against fixed texts. LeadingNumber reads the number at the start
 * of a text, skipping blanks, tabs and line feeds inside it, and gives 0 where no number starts. A
 * value past the double range raises Overflow, while LeadingNumberOrInfinity gives the infinity of
 * its sign instead. The same table is run again under each process locale to show that the reading
 * does not follow the locale. HasLeadingNumber tells a real 0 from no number, and TypedNumber also
 * takes the user's separator.
 */
#include "programs/common/leading_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "surface/support/automation_error.h"
#include "tests/support/process_locale.h"

namespace qorven {
namespace {

// One table row. Its name becomes the test's suffix, so it must be unique and made only of
// letters, digits and underscores.
struct NumberCase {
  std::string name;
  std::string text;
  double expected;
};

// Shared by the parameterised test and the locale test below. EXPECT_EQ compares doubles exactly,
// so each expected value is the very double the text reads as: "25D-1" is 25 × 10^-1 = 2.5.
const NumberCase kLeadingNumbers[] = {
    NumberCase{"plain", "12.5", 12.5}, NumberCase{"trailing_letter_stops", "12.5m", 12.5},
    NumberCase{"comma_is_not_a_decimal_point", "1,5", 1}, NumberCase{"letters_alone", "abc", 0},
    NumberCase{"empty", "", 0}, NumberCase{"tab_inside_is_ignored", "1\t2", 12},
    NumberCase{"line_feed_inside_is_ignored", "3\n4", 34},
    NumberCase{"blank_inside_is_ignored", "1 000.5", 1000.5},
    NumberCase{"second_point_stops", "1.2.3", 1.2}, NumberCase{"no_integer_part", "-.25", -0.25},
    NumberCase{"plus_sign", "+7", 7}, NumberCase{"sign_alone", "-", 0},
    NumberCase{"point_alone", ".", 0}, NumberCase{"exponent_upper", "1E3", 1000},
    NumberCase{"exponent_d", "1d3", 1000}, NumberCase{"exponent_negative", "25D-1", 2.5},
    NumberCase{"exponent_without_digits", "4e", 4}, NumberCase{"exponent_sign_only", "4e+", 4},
    NumberCase{"exponent_after_point", "5.e1", 50},
    NumberCase{"too_small_reads_as_zero", "1e-400", 0},
    NumberCase{"largest_double", "1.7976931348623157e308", 1.7976931348623157e308},
    NumberCase{"negative_elevation", "-999", -999},
    NumberCase{"negative_with_decimals", "-4321.125", -4321.125},
    NumberCase{"point_at_the_end", "5.", 5},
    NumberCase{"plain_too_small_reads_as_zero", "0." + std::string(400, '0') + "1", 0},
    NumberCase{"infinity_is_no_number", "inf", 0}, NumberCase{"nan_is_no_number", "-nan", 0},
    NumberCase{"projected_coordinate", "4100150.849", 4100150.849}};

class LeadingNumberRule : public testing::TestWithParam<NumberCase> {};

TEST_P(LeadingNumberRule, ReadsTheLeadingNumber) {
  EXPECT_EQ(LeadingNumber(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(Texts, LeadingNumberRule, testing::ValuesIn(kLeadingNumbers),
                         [](const testing::TestParamInfo<NumberCase>& p) { return p.param.name; });

// The user's locale plays no part, nor the process locale that QApplication sets.
using LeadingNumberUnderProcessLocale = testing_support::UnderProcessLocale<>;

// The parameter of this suite is the locale, not a row, so every row of the table is checked
// inside one test.
TEST_P(LeadingNumberUnderProcessLocale, ReadsAsUnderC) {
  for (const NumberCase& c : kLeadingNumbers) EXPECT_EQ(LeadingNumber(c.text), c.expected) << '"' << c.text << '"';
  // 1e309 lies just past the largest double, about 1.8e308, so it must still raise under every
  // locale.
  EXPECT_THROW(LeadingNumber("1e309"), AutomationError);
}

QORVEN_UNDER_PROCESS_LOCALES(LeadingNumberUnderProcessLocale);

TEST(LeadingNumberRule, ValueBeyondTheDoubleRangeIsAnOverflow) {
  // These are three ways past the range: a positive exponent, a negative value with an upper-case
  // E, and a 401-digit integer with no exponent at all.
  for (const std::string& text : {std::string("1e309"), std::string("-2E400"), "1" + std::string(400, '0')}) {
    try {
      LeadingNumber(text);
      ADD_FAILURE() << text << " gave no error";
    } catch (const AutomationError& error) {
      EXPECT_EQ(error.Number(), errOverflow) << text;
    }
  }
}

// The survey readers keep a point whose number lies past the range in its place, for
// their callers to refuse by name; a number too small to hold is the 0 it rounds to.
TEST(LeadingNumberOrInfinity, ReadsAValuePastTheRangeAsTheInfinityOfItsSign) {
  // Overflow becomes HUGE_VAL of the value's sign; the blanks in " - 2D999" are skipped and the
  // sign is kept. Underflow still reads as 0, and ordinary texts read as LeadingNumber reads them.
  const std::pair<std::string, double> cases[] = {
      {"1e400", HUGE_VAL}, {"-1e400", -HUGE_VAL}, {" - 2D999", -HUGE_VAL}, {"+1" + std::string(400, '0'), HUGE_VAL},
      {"1e-400", 0},       {"12.5m", 12.5},       {"abc", 0},              {"1.7976931348623157e308", 1.7976931348623157e308}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(LeadingNumberOrInfinity(text), expected) << text;
}

TEST(HasLeadingNumber, TellsANumberFromTextThatReadsAsZero) {
  // A digit must follow the optional sign and point. "-.5" has one, while "+." and "e5" do not.
  // "1,5" counts because its 1 leads.
  for (const char* text : {"0", "-.5", " 7", "+0.0", "3abc", "1,5"}) EXPECT_TRUE(HasLeadingNumber(text)) << text;
  for (const char* text : {"", "abc", "-", ".", "+.", "e5", ",5"}) EXPECT_FALSE(HasLeadingNumber(text)) << text;
}

// A Spanish user types "2,5" into a factor or level box and means 2.5, not 2.
TEST(TypedNumber, TakesTheUsersSeparatorWhereTheTextHasNoFullStop) {
  EXPECT_EQ(TypedNumber("12,5", ','), 12.5);
  // With ',' as the separator, "-,5" reads as "-.5" would.
  EXPECT_EQ(TypedNumber("-,5", ','), -0.5);
  EXPECT_EQ(TypedNumber("12.5", ','), 12.5);
  EXPECT_EQ(TypedNumber("12.5abc", '.'), 12.5);
  EXPECT_EQ(TypedNumber("12,5", '.'), 12);
  // The text holds a full stop, so the comma is not taken as the separator and ends the number at
  // 1.5.
  EXPECT_EQ(TypedNumber("1.5,2", ','), 1.5);
  EXPECT_EQ(TypedNumber("abc", ','), 0);
  // The text TypedNumberText gives for ",5" holds a leading number only when ',' is the user's
  // separator.
  EXPECT_TRUE(HasLeadingNumber(TypedNumberText(",5", ',')));
  EXPECT_FALSE(HasLeadingNumber(TypedNumberText(",5", '.')));
}

}  // namespace
}  // namespace qorven
