/*
 * Reads text files into tables of fields. ReadFileBytes loads the bytes and ReadWholeFile converts
 * them from Windows-1252. TextLines then counts the kept lines in one pass, and ForEach cuts the
 * same owned text again with LineCutter in a second pass. ReadLines splits each kept line into
 * fields with CutFields.
 */
#include "programs/common/line_table.h"

#include <sys/stat.h>

#include "surface/support/automation_error.h"
#include "surface/support/cp1252.h"
#include "surface/support/file_access.h"
#include "surface/support/host_services.h"

namespace qorven {

bool LineCutter::Next(std::string_view& line) {
  if (done_) return false;
  std::size_t end = start_;
  std::size_t next = std::string_view::npos;
  // A CR followed by an LF ends one line, so "a\r\nb" gives "a", "b", but "a\n\rb" gives "a", "",
  // "b".
  if (lineEnds_ == LineEnds::Any) {
    while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n') ++end;
    if (end < text_.size()) next = end + (text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n' ? 2 : 1);
  } else {
    // Lone CR and LF stay inside the line.
    end = text_.find("\r\n", start_);
    if (end != std::string_view::npos) next = end + 2;
  }
  // Without a further line end the rest of the text is the last line. A text that ends with a line
  // end therefore yields a final empty line, which IsKept drops.
  if (next == std::string_view::npos) {
    line = text_.substr(start_);
    done_ = true;
  } else {
    line = text_.substr(start_, end - start_);
    start_ = next;
  }
  return true;
}

TextLines::TextLines(std::string text, LineEnds lineEnds, bool runMessageLoop)
    : text_(std::move(text)), lineEnds_(lineEnds) {
  LineCutter cutter(text_, lineEnds_);
  for (std::string_view line; cutter.Next(line);) {
    if (IsKept(line)) ++count_;
    if (runMessageLoop) Host().DoEvents();
  }
  // Kept lines are counted before any are cut, so a file with nothing to keep raises Invalid
  // procedure call before ReadLines builds anything.
  if (count_ == 0) Raise(errInvalidProcedureCall);
  if (runMessageLoop) {
    // A second round of DoEvents is run, one per kept line, to go with the visits of the second
    // pass.
    for (std::size_t i = 0; i < count_; ++i) Host().DoEvents();
  }
}

void CutFields(std::string_view line, std::string_view separator, std::vector<std::string_view>& fields) {
  // Clearing the vector lets ReadLines reuse the same one for every line. The views point into
  // line and live only as long as its text.
  fields.clear();
  std::size_t start = 0;
  for (std::size_t found; (found = line.find(separator, start)) != std::string_view::npos;) {
    fields.push_back(line.substr(start, found - start));
    start = found + separator.size();
  }
  fields.push_back(line.substr(start));
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in = OpenForReading(path);
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // tellg gives -1 when the seek to the end fails.
  if (!in || size < 0) Raise(errPathFileAccess);
  in.seekg(0, std::ios::beg);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.read(bytes.data(), size);
  // A read shorter than the size found raises Path/File access error rather than returning partial
  // bytes.
  if (in.gcount() != size) Raise(errPathFileAccess);
  return bytes;
}

std::string ReadWholeFile(const std::string& path) { return Cp1252ToUtf8(ReadFileBytes(path)); }

LineTable ReadLines(const std::string& path, const std::string& separator, LineEnds lineEnds, bool runMessageLoop) {
  // With an empty separator, CutFields would find a match at the same place forever.
  if (separator.empty()) Raise(errInvalidProcedureCall);
  const TextLines lines(ReadWholeFile(path), lineEnds, runMessageLoop);
  LineTable table;
  table.reserve(lines.size());
  std::vector<std::string_view> fields;
  lines.ForEach([&](std::string_view line) {
    CutFields(line, separator, fields);
    // The field views are copied into strings here, because they point into the text owned by
    // lines, which ends with this function.
    table.emplace_back(fields.begin(), fields.end());
  });
  return table;
}

bool FileExists(const std::string& path) {
  const std::string normalized = NormalizePath(path);
  const std::size_t slash = normalized.rfind('/');
  const std::string name = slash == std::string::npos ? normalized : normalized.substr(slash + 1);
  // An empty name, as from a path ending in "/", or a hidden name gives false without calling
  // stat.
  if (name.empty() || name.front() == '.') return false;
  struct stat info {};
  // stat follows links, and S_ISREG turns away directories and other kinds of file.
  return stat(normalized.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace qorven
