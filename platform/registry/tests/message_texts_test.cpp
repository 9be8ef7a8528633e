/*
 * Tests the language text files, their installation into a registry store and the set-up tool.
 * Each test holds a ScopedRegistry while it makes its RegistryStore objects and runs the tool. The
 * text files are read from a build-given folder and parsed with ParseRegistryText. The tool is run
 * in a child process, and its exit status, its standard error and the store it leaves are what is
 * checked.
 */
#include "platform/registry/message_texts.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "platform/registry/tests/scoped_registry.h"
#include "tests/support/program_run.h"

namespace qorven {
namespace {

using testing_support::ScopedRegistry;

constexpr std::string_view kAdminsup = "SOFTWARE\\TALMERA\\QORVEN\\Language\\qvn_adminsup";
constexpr std::string_view kLanguage = "SOFTWARE\\TALMERA\\QORVEN\\Language";

// Reads a language's .reg file whole, in binary so that line ends reach the parser as they are,
// and parses it; a badLine of 0 is a parse without fault, as the first test asserts.
RegistryParse parseTexts(const std::string& language) {
  std::ifstream in(std::string(QORVEN_TEXTS_DIR) + "/" + language + ".reg", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return ParseRegistryText(text.str());
}

// Looks a value up in the store's current data; "<missing>" stands for no value, so that absence
// can be compared like any text.
std::string textOf(const RegistryStore& store, std::string_view key, std::string_view name) {
  const RegistryValue* value = store.Read().data->Find(key, name);
  return value == nullptr ? "<missing>" : std::get<std::string>(*value);
}

// The program digit that the value names of each program's texts carry.
std::string digitOf(const std::string& keyPath) {
  // The program is the last part of the key path; a path without a backslash gives the whole path,
  // since npos plus one wraps to zero.
  const std::string program = keyPath.substr(keyPath.rfind('\\') + 1);
  if (program == "qvn_adminsup") return "1";
  if (program == "qvn_filedec") return "2";
  if (program == "qvn_modsurf") return "3";
  if (program == "qvn_modterr") return "4";
  if (program == "qvn_volsup") return "5";
  if (program == "qvn_shape") return "6";
  if (program == "qvn_update") return "0";
  return "?";
}

TEST(MessageTexts, EveryLanguageHoldsTheSameWellFormedTexts) {
  const RegistryParse spanish = parseTexts("es");
  const RegistryParse english = parseTexts("en");
  ASSERT_EQ(spanish.badLine, 0u) << spanish.problem;
  ASSERT_EQ(english.badLine, 0u) << english.problem;
  // The Spanish file sets the expected count of keys, and English must have as many.
  ASSERT_EQ(spanish.data.Keys().size(), 7u);
  ASSERT_EQ(english.data.Keys().size(), spanish.data.Keys().size());

  for (const RegistryKey& key : spanish.data.Keys()) {
    SCOPED_TRACE(key.path);
    // An rfind starting at 0 is a prefix test: every key must lie under the Language key.
    EXPECT_EQ(key.path.rfind(std::string(kLanguage) + "\\", 0), 0u);
    // Value names carry the program's digit: a key ending in qvn_modsurf expects "m3" and five
    // digits, which "m300001" matches.
    const std::regex name("m" + digitOf(key.path) + "[0-9]{5}");
    for (const RegistryKey::Entry& entry : key.values) {
      EXPECT_TRUE(std::regex_match(entry.name, name)) << entry.name;
      const RegistryValue* translation = english.data.Find(key.path, entry.name);
      ASSERT_NE(translation, nullptr) << entry.name << " has no English text";
      EXPECT_FALSE(std::get<std::string>(entry.value).empty()) << entry.name;
      EXPECT_FALSE(std::get<std::string>(*translation).empty()) << entry.name;
    }
    const RegistryKey* englishKey = nullptr;
    for (const RegistryKey& k : english.data.Keys()) {
      if (k.path == key.path) englishKey = &k;
    }
    ASSERT_NE(englishKey, nullptr);
    // With every Spanish name found in English, equal counts leave English no names of its own.
    EXPECT_EQ(englishKey->values.size(), key.values.size()) << "English has texts that Spanish lacks";
  }
}

TEST(MessageTexts, InstallingALanguageReplacesTheTextsOfTheLastOne) {
  const ScopedRegistry registry;
  const RegistryStore store;
  ASSERT_EQ(store.Write(kLanguage, "Current", "en"), RegistrySuccess);
  ASSERT_EQ(store.Write(kAdminsup, "m100999", "stale"), RegistrySuccess);

  // Installing replaces the whole set of texts: the stale name written beforehand is gone, not
  // kept beside the new ones.
  ASSERT_EQ(InstallMessageTexts(store, QORVEN_TEXTS_DIR, "en"), RegistrySuccess);
  EXPECT_EQ(textOf(store, kAdminsup, "m100003"), "Project");
  EXPECT_EQ(textOf(store, kAdminsup, "m100999"), "<missing>");

  ASSERT_EQ(InstallMessageTexts(store, QORVEN_TEXTS_DIR, "es"), RegistrySuccess);
  EXPECT_EQ(textOf(store, kAdminsup, "m100003"), "Proyecto");
  // The lookup is expected to find the text through a lower-case path with a doubled separator as
  // well.
  EXPECT_EQ(textOf(store, "software\\talmera\\qorven\\language\\\\qvn_filedec", "m200001"), "Importar");
  // Installing texts leaves the Current value alone; it stays what the test wrote.
  EXPECT_EQ(textOf(store, kLanguage, "Current"), "en");
}

struct RefusalCase {
  std::string name;
  std::string language;
  int code;
};

class Refusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, LeaveTheStoreAsItWas) {
  const ScopedRegistry registry;
  // The value here is not quoted, so installing "bad" is refused as invalid data.
  std::ofstream(registry.Folder() / "bad.reg") << "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"m100001\"=broken\n";
  std::filesystem::copy_file(std::string(QORVEN_TEXTS_DIR) + "/es.reg", registry.Folder() / "es.reg");
  const RegistryStore store;
  ASSERT_EQ(store.Write(kLanguage, "Current", "es"), RegistrySuccess);
  const std::string before = registry.ReadFile();

  EXPECT_EQ(InstallMessageTexts(store, registry.Folder().string(), GetParam().language), GetParam().code);
  // Each refusal must leave the store file byte for byte as it was before.
  EXPECT_EQ(registry.ReadFile(), before);
}

// Malformed codes are invalid parameters, a code with no file is not found, and a file that does
// not parse is invalid data.
INSTANTIATE_TEST_SUITE_P(Codes, Refusals,
                         testing::Values(RefusalCase{"empty", "", RegistryInvalidParameter},
                                         RefusalCase{"path", "../es", RegistryInvalidParameter},
                                         RefusalCase{"blank", "es ", RegistryInvalidParameter},
                                         RefusalCase{"unknown", "xx", RegistryNotFound},
                                         RefusalCase{"malformed_texts", "bad", RegistryInvalidData}),
                         [](const testing::TestParamInfo<RefusalCase>& p) { return p.param.name; });

int runTool(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  std::string tool = QORVEN_TEXTS_TOOL;
  argv.push_back(tool.data());
  // execv takes writable char pointers; copies of the const arguments give buffers that stay alive
  // until the call.
  std::vector<std::string> copies = arguments;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    execv(tool.c_str(), argv.data());
    // Reached only when execv fails; _exit leaves at once, without the parent's exit handlers.
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child killed by a signal gives -1, which no expectation here accepts.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(MessageTexts, SetUpToolWritesTheChosenLanguageFromBesideItself) {
  const ScopedRegistry registry;
  EXPECT_EQ(runTool({"en"}), 0);
  // The text the tool wrote must match the English file's own, read straight from disk.
  EXPECT_EQ(textOf(RegistryStore(), "SOFTWARE\\TALMERA\\QORVEN\\Language\\qvn_modsurf", "m300001"),
            std::get<std::string>(
                *parseTexts("en").data.Find("SOFTWARE\\TALMERA\\QORVEN\\Language\\qvn_modsurf", "m300001")));
  // An unknown code and a missing argument each make the tool exit with 1.
  EXPECT_EQ(runTool({"zz"}), 1);
  EXPECT_EQ(runTool({}), 1);
}

// A language code or a store's name that holds a control character or bytes that are not
// UTF-8 is told with them written out: the terminal shows them and is steered by none.
TEST(MessageTexts, SetUpToolWritesOutWhatItWasGivenInItsRefusals) {
  const ScopedRegistry registry;
  const std::string errors = (registry.Folder() / "stderr.txt").string();
  // The escape byte comes back written out as \x1b, so the terminal gets printable text only.
  EXPECT_EQ(testing_support::RunProgram(QORVEN_TEXTS_TOOL, {"\x1b[2Jes"}, errors).standardError,
            "qvn_texts: \"\\x1b[2Jes\" is not a language code\n");

  // A store whose name holds bytes that are not UTF-8, with a first line that is not the store
  // header.
  const std::string store = (registry.Folder() / "\xc1\xa1\x9b.reg").string();
  std::ofstream(store) << "not a store\n";
  // The environment now points the next run of the tool at that store.
  setenv("QORVEN_REGISTRY", store.c_str(), 1);
  // Each of those bytes is expected as a backslash, "x" and two hex digits, in both messages.
  const std::string shown = (registry.Folder() / "\\xc1\\xa1\\x9b.reg").string();
  // Two lines are expected: the store reader's report of the bad first line, then the tool's
  // refusal.
  EXPECT_EQ(testing_support::RunProgram(QORVEN_TEXTS_TOOL, {"es"}, errors).standardError,
            "qorven: registry store " + shown +
                ", line 1: the first line is not \"REGEDIT4\"; reading stops there, and nothing is written to the "
                "store until it is repaired\nqvn_texts: the registry store " +
                shown + " is malformed; nothing was written\n");
}

TEST(MessageTexts, SetUpWritesTheSettingsOnceAndKeepsTheUsersChanges) {
  const ScopedRegistry registry;
  constexpr std::string_view kUpdate = "SOFTWARE\\TALMERA\\QORVEN\\Update";
  // The first run writes the Update settings, with TLS required.
  ASSERT_EQ(runTool({"es"}), 0);
  EXPECT_EQ(textOf(RegistryStore(), kUpdate, "Password"), "kpw847");
  EXPECT_EQ(textOf(RegistryStore(), kUpdate, "RequireTls"), "1");
  ASSERT_EQ(RegistryStore().Write(kUpdate, "Host", "ftp.example.org"), RegistrySuccess);
  ASSERT_EQ(RegistryStore().Write(kUpdate, "RequireTls", "0"), RegistrySuccess);
  // A second run, for another language, must keep both values the user wrote.
  ASSERT_EQ(runTool({"en"}), 0);
  EXPECT_EQ(textOf(RegistryStore(), kUpdate, "Host"), "ftp.example.org");
  EXPECT_EQ(textOf(RegistryStore(), kUpdate, "RequireTls"), "0");
}

// The first set-up wrote RequireTls "0" as its default; the account must not go
// in clear for every store that set-up wrote.
TEST(MessageTexts, SetUpReplacesTheOldClearTextDefaultOnce) {
  const ScopedRegistry registry;
  registry.WriteFile(
      "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\TALMERA\\QORVEN\\Update]\r\n"
      "\"Host\"=\"ftp.example.org\"\r\n\"RequireTls\"=\"0\"\r\n");
  constexpr std::string_view kUpdate = "SOFTWARE\\TALMERA\\QORVEN\\Update";
  // A store that holds the old default "0" has it turned to "1" by the run, while the other
  // settings stay.
  ASSERT_EQ(runTool({"es"}), 0);
  EXPECT_EQ(textOf(RegistryStore(), kUpdate, "RequireTls"), "1");
  EXPECT_EQ(textOf(RegistryStore(), kUpdate, "Host"), "ftp.example.org");

  // Chosen again by the user after that, it stays.
  ASSERT_EQ(RegistryStore().Write(kUpdate, "RequireTls", "0"), RegistrySuccess);
  // Once the user has chosen "0" again, later runs leave it as it is.
  ASSERT_EQ(runTool({"es"}), 0);
  EXPECT_EQ(textOf(RegistryStore(), kUpdate, "RequireTls"), "0");
}

}  // namespace
}  // namespace qorven
