#include "platform/registry/case_fold.h"

#include <gtest/gtest.h>

namespace qorven {
namespace {

TEST(CaseFold, IsFixedAndLocaleFree) {
  EXPECT_TRUE(EqualsIgnoringCase("Name", "NAME"));
  EXPECT_TRUE(EqualsIgnoringCase("\u00c1REA", "\u00e1rea"));
  EXPECT_TRUE(EqualsIgnoringCase("\u0152UVRE", "\u0153uvre"));
  EXPECT_TRUE(EqualsIgnoringCase("\u0394\u0418", "\u03b4\u0438"));
  EXPECT_FALSE(EqualsIgnoringCase("Name", "Nam"));
  EXPECT_EQ(CaseFold("I\u0130"), "i\u0130");  // dotted capital I has no simple fold
}

// An overlong form of a letter folded as the letter: "\xC1\xA1", a Latin-1 name,
// was the same name as "a". Bytes that are not well-formed UTF-8 equal only
// themselves; the letters around them fold as ever.
TEST(CaseFold, BytesThatAreNotWellFormedMatchOnlyThemselves) {
  EXPECT_FALSE(EqualsIgnoringCase("\xc1\xa1", "a"));
  EXPECT_FALSE(EqualsIgnoringCase("\xc1\xa1", "A"));
  EXPECT_FALSE(EqualsIgnoringCase("\xe0\x81\x81", "a"));
  EXPECT_FALSE(EqualsIgnoringCase("\xc1\xa1", "\xc1\xa2"));
  EXPECT_FALSE(EqualsIgnoringCase("caf\xc9", "caf\xe9"));  // Latin-1 "É" and "é" are other bytes
  EXPECT_TRUE(EqualsIgnoringCase("CAF\xe9", "caf\xe9"));
  EXPECT_EQ(CaseFold("\xc1\xa1\xc3\x89\xed\xa0\x80"), "\xc1\xa1\xc3\xa9\xed\xa0\x80");
}

struct CapitalsCase {
  std::string name;
  std::string text;
  std::string capitals;
};

class Capitals : public testing::TestWithParam<CapitalsCase> {};

TEST_P(Capitals, CoverTheWholeWindows1252Alphabet) { EXPECT_EQ(InCapitals(GetParam().text), GetParam().capitals); }

INSTANTIATE_TEST_SUITE_P(
    Texts, Capitals,
    testing::Values(CapitalsCase{"ascii", "mi ladera 2", "MI LADERA 2"},
                    CapitalsCase{"accented", "ladera \u00e9\u00f1\u00e0\u00fe", "LADERA \u00c9\u00d1\u00c0\u00de"},
                    CapitalsCase{"beyond_latin_1", "\u0161\u0153\u017e\u00ff", "\u0160\u0152\u017d\u0178"},
                    CapitalsCase{"without_capitals", "\u00df\u00b5\u00f7\u00aa", "\u00df\u00b5\u00f7\u00aa"},
                    CapitalsCase{"already_capitals", "\u00c9\u0178", "\u00c9\u0178"},
                    CapitalsCase{"outside_the_code_page", "\u0434\u03b1", "\u0434\u03b1"},
                    CapitalsCase{"malformed_bytes_stay", "a\xc3", "A\xc3"},
                    CapitalsCase{"overlong_letter_stays", "\xc1\xa1", "\xc1\xa1"},
                    CapitalsCase{"surrogate_stays", "\xed\xa0\x80\xc3\xa9", "\xed\xa0\x80\xc3\x89"}),
    [](const testing::TestParamInfo<CapitalsCase>& p) { return p.param.name; });

}  // namespace
}  // namespace qorven
