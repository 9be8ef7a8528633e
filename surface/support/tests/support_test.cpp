/*
 * Checks small support pieces one by one. These are rounding to int32 and int16 with halves to
 * even and overflow raised, AutomationError numbers with their standard descriptions, and CP1252
 * conversion. The tests also cover Variant conversion and comparison, the one-based Collection,
 * the plain-name check for file names and the answers of the default host services. Errors are
 * compared by number through ErrorNumberOf, and texts that depend on the locale through
 * InUsersForm.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "surface/support/automation_error.h"
#include "surface/support/collection.h"
#include "surface/support/cp1252.h"
#include "surface/support/host_services.h"
#include "surface/support/rounding.h"
#include "surface/support/surface_name.h"
#include "surface/support/variant.h"
#include "tests/support/error_number.h"
#include "tests/support/process_locale.h"

namespace qorven {
namespace {

// A library object of no particular class, for the tests that hold one.
struct Sample : AutomationObject {
  const char* ClassName() const override { return "Sample"; }
};

using test::ErrorNumberOf;
using testing_support::InUsersForm;

TEST(Rounding, HalvesGoToEven) {
  const struct {
    double value;
    std::int32_t expected;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
               {2.4999999, 2}, {2.5000001, 3}, {2147483647.4, 2147483647}, {-2147483648.5, -2147483648}};
  // For example, 2.5 goes to 2 and 3.5 to 4; 2147483647.4 and -2147483648.5 still fit int32 after
  // rounding.
  for (const auto& c : cases) EXPECT_EQ(RoundToInt32(c.value), c.expected) << c.value;
}

TEST(Rounding, OutOfRangeRaisesOverflow) {
  // 2147483647.5 would round to 2147483648, one past the int32 range; NaN also raises overflow.
  EXPECT_EQ(ErrorNumberOf([] { RoundToInt32(2147483647.5); }), errOverflow);
  EXPECT_EQ(ErrorNumberOf([] { RoundToInt32(-2147483649.0); }), errOverflow);
  EXPECT_EQ(ErrorNumberOf([] { RoundToInt32(std::nan("")); }), errOverflow);
  EXPECT_EQ(ErrorNumberOf([] { RoundToInt16(32767.5); }), errOverflow);
  // -32768.4 rounds to -32768, which still fits int16.
  EXPECT_EQ(RoundToInt16(-32768.4), -32768);
}

TEST(AutomationError, CarriesNumberAndStandardDescription) {
  try {
    Raise(errSubscriptOutOfRange);
    FAIL();
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.Number(), 9);
    EXPECT_EQ(e.Description(), "Subscript out of range");
  }
  EXPECT_EQ(StandardDescription(62), "Input past end of file");
}

TEST(Cp1252, RoundTripsEveryDefinedByte) {
  std::string all;
  // Byte 0 is left out; every other byte value, 0x80 to 0x9f included, must come back the same.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
  EXPECT_EQ(Cp1252ToUtf8("\x80\xd1"), "\u20ac\u00d1");
  // A character with no CP1252 byte becomes "?"; the literal is split after \xf1 so the hex escape
  // does not swallow the following 'a'.
  EXPECT_EQ(Utf8ToCp1252("Pe\u00f1a \u20ac \u4e2d"), "Pe\xf1" "a \x80 ?");
  EXPECT_EQ(Utf8ToCp1252("\xc3"), "?");  // truncated sequence
}

TEST(Variant, ConvertsAsAutomationDoes) {
  EXPECT_EQ(Variant().ToDouble(), 0);
  // True converts to -1.
  EXPECT_EQ(Variant(true).ToDouble(), -1);
  EXPECT_EQ(Variant(std::int16_t{7}).ToDouble(), 7);
  // Currency 12345 converts to 1.2345, so a currency holds ten-thousandths.
  EXPECT_EQ(Variant::Currency(12345).ToDouble(), 1.2345);
  // Texts and numbers convert in the user's form.
  EXPECT_EQ(Variant(InUsersForm(" 2.5 ")).ToDouble(), 2.5);
  EXPECT_EQ(Variant(0.25).ToText(), InUsersForm("0.25"));
  EXPECT_EQ(Variant(0.1f).ToText(), InUsersForm("0.1"));
  EXPECT_EQ(Variant(false).ToText(), "False");
  EXPECT_EQ(ErrorNumberOf([] { Variant("abc").ToDouble(); }), errTypeMismatch);
  EXPECT_EQ(ErrorNumberOf([] { Variant::Null().ToDouble(); }), errInvalidUseOfNull);
  EXPECT_EQ(ErrorNumberOf([] { Variant(std::make_shared<Sample>()).ToDouble(); }), errTypeMismatch);
}

TEST(Variant, ObjectsAreSharedNotCopied) {
  auto list = std::make_shared<Sample>();
  const Variant a(list);
  const Variant b = a;
  EXPECT_EQ(a.ObjectValue().get(), list.get());
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.Type(), VarType::Object);
  // An int32 and a double of the same value are different Variants.
  EXPECT_NE(Variant(std::int32_t{1}), Variant(1.0));  // same value, other type
}

TEST(Collection, IsOneBasedAndChecked) {
  Collection<Sample> items;
  auto first = std::make_shared<Sample>();
  items.Add(first);
  items.Add(std::make_shared<Sample>());
  EXPECT_EQ(items.Count(), 2);
  EXPECT_EQ(items.Item(1), first);
  EXPECT_EQ(ErrorNumberOf([&] { items.Item(0); }), errSubscriptOutOfRange);
  EXPECT_EQ(ErrorNumberOf([&] { items.Item(3); }), errSubscriptOutOfRange);
  // After removing the first item, the second moves up to index 1.
  items.Remove(1);
  EXPECT_EQ(items.Count(), 1);
  EXPECT_NE(items.Item(1), first);
}

TEST(SurfaceName, OnlyPlainNamesBecomeFileNames) {
  // A name with a dot inside or a non-ASCII letter is plain; path separators, control characters,
  // "*", "?" and the names "." and ".." are not.
  for (const char* name : {"Terrain", "Phase 2 - north", "cota.1", "..x", "Montaña"}) {
    EXPECT_TRUE(IsPlainName(name)) << name;
  }
  for (const char* name : {"", ".", "..", "a/b", "../up", "a\\b", "tab\tname", "line\nname", "del\x7F", "*", "a*b",
                           "?", "a?b"}) {
    EXPECT_FALSE(IsPlainName(name)) << name;
  }
}

TEST(HostServices, DefaultsAnswerWithoutADesktop) {
  // Without a desktop, a yes/no question is answered Yes and a message is acknowledged OK.
  EXPECT_EQ(Host().MessageBox("?", vbYesNo + vbQuestion, ""), vbYes);
  EXPECT_EQ(Host().MessageBox("!", vbOKOnly, ""), vbOK);
  EXPECT_FALSE(Host().EscapeKeyDown());
  EXPECT_EQ(Host().TempFolder().back(), '/');
  const double before = Host().Seconds();
  EXPECT_GE(Host().Seconds(), before);
}

}  // namespace
}  // namespace qorven
