#pragma once

#include <string>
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

// The whole content of the file at path (either separator), converted from
// Windows-1252. Raises File not found (53) when it does not exist and Path/File
// access error (75) when it cannot be read.
std::string ReadWholeFile(const std::string& path);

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
