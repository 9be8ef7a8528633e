#include "programs/common/line_table.h"

#include <sys/stat.h>

#include <iterator>

#include "surface/support/automation_error.h"
#include "surface/support/cp1252.h"
#include "surface/support/file_access.h"
#include "surface/support/host_services.h"

namespace qorven {

namespace {

std::vector<std::string> cutAnyLineEnd(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.push_back(std::move(line));
      line.clear();
    } else {
      line += c;
    }
  }
  lines.push_back(std::move(line));
  return lines;
}

std::vector<std::string> cutAt(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t found; (found = text.find(separator, start)) != std::string::npos;) {
    parts.push_back(text.substr(start, found - start));
    start = found + separator.size();
  }
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in = OpenForReading(path);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) Raise(errPathFileAccess);
  return Cp1252ToUtf8(bytes);
}

LineTable ReadLines(const std::string& path, const std::string& separator, LineEnds lineEnds, bool runMessageLoop) {
  if (separator.empty()) Raise(errInvalidProcedureCall);
  const std::string text = ReadWholeFile(path);
  std::vector<std::string> lines = lineEnds == LineEnds::Any ? cutAnyLineEnd(text) : cutAt(text, "\r\n");

  std::vector<std::string> kept;
  for (std::string& line : lines) {
    if (!line.empty() && line.find('\0') == std::string::npos) kept.push_back(std::move(line));
    if (runMessageLoop) Host().DoEvents();
  }
  if (kept.empty()) Raise(errInvalidProcedureCall);

  LineTable table;
  table.reserve(kept.size());
  for (const std::string& line : kept) {
    table.push_back(cutAt(line, separator));
    if (runMessageLoop) Host().DoEvents();
  }
  return table;
}

bool FileExists(const std::string& path) {
  const std::string normalized = NormalizePath(path);
  const std::size_t slash = normalized.rfind('/');
  const std::string name = slash == std::string::npos ? normalized : normalized.substr(slash + 1);
  if (name.empty() || name.front() == '.') return false;
  struct stat info {};
  return stat(normalized.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace qorven
