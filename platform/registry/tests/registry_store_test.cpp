/*
 * Exercises RegistryStore, which keeps keys below an HKEY_CURRENT_USER root, with string and
 * 32-bit dword values, in a REGEDIT4 text file. Each fixture test gets its own file through
 * ScopedRegistry, which points $QORVEN_REGISTRY at a fresh folder that a default-built store then
 * uses. The tests cover values surviving the file text and a separate parse, and lookups that
 * ignore case and repeated backslashes. They also cover key creation and recursive deletion, file
 * modes, where the file lives, how a malformed file is read and left untouched, and several
 * processes writing at once.
 */
#include "platform/registry/registry_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry/temporary_name.h"
#include "platform/registry/tests/scoped_registry.h"

namespace qorven {
namespace {

using testing_support::ScopedRegistry;

// Paths carry no root; the file text adds HKEY_CURRENT_USER in each section header, as kHead below
// shows.
constexpr std::string_view kLanguage = "SOFTWARE\\TALMERA\\QORVEN\\Language";

// Dereferences data without a check, so it relies on Read giving data even for a missing or
// unreadable file, which the tests below also check.
const RegistryValue* find(const RegistrySnapshot& snapshot, std::string_view key, std::string_view name) {
  return snapshot.data->Find(key, name);
}

class RegistryStoreTest : public testing::Test {
 protected:
  ScopedRegistry registry_;
  // Declared after registry_, so it is constructed after $QORVEN_REGISTRY already names the test's
  // file; swapping the two members would reverse that order.
  RegistryStore store_;
};

// ---------------------------------------------------------------------------
// Values round-trip through the file
// ---------------------------------------------------------------------------

struct ValueCase {
  std::string name;
  std::string valueName;
  RegistryValue value;
};

class RoundTrip : public RegistryStoreTest, public testing::WithParamInterface<ValueCase> {};

TEST_P(RoundTrip, ValueComesBackWholeAndTyped) {
  const ValueCase& c = GetParam();
  ASSERT_EQ(store_.Write(kLanguage, c.valueName, c.value), RegistrySuccess);
  // A second value written after the one under test shows that a tricky value, such as one ending
  // in a backslash or holding a line break, does not swallow or damage the next line.
  ASSERT_EQ(store_.Write(kLanguage, "after", "x"), RegistrySuccess);

  // Read by a parser that has never seen the value, from the file's text alone.
  const RegistryParse parse = ParseRegistryText(registry_.ReadFile());
  // badLine is zero only when the whole text parsed; otherwise problem says why.
  ASSERT_EQ(parse.badLine, 0u) << parse.problem;
  const RegistryValue* value = parse.data.Find(kLanguage, c.valueName);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(*value, c.value);
  // Type is compared on its own too, so a case like dword_one fails if it comes back as any other
  // type.
  EXPECT_EQ(TypeOf(*value), TypeOf(c.value));
  // The neighbour is read through the store rather than the bare parser, covering the store's read
  // path as well.
  EXPECT_EQ(*find(store_.Read(), kLanguage, "after"), RegistryValue("x"));
}

// syntax_lookalikes holds an assignment, a section header and a comment that must stay inside the
// string; dword_high_bit and dword_all_ones need all 32 bits unsigned.
INSTANTIATE_TEST_SUITE_P(
    Values, RoundTrip,
    testing::Values(ValueCase{"two_letter_code_keeps_last_letter", "Current", std::string("es")},
                    ValueCase{"empty_string", "Empty", std::string()},
                    ValueCase{"one_character", "One", std::string("1")},
                    ValueCase{"quotes_and_backslashes", "Path", std::string("C:\\Qorven\\\"q\"\\")},
                    ValueCase{"line_breaks", "Lines", std::string("a\r\nb\nc\r")},
                    ValueCase{"blanks_kept", "Blanks", std::string("  es  ")},
                    ValueCase{"syntax_lookalikes", "Tricky", std::string("\"=dword:1 [HKEY_CURRENT_USER\\x] ;c")},
                    ValueCase{"unicode", "m100029", std::string("N\u00famero de puntos: \u20ac \U0001F600")},
                    ValueCase{"name_with_quote_and_blank", " a \"b\"\\", std::string("v")},
                    ValueCase{"dword_zero", "Zero", std::uint32_t{0}},
                    ValueCase{"dword_one", "Number", std::uint32_t{1}},
                    ValueCase{"dword_high_bit", "High", std::uint32_t{0x80000000u}},
                    ValueCase{"dword_all_ones", "Max", std::uint32_t{0xFFFFFFFFu}}),
    [](const testing::TestParamInfo<ValueCase>& p) { return p.param.name; });

TEST_F(RegistryStoreTest, RewritingAValueChangesItsTypeAndKeepsOthers) {
  ASSERT_EQ(store_.Write(kLanguage, "Current", "es"), RegistrySuccess);
  ASSERT_EQ(store_.Write(kLanguage, "First run", "1"), RegistrySuccess);
  // "CURRENT" names the same value as "Current" because value names ignore case, so this replaces
  // the string with a dword.
  ASSERT_EQ(store_.Write(kLanguage, "CURRENT", std::uint32_t{7}), RegistrySuccess);
  const RegistrySnapshot snapshot = store_.Read();
  EXPECT_EQ(*find(snapshot, kLanguage, "current"), RegistryValue(std::uint32_t{7}));
  EXPECT_EQ(*find(snapshot, kLanguage, "First run"), RegistryValue("1"));
  // Two values, not three: the rewrite replaced "Current" instead of adding a value beside it.
  EXPECT_EQ(snapshot.data->Keys().front().values.size(), 2u);
}

// ---------------------------------------------------------------------------
// Key paths and value names
// ---------------------------------------------------------------------------

struct LookupCase {
  std::string name;
  std::string key;
  std::string valueName;
  bool found;
};

class Lookup : public RegistryStoreTest, public testing::WithParamInterface<LookupCase> {};

TEST_P(Lookup, IgnoresCaseAndRepeatedBackslashes) {
  // The path is written with doubled backslashes; every case below looks it up against this one
  // value.
  ASSERT_EQ(store_.Write("SOFTWARE\\\\TALMERA\\QORVEN\\Language\\\\qvn_adminsup", "m100002", "Administrador"),
            RegistrySuccess);
  const LookupCase& c = GetParam();
  const RegistryValue* value = find(store_.Read(), c.key, c.valueName);
  EXPECT_EQ(value != nullptr, c.found);
  if (value != nullptr) {
    EXPECT_EQ(*value, RegistryValue("Administrador"));
  }
}

// Key and value names ignore case, and doubled backslashes or ones at either end do not count. A
// value name is not trimmed, a parent does not see its child's values, and a path matches whole
// components only, so qvn_admin is not qvn_adminsup.
INSTANTIATE_TEST_SUITE_P(
    Paths, Lookup,
    testing::Values(
        LookupCase{"as_written", "SOFTWARE\\\\TALMERA\\QORVEN\\Language\\\\qvn_adminsup", "m100002", true},
        LookupCase{"single_backslashes", "SOFTWARE\\TALMERA\\QORVEN\\Language\\qvn_adminsup", "m100002", true},
        LookupCase{"other_case", "software\\talmera\\Qorven\\LANGUAGE\\QVN_ADMINSUP", "M100002", true},
        LookupCase{"backslashes_at_the_ends", "\\SOFTWARE\\TALMERA\\QORVEN\\Language\\qvn_adminsup\\\\", "m100002",
                   true},
        LookupCase{"name_is_not_trimmed", "SOFTWARE\\TALMERA\\QORVEN\\Language\\qvn_adminsup", " m100002", false},
        LookupCase{"parent_key_holds_no_value", "SOFTWARE\\TALMERA\\QORVEN\\Language", "m100002", false},
        LookupCase{"sibling_prefix_is_another_key", "SOFTWARE\\TALMERA\\QORVEN\\Language\\qvn_admin", "m100002",
                   false}),
    [](const testing::TestParamInfo<LookupCase>& p) { return p.param.name; });

TEST_F(RegistryStoreTest, CreatingAKeyCreatesItsParents) {
  // Only the written key and its ancestors appear; "Lang" is a mere prefix of Language, and the
  // sibling Path was never written.
  ASSERT_EQ(store_.Write("SOFTWARE\\TALMERA\\QORVEN\\Language\\qvn_volsup", "m500001", "x"), RegistrySuccess);
  const RegistrySnapshot snapshot = store_.Read();
  EXPECT_TRUE(snapshot.data->HasKey("software\\talmera"));
  EXPECT_TRUE(snapshot.data->HasKey(kLanguage));
  EXPECT_FALSE(snapshot.data->HasKey("SOFTWARE\\TALMERA\\QORVEN\\Lang"));
  EXPECT_FALSE(snapshot.data->HasKey("SOFTWARE\\TALMERA\\QORVEN\\Path"));
}

TEST_F(RegistryStoreTest, DeletesValuesAndKeysWithTheirSubkeys) {
  ASSERT_EQ(store_.Write(kLanguage, "Current", "es"), RegistrySuccess);
  ASSERT_EQ(store_.Write(kLanguage, "First run", "1"), RegistrySuccess);
  ASSERT_EQ(store_.Write("SOFTWARE\\TALMERA\\QORVEN\\Language\\qvn_modterr", "m400001", "x"), RegistrySuccess);
  ASSERT_EQ(store_.Write("SOFTWARE\\TALMERA\\QORVEN\\Path", "RutaInstalacion", "/opt/qorven"), RegistrySuccess);

  // Delete matches the name regardless of case; deleting it again reports RegistryNotFound.
  EXPECT_EQ(store_.Delete(kLanguage, "FIRST RUN"), RegistrySuccess);
  EXPECT_EQ(store_.Delete(kLanguage, "First run"), RegistryNotFound);
  EXPECT_EQ(find(store_.Read(), kLanguage, "First run"), nullptr);
  EXPECT_NE(find(store_.Read(), kLanguage, "Current"), nullptr);

  // DeleteKey takes the subkey qvn_modterr with Language but leaves the sibling Path and its
  // value.
  EXPECT_EQ(store_.DeleteKey("software\\talmera\\qorven\\language"), RegistrySuccess);
  EXPECT_EQ(store_.DeleteKey(kLanguage), RegistryNotFound);
  const RegistrySnapshot snapshot = store_.Read();
  EXPECT_FALSE(snapshot.data->HasKey("SOFTWARE\\TALMERA\\QORVEN\\Language\\qvn_modterr"));
  EXPECT_EQ(*find(snapshot, "SOFTWARE\\TALMERA\\QORVEN\\Path", "RutaInstalacion"), RegistryValue("/opt/qorven"));
}

TEST_F(RegistryStoreTest, RefusesAKeyPathThatCannotBeStored) {
  // A line break in a key path has no place in a section header, so the write is refused with
  // RegistryInvalidParameter and no file is created.
  EXPECT_EQ(store_.Write("SOFTWARE\\TALMERA\\QORVEN\nX", "a", "b"), RegistryInvalidParameter);
  EXPECT_FALSE(std::filesystem::exists(registry_.Path()));
}

// ---------------------------------------------------------------------------
// The file itself
// ---------------------------------------------------------------------------

TEST_F(RegistryStoreTest, NewStoreIsPrivateToItsUser) {
  // None of these folders exist yet; the write creates them.
  const std::string nested = (registry_.Folder() / "config" / "talmera" / "registry.reg").string();
  ASSERT_EQ(RegistryStore(nested).Write(kLanguage, "Current", "es"), RegistrySuccess);
  struct stat file {};
  struct stat folder {};
  ASSERT_EQ(stat(nested.c_str(), &file), 0);
  ASSERT_EQ(stat((registry_.Folder() / "config" / "talmera").c_str(), &folder), 0);
  // The file is readable by its owner only, and the innermost created folder is open to its owner
  // only.
  EXPECT_EQ(file.st_mode & 0777, 0600u);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

TEST_F(RegistryStoreTest, MissingFileIsAnEmptyStoreAndUnreadableOneReportsACode) {
  const RegistrySnapshot missing = store_.Read();
  EXPECT_EQ(missing.code, RegistrySuccess);
  EXPECT_TRUE(missing.data->Keys().empty());

  // A folder where the file should be: Read reports RegistryAccessDenied yet still gives empty
  // data, and a write fails with the same code.
  std::filesystem::create_directory(registry_.Path());
  const RegistrySnapshot folder = store_.Read();
  EXPECT_EQ(folder.code, RegistryAccessDenied);
  EXPECT_TRUE(folder.data->Keys().empty());
  EXPECT_EQ(store_.Write(kLanguage, "Current", "es"), RegistryAccessDenied);
}

struct LocationCase {
  std::string name;
  // nullopt means the variable is unset for that case.
  std::optional<std::string> qorvenRegistry;
  std::optional<std::string> xdgConfigHome;
  std::string home;
  std::string expected;
};

class Location : public testing::TestWithParam<LocationCase> {
 protected:
  // setenv changes the whole process, so the three variables are saved here and put back, or
  // unset, in TearDown before any later test runs.
  void SetUp() override {
    for (const char* name : {"QORVEN_REGISTRY", "XDG_CONFIG_HOME", "HOME"}) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) set(name.c_str(), value);
  }
  static void set(const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_P(Location, FollowsTheEnvironment) {
  const LocationCase& c = GetParam();
  set("QORVEN_REGISTRY", c.qorvenRegistry);
  set("XDG_CONFIG_HOME", c.xdgConfigHome);
  set("HOME", c.home);
  // A non-empty QORVEN_REGISTRY wins, and an empty one counts as unset. Next comes
  // XDG_CONFIG_HOME/talmera/registry.reg, only if that folder is absolute. Last is
  // HOME/.config/talmera/registry.reg.
  EXPECT_EQ(RegistryFilePath(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Environment, Location,
    testing::Values(LocationCase{"override_wins", "/tmp/r.reg", "/x", "/h", "/tmp/r.reg"},
                    LocationCase{"empty_override_is_unset", "", "/x", "/h", "/x/talmera/registry.reg"},
                    LocationCase{"xdg_config_home", std::nullopt, "/x", "/h", "/x/talmera/registry.reg"},
                    LocationCase{"home_config", std::nullopt, std::nullopt, "/h", "/h/.config/talmera/registry.reg"},
                    LocationCase{"relative_xdg_is_ignored", std::nullopt, "rel", "/h",
                                 "/h/.config/talmera/registry.reg"}),
    [](const testing::TestParamInfo<LocationCase>& p) { return p.param.name; });

// ---------------------------------------------------------------------------
// Malformed files
// ---------------------------------------------------------------------------

struct MalformedCase {
  std::string name;
  std::string text;
  std::size_t badLine;
  std::vector<std::string> kept;  // value names of the Language key read before the problem
};

class Malformed : public RegistryStoreTest, public testing::WithParamInterface<MalformedCase> {};

TEST_P(Malformed, ReadsAsFarAsValidReportsOnceAndIsNotRewritten) {
  const MalformedCase& c = GetParam();
  registry_.WriteFile(c.text);

  testing::internal::CaptureStderr();
  // Two reads and a write all run under the capture, so a problem reported on each call would show
  // up as repeated "line N:" text below.
  const RegistrySnapshot first = store_.Read();
  const RegistrySnapshot second = store_.Read();
  const int written = store_.Write(kLanguage, "New", "x");
  const std::string reported = testing::internal::GetCapturedStderr();

  // badLine is the one-based line of the first problem, counting CRLF as a single break.
  EXPECT_EQ(ParseRegistryText(c.text).badLine, c.badLine);
  EXPECT_EQ(first.code, RegistrySuccess);
  std::vector<std::string> names;
  for (const RegistryKey& key : first.data->Keys()) {
    for (const RegistryKey::Entry& entry : key.values) names.push_back(entry.name);
  }
  // Only values read before the bad line are kept.
  EXPECT_EQ(names, c.kept);
  EXPECT_EQ(second.data, first.data);

  const std::string where = "line " + std::to_string(c.badLine) + ":";
  EXPECT_NE(reported.find(registry_.Path()), std::string::npos) << reported;
  EXPECT_NE(reported.find(where), std::string::npos) << reported;
  EXPECT_EQ(reported.find(where), reported.rfind(where)) << "reported more than once: " << reported;

  // The write is refused with RegistryCorrupt and the file's bytes stay exactly as they were, so
  // the data after the bad line is not lost to a rewrite.
  EXPECT_EQ(written, RegistryCorrupt);
  EXPECT_EQ(registry_.ReadFile(), c.text);
}

const std::string kHead = "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\TALMERA\\QORVEN\\Language]\n\"Current\"=\"es\"\n";

INSTANTIATE_TEST_SUITE_P(
    Files, Malformed,
    testing::Values(MalformedCase{"no_header", "[HKEY_CURRENT_USER\\A]\n\"Current\"=\"es\"\n", 1, {}},
                    MalformedCase{"binary_garbage", std::string("\x00\xff\x13garbage", 10), 1, {}},
                    MalformedCase{"unterminated_string", kHead + "\"Next\"=\"open\n\"Later\"=\"x\"\n", 5, {"Current"}},
                    MalformedCase{"bad_escape", kHead + "\"Next\"=\"a\\qb\"\n", 5, {"Current"}},
                    MalformedCase{"dword_too_long", kHead + "\"N\"=dword:123456789\n", 5, {"Current"}},
                    MalformedCase{"dword_not_hex", kHead + "\"N\"=dword:12g4\n", 5, {"Current"}},
                    MalformedCase{"unknown_type", kHead + "\"N\"=hex:01,02\n", 5, {"Current"}},
                    MalformedCase{"text_after_string", kHead + "\"N\"=\"a\" b\n", 5, {"Current"}},
                    MalformedCase{"missing_equals", kHead + "\"N\" \"a\"\n", 5, {"Current"}},
                    MalformedCase{"key_not_closed", kHead + "[HKEY_CURRENT_USER\\B\n\"N\"=\"a\"\n", 5, {"Current"}},
                    MalformedCase{"other_root", kHead + "[HKEY_LOCAL_MACHINE\\B]\n", 5, {"Current"}},
                    // Its values were read into no key and dropped by the next write.
                    MalformedCase{"key_path_with_a_control_character",
                                  kHead + "[HKEY_CURRENT_USER\\B\tC]\n\"N\"=\"a\"\n", 5, {"Current"}},
                    MalformedCase{"value_before_any_key", "REGEDIT4\n\"N\"=\"a\"\n", 2, {}},
                    MalformedCase{"crlf_lines_count_too",
                                  "REGEDIT4\r\n[HKEY_CURRENT_USER\\SOFTWARE\\TALMERA\\QORVEN"
                                  "\\Language]\r\n\"Current\"=\"es\"\r\nnonsense\r\n",
                                  4,
                                  {"Current"}}),
    [](const testing::TestParamInfo<MalformedCase>& p) { return p.param.name; });

TEST(RegistryText, AcceptsCommentsBlankLinesAndByteOrderMark) {
  // A byte order mark, blank and comment lines, blanks around REGEDIT4, around "=" and after a
  // value, and a lowercase root are all accepted.
  const RegistryParse parse = ParseRegistryText(
      "\xEF\xBB\xBF\r\n  REGEDIT4  \r\n; a comment\r\n\r\n[hkey_current_user\\A\\\\B]\r\n  \"x\" = \"1\"  \r\n"
      "\"y\"=dword:0000002A\r\n");
  ASSERT_EQ(parse.badLine, 0u) << parse.problem;
  EXPECT_EQ(*parse.data.Find("a\\b", "X"), RegistryValue("1"));
  EXPECT_EQ(*parse.data.Find("A\\B", "y"), RegistryValue(std::uint32_t{42}));
  // The stored path keeps the written case but collapses the doubled backslash; dword 0000002A
  // reads as 42.
  EXPECT_EQ(parse.data.Keys().front().path, "A\\B");
}

// ---------------------------------------------------------------------------
// Concurrent writers
// ---------------------------------------------------------------------------

// Runs `write(i)` for i = 0.. in `processes` child processes at once; each child's
// exit status is 0 when every one of its writes succeeded.
void writeConcurrently(int processes, int writesEach, const std::function<int(int, int)>& write) {
  int release[2];
  ASSERT_EQ(pipe(release), 0);
  std::vector<pid_t> children;
  for (int p = 0; p < processes; ++p) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Each child closes its copy of the write end, or the read below would never see end of
      // file.
      close(release[1]);
      char byte;
      // read blocks until the parent closes the last write end and then returns 0; only a failed
      // read, such as an interrupted one, loops.
      while (read(release[0], &byte, 1) < 0) {
      }
      int failures = 0;
      for (int i = 0; i < writesEach; ++i) failures += write(p, i) != RegistrySuccess;
      // _exit leaves without running the forked copy of the test process's exit handlers; any
      // write not returning RegistrySuccess makes the status 1.
      _exit(failures == 0 ? 0 : 1);
    }
    children.push_back(child);
  }
  close(release[0]);
  close(release[1]);  // every child starts at once
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

// 4 processes write 40 dwords each into their own key, value p*1000+i, so p=3, i=39 stores 3039 as
// v39 under Writer3; any lost update shows as a missing or wrong value.
TEST_F(RegistryStoreTest, ConcurrentWritersLoseNoValue) {
  constexpr int kProcesses = 4;
  constexpr int kWrites = 40;
  writeConcurrently(kProcesses, kWrites, [this](int p, int i) {
    return store_.Write("SOFTWARE\\TALMERA\\QORVEN\\Writer" + std::to_string(p), "v" + std::to_string(i),
                        std::uint32_t(p * 1000 + i));
  });
  const RegistrySnapshot snapshot = store_.Read();
  for (int p = 0; p < kProcesses; ++p) {
    for (int i = 0; i < kWrites; ++i) {
      const RegistryValue* value =
          find(snapshot, "SOFTWARE\\TALMERA\\QORVEN\\Writer" + std::to_string(p), "v" + std::to_string(i));
      ASSERT_NE(value, nullptr) << p << " " << i;
      EXPECT_EQ(*value, RegistryValue(std::uint32_t(p * 1000 + i)));
    }
  }
  // The file must also still parse completely, and the folder must hold no file whose name
  // IsTemporaryName matches.
  EXPECT_EQ(ParseRegistryText(registry_.ReadFile()).badLine, 0u);
  std::size_t leftovers = 0;
  for (const auto& entry : std::filesystem::directory_iterator(registry_.Folder())) {
    leftovers += IsTemporaryName(entry.path().filename().string());
  }
  EXPECT_EQ(leftovers, 0u);
}

}  // namespace
}  // namespace qorven
