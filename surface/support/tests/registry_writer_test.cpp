/*
 * Checks WriteRegString by reading back through ReadRegString. Names are trimmed and compared
 * without case, values are stored with their blanks, and an empty value replaces the old one.
 * Blank names raise in the order application, section, key, and create no store file. A store that
 * cannot be opened or is malformed raises vbObjectError + 2000 plus the store's code, and a failed
 * write leaves the file as it was.
 */
#include "surface/support/registry_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/registry/registry_store.h"
#include "platform/registry/tests/scoped_registry.h"
#include "surface/support/automation_error.h"
#include "surface/support/registry_reader.h"

namespace qorven {
namespace {

using testing_support::ScopedRegistry;

// The number and description that the call raises.
template <class Action>
std::pair<std::int32_t, std::string> raised(const Action& action) {
  // Runs the action and returns {0, ""} when it raises nothing, so a missing error shows up as a
  // mismatch against the expected pair.
  try {
    action();
  } catch (const AutomationError& e) {
    return {e.Number(), e.Description()};
  }
  return {0, ""};
}

TEST(WriteRegString, ValuesReadBackWholeUnderEitherLetterCase) {
  const ScopedRegistry registry;
  // The value's blanks are kept: it reads back as " es ".
  WriteRegString("QORVEN", "Language", "Current", " es ");
  WriteRegString(" QORVEN ", " Path ", "RutaInstalacion", "/opt/qorven");
  WriteRegString("QORVEN", "Language", " First run", "with the blank");
  EXPECT_EQ(ReadRegString("Qorven", "language", "current"), " es ");
  EXPECT_EQ(ReadRegString("QORVEN", "Path", "RutaInstalacion"), "/opt/qorven");
  EXPECT_EQ(ReadRegString("QORVEN", "Language", " First run"), "with the blank");
  // Without the leading blank this is another value name, so the default comes back.
  EXPECT_EQ(ReadRegString("QORVEN", "Language", "First run", "none"), "none");

  // Writing empty text stores an empty value instead of removing it, so the next read gives "" and
  // not the default.
  WriteRegString("QORVEN", "Language", "Current", "");
  EXPECT_EQ(ReadRegString("QORVEN", "Language", "Current", "none"), "");
}

TEST(WriteRegString, EmptyNamesRaiseInOrderAndWriteNothing) {
  const ScopedRegistry registry;
  struct Case {
    const char* appName;
    const char* section;
    const char* key;
    std::int32_t error;
    const char* description;
  };
  // Each case leaves the later names blank too, so only the first blank name in application,
  // section, key order may be reported.
  for (const Case& c : {Case{" ", "", "", -2147220504, "AppName may not be empty"},
                        Case{"QORVEN", "  ", "", -2147220503, "Section may not be empty"},
                        Case{"QORVEN", "Language", " ", -2147220502, "Key may not be empty"}}) {
    EXPECT_EQ(raised([&] { WriteRegString(c.appName, c.section, c.key, "x"); }),
              std::make_pair(c.error, std::string(c.description)))
        << c.appName << "|" << c.section << "|" << c.key;
  }
  // None of the refused calls created the store file.
  EXPECT_FALSE(std::filesystem::exists(registry.Path()));
}

TEST(WriteRegString, StoreThatCannotBeOpenedOrCreatedRaisesWithItsCode) {
  const ScopedRegistry registry;
  // A directory where the store file should be stops both opening and creating it.
  std::filesystem::create_directory(registry.Path());
  EXPECT_EQ(raised([] { WriteRegString("QORVEN", "Path", "RutaInstalacion", "/opt"); }),
            std::make_pair(vbObjectError + 2000 + RegistryAccessDenied,
                           std::string("Could not open/create registry section")));
}

TEST(WriteRegString, ValueThatCannotBeSetRaisesAndLeavesTheStoreAsItWas) {
  const ScopedRegistry registry;
  // The key reads well, but a malformed line after it keeps every writer out.
  const std::string text =
      "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\TALMERA\\QORVEN\\Language]\n\"Current\"=\"en\"\nbroken\n";
  registry.WriteFile(text);
  EXPECT_EQ(raised([] { WriteRegString("QORVEN", "Language", "Current", "es"); }),
            std::make_pair(vbObjectError + 2000 + RegistryCorrupt, std::string("Could not set key value")));
  // The failed write changed not a byte of the file.
  EXPECT_EQ(registry.ReadFile(), text);
}

}  // namespace
}  // namespace qorven
