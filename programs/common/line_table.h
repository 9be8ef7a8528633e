#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qorven {

// The lines of a text file, from 0, each cut into its fields, from 0.
using LineTable = std::vector<std::vector<std::string>>;

// Where ReadLines cuts a text into lines.
enum class LineEnds {
  // At every CR LF pair, lone CR and lone LF, so files with LF, CR or CR LF line
  // ends, and files that mix them, read alike. A text without any line end is one
  // line.
  Any,
  // At CR LF pairs only: a file with LF or CR line ends is one line.
  CrLfPairs,
};

// The bytes of the file at path (either separator) as they stand. Raises File not
// found (53) when it does not exist and Path/File access error (75) when it cannot
// be read.
std::string ReadFileBytes(const std::string& path);

// The whole content of the file at path, converted from Windows-1252; raises the
// errors of ReadFileBytes.
std::string ReadWholeFile(const std::string& path);

// Cuts a text into its lines at the given line ends, one view at a time. The part
// after the last line end is a line too, even when empty.
class LineCutter {
 public:
  LineCutter(std::string_view text, LineEnds lineEnds) : text_(text), lineEnds_(lineEnds) {}
  // Moves to the next line; false after the last one.
  bool Next(std::string_view& line);

 private:
  std::string_view text_;
  LineEnds lineEnds_;
  std::size_t start_ = 0;
  bool done_ = false;
};

// The lines of a text that ReadLines keeps: every line but the empty ones and those
// that hold a NUL character, read in place from the text it owns.
class TextLines {
 public:
  // With runMessageLoop the host's message loop runs once per line and once per kept
  // line, as in the two passes of ReadLines. Raises Invalid procedure call (5) when
  // no line is kept.
  TextLines(std::string text, LineEnds lineEnds, bool runMessageLoop);

  // The number of kept lines.
  std::size_t size() const { return count_; }

  // Calls visit(line) with each kept line, in order.
  template <class Visit>
  void ForEach(Visit&& visit) const {
    LineCutter cutter(text_, lineEnds_);
    for (std::string_view line; cutter.Next(line);) {
      if (IsKept(line)) visit(line);
    }
  }

  static bool IsKept(std::string_view line) { return !line.empty() && line.find('\0') == std::string_view::npos; }

 private:
  std::string text_;
  LineEnds lineEnds_;
  std::size_t count_ = 0;
};

// Replaces fields with the parts of line cut at every occurrence of separator (not
// empty); two separators in a row make an empty field.
void CutFields(std::string_view line, std::string_view separator, std::vector<std::string_view>& fields);

// Reads the file with ReadWholeFile, cuts it into lines at the given line ends,
// drops every empty line and every line that holds a NUL character, and cuts each
// line at every occurrence of separator (two separators in a row make an empty
// field). With runMessageLoop the host's message loop runs once per line in each of
// the two passes. Raises the errors of ReadWholeFile, and Invalid procedure call
// (5) when no line is left.
LineTable ReadLines(const std::string& path, const std::string& separator, LineEnds lineEnds = LineEnds::Any,
                    bool runMessageLoop = true);

// Whether path (either separator) names an existing regular file that is not
// hidden (its name does not start with "."), following links. The name is taken
// literally: no wildcard matching. Any failure gives false.
bool FileExists(const std::string& path);

}  // namespace qorven
