/*
 * Checks PrintableText and PrintableLines. Characters that are well-formed UTF-8 and not controls
 * pass through unchanged, including U+FFFD and a no-break space. Each byte of a C0 or C1 control,
 * DEL, or ill-formed sequence becomes a \xHH escape instead. PrintableLines keeps LF and CRLF line
 * breaks but escapes a lone CR like any other control.
 */
#include "platform/registry/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace qorven {
namespace {

struct PrintableCase {
  std::string name;
  std::string text;
  std::string shown;
};

class Printable : public testing::TestWithParam<PrintableCase> {};

TEST_P(Printable, WritesOutWhatIsNotWellFormedOrAControl) {
  EXPECT_EQ(PrintableText(GetParam().text), GetParam().shown);
  // Running the function on its own output must change nothing: the backslashes and hex digits it
  // emits are left as they are.
  EXPECT_EQ(PrintableText(GetParam().shown), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Printable,
    testing::Values(
        PrintableCase{"plain_text_stays", "a\u00f1o \u20ac\u00a0\U0001F600\uFFFD",
                      "a\u00f1o \u20ac\u00a0\U0001F600\uFFFD"},
        PrintableCase{"c0_controls_and_del", "a\x1b[31m\x7f\tb\n", "a\\x1b[31m\\x7f\\x09b\\x0a"},
        PrintableCase{"c1_controls", "\xc2\x80x\xc2\x9b" "31m\xc2\x9f", "\\xc2\\x80x\\xc2\\x9b31m\\xc2\\x9f"},
        PrintableCase{"overlong_forms", "\xc1\xa1\xe0\x80\x9b", "\\xc1\\xa1\\xe0\\x80\\x9b"},
        PrintableCase{"surrogate_and_past_10ffff", "\xed\xa0\x80\xf4\x90\x80\x80",
                      "\\xed\\xa0\\x80\\xf4\\x90\\x80\\x80"},
        PrintableCase{"latin_1_and_cut_short", "caf\xe9 \xe2\x82", "caf\\xe9 \\xe2\\x82"}),
    [](const testing::TestParamInfo<PrintableCase>& p) { return p.param.name; });

TEST(PrintableLines, KeepsLineBreaksAndWritesOutEveryOtherControl) {
  // The CR inside "\r\n" stays, while the lone CR before "back" becomes \x0d. The overlong C1 A1
  // is escaped byte by byte rather than read as 'a'.
  EXPECT_EQ(PrintableLines("one\r\ntwo\n\xc1\xa1three\rback\x1b"), "one\r\ntwo\n\\xc1\\xa1three\\x0dback\\x1b");
  EXPECT_EQ(PrintableLines("\n"), "\n");
}

}  // namespace
}  // namespace qorven
