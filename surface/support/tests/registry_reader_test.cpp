/*
 * Checks ReadRegString against a registry store written as REGEDIT4 text. Application and section
 * names are trimmed and matched without regard to letter case, and value names keep their blanks
 * but not their case. A missing application, section or value gives the caller's default. Blank
 * names raise numbered errors, checked application first, then section, then key; a value that is
 * not a string and a store that cannot be opened also raise. ScopedRegistry gives each test its
 * own store file, and a read sees what was written since the previous read.
 */
#include "surface/support/registry_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/registry/registry_store.h"
#include "platform/registry/tests/scoped_registry.h"
#include "surface/support/automation_error.h"

namespace qorven {
namespace {

using testing_support::ScopedRegistry;

struct ReadCase {
  std::string name;
  std::string appName;
  std::string section;
  std::string key;
  std::string expected;  // the result, when no error is expected
  // 0 means the case expects a result rather than an error.
  std::int32_t error = 0;
  std::string description = {};
};

class ReadRegStringCases : public testing::TestWithParam<ReadCase> {
 protected:
  void SetUp() override {
    // Written as the registry writer and the set-up write them.
    registry_.WriteFile(
        "REGEDIT4\n\n"
        "[HKEY_CURRENT_USER\\SOFTWARE\\TALMERA\\QORVEN\\Language]\n"
        "\"Current\"=\"es\"\n"
        "\" Current\"=\"with a blank\"\n"
        "\"Empty\"=\"\"\n"
        "\"Number\"=dword:00000001\n\n"
        "[HKEY_CURRENT_USER\\SOFTWARE\\TALMERA\\QORVEN\\Language\\qvn_adminsup]\n"
        "\"m100003\"=\"Proyecto\"\n");
  }
  // Holds this test's own store file for the test's lifetime.
  ScopedRegistry registry_;
};

TEST_P(ReadRegStringCases, ReturnsTheValueTheDefaultOrRaises) {
  const ReadCase& c = GetParam();
  try {
    // "default" is passed so that a missing value shows up as that text, distinct from a stored
    // empty string.
    const std::string result = ReadRegString(c.appName, c.section, c.key, "default");
    // Reaching here with a nonzero expected error means the expected raise did not happen.
    EXPECT_EQ(c.error, 0) << "no error raised";
    EXPECT_EQ(result, c.expected);
  } catch (const AutomationError& e) {
    // A raised error must match the case by both number and description.
    EXPECT_EQ(e.Number(), c.error);
    EXPECT_EQ(e.Description(), c.description);
  }
}

// "Language\\\\qvn_adminsup" in the source is two backslashes between the names, and it still
// finds the subkey written with one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadRegStringCases,
    testing::Values(
        ReadCase{"language_code_whole", "QORVEN", "Language", "Current", "es"},
        ReadCase{"application_in_other_case_and_blanks", "  Qorven ", " Language ", "Current", "es"},
        ReadCase{"message_section_with_double_backslash", "QORVEN", "Language\\\\qvn_adminsup", "m100003", "Proyecto"},
        ReadCase{"value_name_in_other_case", "QORVEN", "Language", "CURRENT", "es"},
        ReadCase{"key_with_leading_blank_is_looked_up_with_it", "QORVEN", "Language", " Current", "with a blank"},
        ReadCase{"empty_string_is_not_the_default", "QORVEN", "Language", "Empty", ""},
        ReadCase{"missing_value_gives_default", "QORVEN", "Language", "m100001", "default"},
        ReadCase{"missing_section_gives_default", "QORVEN", "Language\\qvn_volsup", "m500001", "default"},
        ReadCase{"missing_application_gives_default", "OTHER", "Language", "Current", "default"},
        ReadCase{"blank_app_name", "  ", "Language", "Current", "", -2147220504, "AppName may not be empty"},
        ReadCase{"app_name_checked_first", "", "", "", "", -2147220504, "AppName may not be empty"},
        ReadCase{"blank_section", "QORVEN", " ", "Current", "", -2147220503, "Section may not be empty"},
        ReadCase{"blank_key", "QORVEN", "Language", "   ", "", -2147220502, "Key may not be empty"},
        ReadCase{"number_is_not_a_string", "QORVEN", "Language", "Number", "", -2147219500,
                 "Registry data not a string"}),
    [](const testing::TestParamInfo<ReadCase>& p) { return p.param.name; });

// Without a default argument, a missing value reads as empty text.
TEST(ReadRegString, DefaultsToEmptyText) {
  const ScopedRegistry registry;
  EXPECT_EQ(ReadRegString("QORVEN", "Language", "Current"), "");
}

TEST(ReadRegString, StoreThatCannotBeOpenedRaisesWithItsCode) {
  const ScopedRegistry registry;
  // A directory at the store's path keeps the store from being opened, which must raise
  // vbObjectError + 2000 plus the store's access-denied code.
  std::filesystem::create_directory(registry.Path());
  try {
    ReadRegString("QORVEN", "Language", "Current", "default");
    FAIL() << "no error raised";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.Number(), vbObjectError + 2000 + RegistryAccessDenied);
    EXPECT_EQ(e.Description(), "Could not open registry section");
  }
}

TEST(ReadRegString, SeesWhatAWriterStoredMeanwhile) {
  const ScopedRegistry registry;
  EXPECT_EQ(ReadRegString("QORVEN", "Language", "Current", "none"), "none");
  // Writing through RegistryStore directly between reads checks that the reader does not keep an
  // earlier answer.
  ASSERT_EQ(RegistryStore().Write(SuiteKeyPath("QORVEN", "Language", "Current"), "Current", "en"), RegistrySuccess);
  EXPECT_EQ(ReadRegString("QORVEN", "Language", "Current", "none"), "en");
  ASSERT_EQ(RegistryStore().Write(SuiteKeyPath("QORVEN", "Language", "Current"), "Current", "es"), RegistrySuccess);
  EXPECT_EQ(ReadRegString("QORVEN", "Language", "Current", "none"), "es");
}

}  // namespace
}  // namespace qorven
