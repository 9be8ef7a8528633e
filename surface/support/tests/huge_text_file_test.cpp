/*
 * Tests HugeTextFile's reading, writing, opening and errors on files in a folder made for each
 * test. Reading and writing cases are repeated for buffer sizes from 2 up to the largest int32 and
 * must give the same lines or bytes every time, and random texts are checked against a literal
 * line splitter. Error cases check the number, source and description raised and that the object
 * ends closed. Further tests bound the heap growth of the largest buffer, provoke write failures
 * on /dev/full and round-trip ten megabytes line by line.
 */
#include "surface/support/huge_text_file.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/registry/utf.h"
#include "surface/support/automation_error.h"
#include "surface/support/cp1252.h"

namespace qorven {
namespace {

namespace fs = std::filesystem;

class HugeTextFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    // A parameterised test name contains '/', which would make a subfolder, so it is replaced
    // before the name goes into the path.
    std::replace(name.begin(), name.end(), '/', '_');
    folder_ = fs::temp_directory_path() / ("qorven-htf-" + name + "-" + std::to_string(::getpid()));
    // Whatever already sits at the path is removed, so each test starts from an empty folder.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string path(const std::string& name = "file.txt") const { return (folder_ / name).string(); }
  void put(const std::string& bytes, const std::string& name = "file.txt") const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string get(const std::string& name = "file.txt") const {
    std::ifstream in(path(name), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  // Every line of the file, read until Eof.
  std::vector<std::string> readAll(HugeTextFile& file) const {
    std::vector<std::string> lines;
    while (!file.Eof()) lines.push_back(file.ReadLine());
    return lines;
  }

  fs::path folder_;
};

// The error that `action` raises; fails the test when it raises none.
AutomationError errorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const AutomationError& e) {
    return e;
  }
  ADD_FAILURE() << "no error raised";
  // Reached only after a recorded failure; the empty error lets the caller's checks run on.
  return AutomationError(0, "");
}

std::string utf16le(std::u16string_view text) {
  std::string bytes;
  for (const char16_t u : text) {
    // Low byte first: u'a', 0x0061, becomes the bytes 61 00.
    bytes += static_cast<char>(u & 0xFF);
    bytes += static_cast<char>(u >> 8);
  }
  return bytes;
}

// The largest size a client may ask for reads as it asks, from a buffer of bounded memory.
const std::vector<std::int32_t> kBufferSizes = {2, 3, 4, 6, 7, 16, 32768, 2147483647};

// ---------------------------------------------------------------------------
// Reading lines
// ---------------------------------------------------------------------------

struct SplitCase {
  std::string name;
  std::string bytes;
  std::vector<std::string> lines;
  // When true, the bytes are read as UTF-16 little-endian.
  bool unicode = false;
};

class LineSplitting : public HugeTextFileTest, public testing::WithParamInterface<SplitCase> {};

TEST_P(LineSplitting, SameLinesWhateverTheBufferSize) {
  const SplitCase& c = GetParam();
  put(c.bytes);
  for (const std::int32_t size : kBufferSizes) {
    SCOPED_TRACE("BufferSize " + std::to_string(size));
    HugeTextFile file;
    EXPECT_FALSE(file.OpenFile(path(), HTF_ACCESS_READ, HTF_OPEN_EXISTING, HTF_SHARE_READ, size, false, c.unicode));
    // An empty file is at its end before the first read.
    EXPECT_EQ(file.Eof(), c.lines.empty());
    EXPECT_EQ(readAll(file), c.lines);
    // LineCount is compared as a Decimal Variant, so the expected count goes through double.
    EXPECT_EQ(file.LineCount(), Variant::Decimal(static_cast<double>(c.lines.size())));
    // One read beyond the last line must raise the error.
    const AutomationError past = errorOf([&] { file.ReadLine(); });
    EXPECT_EQ(past.Number(), HTF_READ_PAST_EOF);
    EXPECT_EQ(past.Description(), "Attempt to read past EOF.");
    // That error also closes the file.
    EXPECT_FALSE(file.IsOpen());
  }
}

// Only an LF ends a line, and only the one CR just before it is dropped; a CR anywhere else, the
// last byte included, stays in the line. Lines of ten characters cross every refill of the small
// buffers, and the Windows-1252 bytes come back as their UTF-8 characters.
INSTANTIATE_TEST_SUITE_P(Files, LineSplitting,
                         testing::Values(SplitCase{"empty_file", "", {}},
                                         SplitCase{"crlf_and_no_final_end", "a\r\nb", {"a", "b"}},
                                         SplitCase{"lf_lf_gives_one_empty_line", "a\n\n", {"a", ""}},
                                         SplitCase{"lone_lf", "\n", {""}},
                                         SplitCase{"cr_inside_a_line_stays", "x\ry\n", {"x\ry"}},
                                         SplitCase{"only_the_cr_before_lf_goes", "a\r\r\n", {"a\r"}},
                                         SplitCase{"cr_at_the_very_end_stays", "line\r", {"line\r"}},
                                         SplitCase{"line_longer_than_the_buffer", "abcdefghij\nk", {"abcdefghij", "k"}},
                                         SplitCase{"windows_1252_text",
                                                   "Pe\xf1"
                                                   "a\r\n\x80 \x93q\x94\n",
                                                   {"Pe\u00f1a", "\u20ac \u201cq\u201d"}},
                                         // UTF-16: a file of the mark alone is empty, and an odd
                                         // last byte is no character.
                                         SplitCase{"unicode_mark_alone", "\xFF\xFE", {}, true},
                                         SplitCase{"unicode_odd_last_byte", std::string("a\0\n\0x", 5), {"a"}, true}),
                         [](const testing::TestParamInfo<SplitCase>& p) { return p.param.name; });

// The literal reading of a text file: lines end at LF, one CR before it dropped.
std::vector<std::string> referenceLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t lineFeed = text.find('\n', start);
    // Text after the last LF is a line of its own, while an LF as the last character adds no empty
    // line: "a\n\n" gives "a", then "", then the loop ends because start has reached the size.
    if (lineFeed == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    std::string line = text.substr(start, lineFeed - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = lineFeed + 1;
  }
  return lines;
}

TEST_F(HugeTextFileTest, RandomAnsiTextSplitsAsTheLiteralReading) {
  // A fixed seed gives each round the same text and buffer size in every run.
  std::mt19937 random(7);
  // LF appears twice, so line ends are more frequent than CRs, and \xd1 is a byte above 0x7F that
  // must go through the Windows-1252 conversion.
  const std::string alphabet = "ab\r\n\n\xd1";
  for (int round = 0; round < 300; ++round) {
    std::string text(random() % 120, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    put(text);
    // Sizes of 2 to 31 bytes make lines cross buffer refills.
    const auto size = static_cast<std::int32_t>(2 + random() % 30);
    HugeTextFile file;
    file.OpenFile(path(), HTF_ACCESS_READ, HTF_CREATE_DEFAULT, HTF_SHARE_NONE, size);
    std::vector<std::string> expected = referenceLines(text);
    // The reader returns UTF-8, so the expected lines are converted from Windows-1252 in the same
    // way.
    for (std::string& line : expected) line = Cp1252ToUtf8(line);
    ASSERT_EQ(readAll(file), expected) << "round " << round << ", BufferSize " << size;
  }
}

TEST_F(HugeTextFileTest, RandomUnicodeTextSplitsAsTheLiteralReading) {
  std::mt19937 random(11);
  const std::u16string alphabet = u"a\r\n\n\u00f1\U0001F600";  // the last is a surrogate pair
  for (int round = 0; round < 300; ++round) {
    std::u16string text;
    const std::size_t length = random() % 80;
    while (text.size() < length) {
      // The last unit of the alphabet is the second half of the surrogate pair, so it is never
      // picked alone; picking the first half appends both, and a pair is never split.
      const std::size_t pick = random() % (alphabet.size() - 1);
      text += pick == alphabet.size() - 2 ? alphabet.substr(pick, 2) : alphabet.substr(pick, 1);
    }
    // Half of the files start with the byte-order mark, which must not appear in any line.
    const bool mark = random() % 2 == 0;
    put((mark ? std::string("\xFF\xFE") : std::string()) + utf16le(text));
    const auto size = static_cast<std::int32_t>(2 + random() % 30);
    HugeTextFile file;
    file.OpenFile(path(), HTF_ACCESS_READ, HTF_CREATE_DEFAULT, HTF_SHARE_NONE, size, false, true);
    // The whole text is converted before splitting; in UTF-16 an LF is one whole character.
    std::vector<std::string> expected = referenceLines(Utf16ToUtf8(text));
    ASSERT_EQ(readAll(file), expected) << "round " << round << ", BufferSize " << size;
  }
}

TEST_F(HugeTextFileTest, ByteOrderMarkIsSkippedAtOpeningButNotAfterRewind) {
  put("\xFF\xFE" + utf16le(u"a\r\nb"));
  HugeTextFile file;
  file.OpenFile(path(), HTF_ACCESS_READ, HTF_CREATE_DEFAULT, HTF_SHARE_NONE, 32768, false, true);
  EXPECT_EQ(readAll(file), (std::vector<std::string>{"a", "b"}));
  file.Rewind();
  // Rewind starts LineCount again from 0.
  EXPECT_EQ(file.LineCount(), Variant::Decimal(0));
  EXPECT_FALSE(file.Eof());
  // After Rewind the mark is no longer skipped and comes back as U+FEFF at the start of the first
  // line.
  EXPECT_EQ(file.ReadLine(), "\uFEFFa");
  EXPECT_EQ(file.LineCount(), Variant::Decimal(1));
}

TEST_F(HugeTextFileTest, SkipLinesCountsAndStopsAtTheEnd) {
  put("1\n2\n3\n4\n5\n6\n7");
  HugeTextFile file;
  // A 4-byte buffer holds at most two of these "n\n" lines at a time.
  file.OpenFile(path(), HTF_ACCESS_READ, HTF_CREATE_DEFAULT, HTF_SHARE_NONE, 4);
  file.SkipLines(Variant(std::int32_t{2}));
  EXPECT_EQ(file.ReadLine(), "3");
  file.SkipLines(Variant(2.5));  // halves go to even: 2 lines
  EXPECT_EQ(file.ReadLine(), "6");
  // 0.5 rounds to the even 0, and the negative count skips nothing, so LineCount stays at 6 from
  // the reads above.
  file.SkipLines(Variant(0.5));
  file.SkipLines(Variant(-3.0));
  EXPECT_EQ(file.LineCount(), Variant::Decimal(6));
  file.SkipLines(Variant::Currency(30000));  // 3 lines, of which one is left
  EXPECT_TRUE(file.Eof());
  EXPECT_EQ(file.LineCount(), Variant::Decimal(7));
  file.SkipLines(Variant::Decimal(1));  // at the end: nothing, no error
  // Skipping at the end leaves the file open, unlike a ReadLine there.
  EXPECT_TRUE(file.IsOpen());
}

// ---------------------------------------------------------------------------
// Writing lines
// ---------------------------------------------------------------------------

struct WriteCase {
  std::string name;
  bool unicode;
  bool lfNewLine;
  // Asks for a byte-order mark; in ANSI the request writes nothing, as ansi_mark_is_ignored shows.
  bool writeBom;
  std::vector<std::string> lines;
  std::string bytes;
};

class Writing : public HugeTextFileTest, public testing::WithParamInterface<WriteCase> {};

TEST_P(Writing, SameBytesWhateverTheBufferSize) {
  const WriteCase& c = GetParam();
  for (const std::int32_t size : kBufferSizes) {
    SCOPED_TRACE("BufferSize " + std::to_string(size));
    HugeTextFile file;
    // The last three arguments pass the case's lfNewLine, unicode and writeBom.
    file.OpenFile(path(), HTF_ACCESS_WRITE, HTF_CREATE_DEFAULT, HTF_SHARE_NONE, size, c.lfNewLine, c.unicode,
                  c.writeBom);
    for (const std::string& line : c.lines) file.WriteLine(line);
    // LineCount counts lines written so far, whether or not they have been flushed.
    EXPECT_EQ(file.LineCount(), Variant::Decimal(static_cast<double>(c.lines.size())));
    file.CloseFile();
    EXPECT_FALSE(file.IsOpen());
    // The bytes are compared only after CloseFile, which writes out whatever is still buffered.
    EXPECT_EQ(get(), c.bytes);
  }
}

// ANSI lines are written in Windows-1252, where a character the code page lacks becomes '?'.
// UTF-16 lines are little-endian, and a character beyond U+FFFF becomes two 16-bit units. The long
// line is longer than the small buffers, including the 2-byte one.
INSTANTIATE_TEST_SUITE_P(
    Lines, Writing,
    testing::Values(
        WriteCase{"ansi_crlf",
                  false,
                  false,
                  false,
                  {"a", "", "Pe\u00f1a \u20ac"},
                  "a\r\n\r\nPe\xf1"
                  "a \x80\r\n"},
        WriteCase{"ansi_lf", false, true, false, {"a", "bc"}, "a\nbc\n"},
        WriteCase{"ansi_mark_is_ignored", false, false, true, {"a"}, "a\r\n"},
        WriteCase{"ansi_cannot_hold_it", false, false, false, {"\u4e2d!"}, "?!\r\n"},
        WriteCase{"unicode_mark_and_crlf",
                  true,
                  false,
                  true,
                  {"a"},
                  std::string("\xFF\xFE"
                              "a\0\r\0\n\0",
                              8)},
        WriteCase{"unicode_lf_without_mark", true, true, false, {"a", "b"}, std::string("a\0\n\0b\0\n\0", 8)},
        WriteCase{
            "unicode_surrogate_pair", true, false, false, {"\U0001F600"}, std::string("\x3D\xD8\x00\xDE\r\0\n\0", 8)},
        WriteCase{"long_line_among_short_ones",
                  false,
                  false,
                  false,
                  {"x", "0123456789abcdef", "y"},
                  "x\r\n0123456789abcdef\r\ny\r\n"}),
    [](const testing::TestParamInfo<WriteCase>& p) { return p.param.name; });

TEST_F(HugeTextFileTest, LinesReachTheFileWhenTheBufferFills) {
  HugeTextFile file;
  file.OpenFile(path(), HTF_ACCESS_WRITE, HTF_CREATE_DEFAULT, HTF_SHARE_NONE, 8);
  file.WriteLine("ab");
  file.WriteLine("c");  // 5 + 1 + 2 = 8 still fits the room test
  // Both lines are still buffered, so nothing has reached the new file yet.
  EXPECT_EQ(file.FileLen(), Variant::Decimal(0));
  file.WriteLine("d");  // flushes "ab" CR LF "c" CR LF first
  // 7 bytes: "ab" CR LF is 4 and "c" CR LF is 3, while "d" stays buffered.
  EXPECT_EQ(file.FileLen(), Variant::Decimal(7));
  file.CloseFile();
  EXPECT_EQ(get(), "ab\r\nc\r\nd\r\n");
}

TEST_F(HugeTextFileTest, ObjectEndWritesWhatIsBuffered) {
  {
    // The block ends without CloseFile, so the object's end must write the buffered line.
    HugeTextFile file;
    file.OpenFile(path(), HTF_ACCESS_WRITE);
    file.WriteLine("kept");
  }
  EXPECT_EQ(get(), "kept\r\n");
}

// ---------------------------------------------------------------------------
// Opening
// ---------------------------------------------------------------------------

struct OpenCase {
  std::string name;
  bool existing;
  std::int32_t access;
  std::int32_t creation;
  // What OpenFile returns: in these cases, true only when the creation mode could have made a new
  // file and found an existing one; reading an existing file, TRUNCATE_EXISTING and any new file
  // give false.
  bool result;
  std::string after;  // the file after writing "n" (write modes) and closing
  // The old file is then "o" CR LF in UTF-16 without a mark, and OpenFile gets both unicode and
  // writeBom.
  bool unicodeWithMark = false;
};

class Opening : public HugeTextFileTest, public testing::WithParamInterface<OpenCase> {};

TEST_P(Opening, ReportsAnExistingFileAndTreatsItAsAsked) {
  const OpenCase& c = GetParam();
  const std::string old = c.unicodeWithMark ? utf16le(u"o\r\n") : "old\r\n";
  if (c.existing) put(old);
  HugeTextFile file;
  EXPECT_EQ(
      file.OpenFile(path(), c.access, c.creation, HTF_SHARE_NONE, 32768, false, c.unicodeWithMark, c.unicodeWithMark),
      c.result);
  // Read mode writes nothing, so its file must come back unchanged.
  if (c.access != HTF_ACCESS_READ) file.WriteLine("n");
  file.CloseFile();
  EXPECT_EQ(get(), c.after);
}

// OPEN_ALWAYS writes from the start without truncating: the 3 bytes "n\r\n" cover the first 3 of
// "old\r\n", which leaves "n\r\n\r\n". Appending to an existing UTF-16 file adds no mark in the
// middle, while appending to a new file starts it with one.
INSTANTIATE_TEST_SUITE_P(
    Dispositions, Opening,
    testing::Values(OpenCase{"read_existing", true, HTF_ACCESS_READ, HTF_CREATE_DEFAULT, false, "old\r\n"},
                    OpenCase{"write_existing_empties_it", true, HTF_ACCESS_WRITE, HTF_CREATE_DEFAULT, true, "n\r\n"},
                    OpenCase{"write_new", false, HTF_ACCESS_WRITE, HTF_CREATE_DEFAULT, false, "n\r\n"},
                    OpenCase{"append_existing", true, HTF_ACCESS_APPEND, HTF_CREATE_DEFAULT, true, "old\r\nn\r\n"},
                    OpenCase{"append_new", false, HTF_ACCESS_APPEND, HTF_CREATE_DEFAULT, false, "n\r\n"},
                    OpenCase{"create_new", false, HTF_ACCESS_WRITE, HTF_CREATE_NEW, false, "n\r\n"},
                    OpenCase{"truncate_existing", true, HTF_ACCESS_WRITE, HTF_TRUNCATE_EXISTING, false, "n\r\n"},
                    OpenCase{"write_open_always_overwrites_from_start", true, HTF_ACCESS_WRITE, HTF_OPEN_ALWAYS, true,
                             "n\r\n\r\n"},
                    OpenCase{"append_keeps_the_mark_out_of_the_middle", true, HTF_ACCESS_APPEND, HTF_CREATE_DEFAULT,
                             true, utf16le(u"o\r\nn\r\n"), true},
                    OpenCase{"append_to_nothing_starts_with_the_mark", false, HTF_ACCESS_APPEND, HTF_CREATE_DEFAULT,
                             false, "\xFF\xFE" + utf16le(u"n\r\n"), true}),
    [](const testing::TestParamInfo<OpenCase>& p) { return p.param.name; });

// ---------------------------------------------------------------------------
// Errors
// ---------------------------------------------------------------------------

struct ErrorCase {
  std::string name;
  std::function<void(HugeTextFile&, const std::string& folder)> action;
  std::int32_t number;
  std::string description;  // the whole description, or its beginning when it ends in "..."
};

class Errors : public HugeTextFileTest, public testing::WithParamInterface<ErrorCase> {};

TEST_P(Errors, RaiseTheirNumberAndLeaveTheFileClosed) {
  const ErrorCase& c = GetParam();
  // Every case works on the same two-line file.
  put("line 1\r\nline 2\r\n", "existing.txt");
  HugeTextFile file;
  const AutomationError e = errorOf([&] { c.action(file, folder_.string()); });
  EXPECT_EQ(e.Number(), c.number);
  EXPECT_EQ(e.Source(), "HugeTextFile");
  if (c.description.ends_with("...")) {
    EXPECT_EQ(e.Description().substr(0, c.description.size() - 3), c.description.substr(0, c.description.size() - 3));
  } else {
    EXPECT_EQ(e.Description(), c.description);
  }
  // Every error, OpenFile's own included, leaves the object closed.
  EXPECT_FALSE(file.IsOpen());
}

void openExisting(HugeTextFile& file, const std::string& folder, std::int32_t access = HTF_ACCESS_READ) {
  // Reading opens only an existing file, and the write modes use OPEN_ALWAYS.
  file.OpenFile(folder + "/existing.txt", access, access == HTF_ACCESS_READ ? HTF_OPEN_EXISTING : HTF_OPEN_ALWAYS);
}

// A BufferSize of 1 is refused just as 0 is. Access 7, creation 6 and sharing bit 8 each raise the
// open failure with error 22, and a folder gives error 21 with the system's text. SkipLines takes
// only numeric Variants, so text and Boolean are refused. Skipping both lines of the two-line file
// and then reading raises read past EOF.
INSTANTIATE_TEST_SUITE_P(
    Cases, Errors,
    testing::Values(
        ErrorCase{"missing_file", [](auto& f, auto& d) { f.OpenFile(d + "/none.txt", HTF_ACCESS_READ); },
                  HTF_OPEN_FILE_NOT_FOUND, "File not found."},
        ErrorCase{"create_new_over_existing",
                  [](auto& f, auto& d) { f.OpenFile(d + "/existing.txt", HTF_ACCESS_WRITE, HTF_CREATE_NEW); },
                  HTF_OPEN_FILE_EXISTS, "File already exists."},
        ErrorCase{"buffer_size_zero",
                  [](auto& f, auto& d) { f.OpenFile(d + "/existing.txt", HTF_ACCESS_READ, 0, 0, 0); },
                  HTF_INVALID_BUFFERSIZE, "OpenFile BufferSize must be > 0."},
        ErrorCase{"buffer_size_one_leaves_no_buffer",
                  [](auto& f, auto& d) { f.OpenFile(d + "/existing.txt", HTF_ACCESS_READ, 0, 0, 1); },
                  HTF_INVALID_BUFFERSIZE, "OpenFile BufferSize must be > 0."},
        ErrorCase{"opening_twice_closes_the_first",
                  [](auto& f, auto& d) {
                    openExisting(f, d);
                    // The second call fails while the first file is still open, and the case
                    // checks that the object ends closed.
                    openExisting(f, d);
                  },
                  HTF_FILE_ALREADY_OPEN, "File already open."},
        ErrorCase{"unknown_access_has_no_default_creation",
                  [](auto& f, auto& d) { f.OpenFile(d + "/existing.txt", 7); }, HTF_OPEN_FAILURE,
                  "Error opening file.\r\nError 22\r\n..."},
        ErrorCase{"unknown_creation", [](auto& f, auto& d) { f.OpenFile(d + "/existing.txt", HTF_ACCESS_READ, 6); },
                  HTF_OPEN_FAILURE, "Error opening file.\r\nError 22\r\n..."},
        ErrorCase{"unknown_sharing_bits",
                  [](auto& f, auto& d) { f.OpenFile(d + "/existing.txt", HTF_ACCESS_READ, 0, 8); }, HTF_OPEN_FAILURE,
                  "Error opening file.\r\nError 22\r\n..."},
        ErrorCase{"folder", [](auto& f, auto& d) { f.OpenFile(d, HTF_ACCESS_READ); }, HTF_OPEN_FAILURE,
                  "Error opening file.\r\nError 21\r\nIs a directory"},
        ErrorCase{"read_when_writing",
                  [](auto& f, auto& d) {
                    openExisting(f, d, HTF_ACCESS_WRITE);
                    f.ReadLine();
                  },
                  HTF_WRONG_ACCESS_READ, "Can't read file opened for writing."},
        ErrorCase{"skip_when_writing",
                  [](auto& f, auto& d) {
                    openExisting(f, d, HTF_ACCESS_APPEND);
                    f.SkipLines(Variant(1.0));
                  },
                  HTF_WRONG_ACCESS_READ, "Can't read file opened for writing."},
        ErrorCase{"rewind_when_writing",
                  [](auto& f, auto& d) {
                    openExisting(f, d, HTF_ACCESS_WRITE);
                    f.Rewind();
                  },
                  HTF_WRONG_ACCESS_REWIND, "Can't rewind file opened for writing."},
        ErrorCase{"write_when_reading",
                  [](auto& f, auto& d) {
                    openExisting(f, d);
                    f.WriteLine("x");
                  },
                  HTF_WRONG_ACCESS_WRITE, "Can't write file opened for reading."},
        ErrorCase{"skip_by_text",
                  [](auto& f, auto& d) {
                    openExisting(f, d);
                    f.SkipLines(Variant("1"));
                  },
                  HTF_VB_INVALID_PARAM, "Invalid parameter.  Numeric Variant expected."},
        ErrorCase{"skip_by_boolean",
                  [](auto& f, auto& d) {
                    openExisting(f, d);
                    f.SkipLines(Variant(true));
                  },
                  HTF_VB_INVALID_PARAM, "Invalid parameter.  Numeric Variant expected."},
        ErrorCase{"read_past_the_end",
                  [](auto& f, auto& d) {
                    openExisting(f, d);
                    f.SkipLines(Variant(std::int16_t{2}));
                    f.ReadLine();
                  },
                  HTF_READ_PAST_EOF, "Attempt to read past EOF."}),
    [](const testing::TestParamInfo<ErrorCase>& p) { return p.param.name; });

TEST_F(HugeTextFileTest, EveryMemberButIsOpenAndOpenFileNeedsAnOpenFile) {
  HugeTextFile file;
  // Each member is called on an object that was never opened.
  const std::vector<std::function<void()>> members = {
      [&] { (void)file.Eof(); },      [&] { (void)file.FileHandle(); }, [&] { (void)file.FileLen(); },
      [&] { (void)file.FileName(); }, [&] { (void)file.LineCount(); },  [&] { file.CloseFile(); },
      [&] { file.ReadLine(); },       [&] { file.Rewind(); },           [&] { file.SkipLines(Variant(1.0)); },
      [&] { file.WriteLine("x"); }};
  for (const auto& member : members) {
    const AutomationError e = errorOf(member);
    EXPECT_EQ(e.Number(), HTF_FILE_ALREADY_CLOSED);
    EXPECT_EQ(e.Description(), "File must be open for this operation.");
  }
  EXPECT_FALSE(file.IsOpen());
}

TEST_F(HugeTextFileTest, ErrorInWriteModeWritesWhatWasBufferedBeforeClosing) {
  HugeTextFile file;
  file.OpenFile(path(), HTF_ACCESS_WRITE);
  file.WriteLine("kept");
  // A read on a file open for writing raises and closes it, and the buffered line is written
  // first.
  EXPECT_EQ(errorOf([&] { file.ReadLine(); }).Number(), HTF_WRONG_ACCESS_READ);
  EXPECT_EQ(get(), "kept\r\n");
  // Closed: the file can be opened again with the same object.
  EXPECT_TRUE(file.OpenFile(path(), HTF_ACCESS_READ, HTF_OPEN_ALWAYS));
  EXPECT_EQ(file.ReadLine(), "kept");
}

TEST_F(HugeTextFileTest, WriteFailureIsRaisedOnceWithTheSystemsDetails) {
  // Every write to /dev/full fails with error 28, so both the flush at close and a direct write
  // can be made to fail.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::string details = "Write failure.\r\nError 28\r\n" + std::string(std::strerror(28));

  HugeTextFile buffered;
  buffered.OpenFile("/dev/full", HTF_ACCESS_WRITE);
  // One short line fits the default buffer, so nothing is written before CloseFile.
  buffered.WriteLine("x");
  const AutomationError atClose = errorOf([&] { buffered.CloseFile(); });
  EXPECT_EQ(atClose.Number(), HTF_WRITE_FAILURE);
  EXPECT_EQ(atClose.Description(), details);
  EXPECT_FALSE(buffered.IsOpen());
  // The failed close has already closed the file, so a second close finds nothing open and the
  // failure is raised only once.
  EXPECT_EQ(errorOf([&] { buffered.CloseFile(); }).Number(), HTF_FILE_ALREADY_CLOSED);

  HugeTextFile direct;
  // A 4-byte buffer cannot hold the line, so WriteLine itself writes to the device and fails.
  direct.OpenFile("/dev/full", HTF_ACCESS_WRITE, HTF_CREATE_DEFAULT, HTF_SHARE_NONE, 4);
  const AutomationError atWrite = errorOf([&] { direct.WriteLine("longer than the buffer"); });
  EXPECT_EQ(atWrite.Number(), HTF_WRITE_FAILURE);
  EXPECT_EQ(atWrite.Description(), details);
  EXPECT_FALSE(direct.IsOpen());
}

// ---------------------------------------------------------------------------
// Buffer sizes from outside
// ---------------------------------------------------------------------------

constexpr std::int32_t kLargestBufferSize = std::numeric_limits<std::int32_t>::max();

#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

// The bytes that the process's heap holds allocated now, freed ones not counted.
std::int64_t heapBytesInUse() {
#if defined(__SANITIZE_ADDRESS__)
  // Under AddressSanitizer the count comes from the sanitizer's own record of allocated bytes.
  return static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
#else
  const struct mallinfo2 heap = mallinfo2();
  // uordblks counts bytes in use in the main heap and hblkhd bytes in separately mapped blocks;
  // together they give the allocated bytes.
  return static_cast<std::int64_t>(heap.uordblks + heap.hblkhd);
#endif
}

// Lines of a thousand characters and a number, 5 MB in all: more than the buffer's
// memory.
std::string kiloLine(int i) {
  static const std::string plain(1000, 'p');
  static const std::string accented = [] {
    std::string text;
    for (int c = 0; c < 1000; ++c) text += "\u00f1";
    return text;
  }();
  return (i % 2 == 0 ? plain : accented) + std::to_string(i);
}
std::size_t kiloLineCharacters(int i) { return 1000 + std::to_string(i).size(); }
constexpr int kKiloLines = 5000;

struct LargestBufferCase {
  std::string name;
  bool unicode;
  bool lfNewLine;
};

class LargestBuffer : public HugeTextFileTest, public testing::WithParamInterface<LargestBufferCase> {};

// A client of the terrain modeller's published class chooses BufferSize: 2^31 - 1
// took 2 GiB of the server's memory for each object. The buffer's memory has a
// ceiling now, and the object behaves as one with all of that buffer: no line
// counts in FileLen before the close, which writes them all, and they read back.
TEST_P(LargestBuffer, BehavesAsAskedInLittleMemory) {
  const LargestBufferCase& c = GetParam();
  put("older");
  // The most the heap grows while a file is open; the buffer as asked is 2 GiB.
  const std::int64_t before = heapBytesInUse();
  std::int64_t most = 0;
  const auto measure = [&] { most = std::max(most, heapBytesInUse() - before); };

  HugeTextFile writer;
  EXPECT_TRUE(writer.OpenFile(path(), HTF_ACCESS_WRITE, HTF_OPEN_ALWAYS, HTF_SHARE_NONE, kLargestBufferSize,
                              c.lfNewLine, c.unicode, true));
  measure();
  // A UTF-16 file starts with the 2-byte mark that the last OpenFile argument asks for, while ANSI
  // writes none.
  double bytes = c.unicode ? 2 : 0;
  for (int i = 0; i < kKiloLines; ++i) {
    writer.WriteLine(kiloLine(i));
    bytes += static_cast<double>((kiloLineCharacters(i) + (c.lfNewLine ? 1 : 2)) * (c.unicode ? 2 : 1));
  }
  measure();
  EXPECT_EQ(writer.FileLen(), Variant::Decimal(5));  // the file as it was: every line is still buffered
  EXPECT_EQ(writer.LineCount(), Variant::Decimal(kKiloLines));
  writer.CloseFile();

  HugeTextFile reader;
  reader.OpenFile(path(), HTF_ACCESS_READ, HTF_OPEN_EXISTING, HTF_SHARE_READ, kLargestBufferSize, false, c.unicode);
  measure();
  // The reader's FileLen must equal the sum of every line, so the close wrote every buffered line.
  EXPECT_EQ(reader.FileLen(), Variant::Decimal(bytes));
  int read = 0;
  while (!reader.Eof() && reader.ReadLine() == kiloLine(read)) ++read;
  measure();
  EXPECT_EQ(read, kKiloLines);
  EXPECT_TRUE(reader.Eof());
  reader.CloseFile();
  // 8 MiB against the 2 GiB asked; the UTF-16 file holds about 10 MB, so in that case the bound
  // also shows that the whole file was never kept in memory.
  EXPECT_LE(most, std::int64_t{8} << 20);
}

INSTANTIATE_TEST_SUITE_P(Texts, LargestBuffer,
                         testing::Values(LargestBufferCase{"ansi_crlf", false, false},
                                         LargestBufferCase{"unicode_mark_and_lf", true, true}),
                         [](const testing::TestParamInfo<LargestBufferCase>& p) { return p.param.name; });

// The lines that did not fit the buffer's memory went to the file on their way; a
// failure there is raised where writing the whole buffer would have failed, once.
TEST_F(HugeTextFileTest, ALargeBufferThatCannotBeWrittenFailsAtItsFlush) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  HugeTextFile file;
  file.OpenFile("/dev/full", HTF_ACCESS_WRITE, HTF_CREATE_DEFAULT, HTF_SHARE_NONE, kLargestBufferSize);
  // These lines are more than the buffer's memory, so some are written to the device during these
  // calls.
  for (int i = 0; i < kKiloLines; ++i) file.WriteLine(kiloLine(i));
  // Still open: the failures of those writes are held until the flush.
  EXPECT_TRUE(file.IsOpen());
  const AutomationError atClose = errorOf([&] { file.CloseFile(); });
  EXPECT_EQ(atClose.Number(), HTF_WRITE_FAILURE);
  EXPECT_EQ(atClose.Description(), "Write failure.\r\nError 28\r\n" + std::string(std::strerror(28)));
  EXPECT_FALSE(file.IsOpen());
}

// ---------------------------------------------------------------------------
// Large files
// ---------------------------------------------------------------------------

struct LargeCase {
  std::string name;
  bool lfNewLine;
  bool unicode;
};

class LargeFiles : public HugeTextFileTest, public testing::WithParamInterface<LargeCase> {};

// A point line of varying length, as the programs write them.
std::string pointLine(std::int64_t i) {
  // Lengths vary with the i % 37 'z' characters, every fifth line ends in ñ, and (i * 7) % 1000
  // keeps the second field between 400000 and 400999.
  return std::to_string(i) + "\t" + std::to_string(400000 + i * 7 % 1000) + ".125\t" + std::string(i % 37, 'z') +
         (i % 5 == 0 ? "\u00f1" : "");
}

TEST_P(LargeFiles, TenMegabytesRoundTripLineByLine) {
  const LargeCase& c = GetParam();
  constexpr double kSize = 10.0 * 1024 * 1024;
  HugeTextFile writer;
  writer.OpenFile(path(), HTF_ACCESS_WRITE, HTF_CREATE_ALWAYS, HTF_SHARE_NONE, 32768, c.lfNewLine, c.unicode);
  std::int64_t lines = 0;
  while (writer.FileLen().FloatValue() < kSize) writer.WriteLine(pointLine(lines++));
  writer.CloseFile();

  HugeTextFile reader;
  // Opened with lfNewLine false even for LF files, because reading splits at LF either way and
  // drops only a CR before it.
  reader.OpenFile(path(), HTF_ACCESS_READ, HTF_OPEN_EXISTING, HTF_SHARE_READ, 32768, false, c.unicode);
  EXPECT_GE(reader.FileLen().FloatValue(), kSize);
  std::int64_t read = 0;
  while (!reader.Eof()) {
    const std::string line = reader.ReadLine();
    if (line != pointLine(read)) {
      ADD_FAILURE() << "line " << read << ": " << line;
      break;
    }
    ++read;
  }
  EXPECT_EQ(read, lines);
  // LineCount after reading to the end equals the number of lines written.
  EXPECT_EQ(reader.LineCount(), Variant::Decimal(static_cast<double>(lines)));
}

INSTANTIATE_TEST_SUITE_P(Ends, LargeFiles,
                         testing::Values(LargeCase{"ansi_crlf", false, false}, LargeCase{"ansi_lf", true, false},
                                         LargeCase{"unicode_crlf", false, true}),
                         [](const testing::TestParamInfo<LargeCase>& p) { return p.param.name; });

}  // namespace
}  // namespace qorven
