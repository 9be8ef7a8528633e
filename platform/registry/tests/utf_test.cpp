#include "platform/registry/utf.h"

#include <gtest/gtest.h>

#include <string>

namespace qorven {
namespace {

struct DecodeCase {
  std::string name;
  std::string bytes;
  std::u32string decoded;  // U+FFFD for each maximal subpart of an ill-formed sequence
  std::string wellFormed;  // "1" or "0" for each character decoded
};

class Decoding : public testing::TestWithParam<DecodeCase> {};

// Each ill-formed sequence gives one U+FFFD per maximal subpart, as the Unicode
// standard recommends; none decodes to the character it might be read as.
TEST_P(Decoding, GivesOnlyWellFormedSequencesTheirCharacters) {
  std::u32string decoded;
  std::string wellFormed;
  for (std::size_t i = 0; i < GetParam().bytes.size();) {
    bool ok = false;
    decoded.push_back(DecodeUtf8(GetParam().bytes, i, &ok));
    wellFormed += ok ? '1' : '0';
  }
  EXPECT_EQ(decoded, GetParam().decoded);
  EXPECT_EQ(wellFormed, GetParam().wellFormed);
  EXPECT_EQ(IsWellFormedUtf8(GetParam().bytes), wellFormed.find('0') == std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, Decoding,
    testing::Values(
        DecodeCase{"one_to_four_bytes", "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", U"a\u00e9\u20ac\U0001F600", "1111"},
        DecodeCase{"edges_of_each_range",
                   "\xc2\x80\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xf0\x90\x80\x80\xf4\x8f\xbf\xbf",
                   U"\u0080\u0800\uD7FF\uE000\U00010000\U0010FFFF", "111111"},
        DecodeCase{"replacement_character_itself", "\xef\xbf\xbd", U"\uFFFD", "1"},
        DecodeCase{"overlong_two_bytes", "\xc1\xa1", U"\uFFFD\uFFFD", "00"},
        DecodeCase{"overlong_three_bytes", "\xe0\x80\x9b", U"\uFFFD\uFFFD\uFFFD", "000"},
        DecodeCase{"overlong_four_bytes", "\xf0\x8f\xbf\xbf", U"\uFFFD\uFFFD\uFFFD\uFFFD", "0000"},
        DecodeCase{"surrogate", "\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD", "000"},
        DecodeCase{"past_10ffff", "\xf4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", "0000"},
        DecodeCase{"bytes_never_in_utf8", "\xf5\x80\xff", U"\uFFFD\uFFFD\uFFFD", "000"},
        DecodeCase{"cut_short_then_ascii", "\xe2\x82" "a", U"\uFFFDa", "01"},
        DecodeCase{"cut_short_at_the_end", "\xf0\x9f\x98", U"\uFFFD", "0"},
        DecodeCase{"stray_continuation", "\x80" "a", U"\uFFFDa", "01"},
        // The example of the Unicode standard's section on U+FFFD substitution.
        DecodeCase{"unicode_example", "\x61\xf1\x80\x80\xe1\x80\xc2\x62\x80\x63\x80\xbf\x64",
                   U"a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd", "1000101001"}),
    [](const testing::TestParamInfo<DecodeCase>& p) { return p.param.name; });

TEST(Utf16, IllFormedUtf8BecomesReplacementCharacters) {
  EXPECT_EQ(Utf8ToUtf16("a\xed\xa0\x80\xf0\x9f\x98\x80"), u"a\uFFFD\uFFFD\uFFFD\U0001F600");
}

}  // namespace
}  // namespace qorven
