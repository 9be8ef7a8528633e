/*
 * Reads and writes the plain x y z point files of the decimation program. ImportDecimationFile
 * picks a field separator from the first line, cuts each line with fieldsOf, reads its first three
 * fields through pointOfLine and ReadLocaleNumber, and collects the points into a new list while
 * counting the lines it skips. WriteDecimationPoints writes a list back in full-stop numbers, and
 * ExportDecimationFile sends that through an atomic replace of the target file. The separator
 * found on import is handed back to the caller so that an export can reuse it.
 */
#include "programs/filedec/decimation_file.h"

#include <optional>
#include <vector>

#include "platform/registry/atomic_file.h"
#include "programs/common/command_line.h"
#include "surface/support/automation_error.h"
#include "surface/support/huge_text_file.h"
#include "surface/support/number_text.h"

namespace qorven {

std::string ChooseFieldSeparator(const std::string& firstLine, const std::string& previous, char decimalPoint) {
  // Later tests win: a semicolon file may hold decimal commas, a blank-separated one
  // commas after its numbers.
  const auto holds = [&](char c) { return firstLine.find(c) != std::string::npos; };
  // Example: "1,5;2,5;3" with a decimal comma gives ";" because the semicolon test runs last;
  // "1,5\t2,5\t3" with a decimal comma keeps TAB because the comma test is skipped; "1, 2, 3"
  // gives a blank over the comma.
  std::string separator = previous;
  if (holds('\t')) separator = "\t";
  if (holds(',') && !(decimalPoint == ',' && holds('\t'))) separator = ",";
  if (holds(' ')) separator = " ";
  if (holds(';')) separator = ";";
  return separator;
}

std::optional<double> ReadLocaleNumber(std::string_view field, char decimalPoint) {
  try {
    // An AutomationError from the conversion becomes nothing, so one bad field skips its line
    // instead of ending the import.
    return LocaleOrFullStopNumber(field, decimalPoint);
  } catch (const AutomationError&) {
    return std::nullopt;
  }
}

namespace {

// The words of a line between runs of blanks, as column-aligned files are laid out.
std::vector<std::string> blankSeparatedFields(const std::string& line) {
  std::vector<std::string> fields;
  // Example: "  10  20 " gives "10" and "20"; when no blank follows the last word, end is npos,
  // substr takes the rest and the next search also yields npos, which ends the loop.
  for (std::size_t start = line.find_first_not_of(' '); start != std::string::npos;) {
    const std::size_t end = line.find(' ', start);
    fields.push_back(line.substr(start, end - start));
    start = line.find_first_not_of(' ', end);
  }
  return fields;
}

std::vector<std::string> fieldsOf(const std::string& line, const std::string& separator) {
  // With no separator the whole line is one field, so pointOfLine finds fewer than three and skips
  // every line.
  if (separator.empty()) return {line};
  if (separator == " ") return blankSeparatedFields(line);
  // Only the first character of the separator is used for cutting.
  return SplitFields(line, separator.front());
}

// The point of one line, or nothing when its first three fields are not all numbers.
std::optional<VertexRecord> pointOfLine(const std::string& line, const std::string& separator, char decimalPoint) {
  const std::vector<std::string> fields = fieldsOf(line, separator);
  // Fields past the third are never read; a line with fewer than three fields counts as skipped.
  if (fields.size() < 3) return std::nullopt;
  const std::optional<double> x = ReadLocaleNumber(fields[0], decimalPoint);
  const std::optional<double> y = ReadLocaleNumber(fields[1], decimalPoint);
  const std::optional<double> z = ReadLocaleNumber(fields[2], decimalPoint);
  if (!x || !y || !z) return std::nullopt;
  VertexRecord point;
  point.X = *x;
  point.Y = *y;
  point.Z = *z;
  return point;
}

}  // namespace

DecimationImport ImportDecimationFile(const std::string& path, std::string& FieldSeparator, char decimalPoint,
                                      const std::function<void(std::int64_t)>& onLine) {
  HugeTextFile file;
  // HugeTextFile raises AutomationError when the file cannot be opened or read; FieldSeparator is
  // assigned only at the end, so it is then untouched.
  file.OpenFile(path, HTF_ACCESS_READ, HTF_OPEN_EXISTING, HTF_SHARE_READ, 32768);
  DecimationImport result;
  result.points = std::make_shared<PointList>();
  std::string separator = FieldSeparator;
  while (!file.Eof()) {
    const std::string line = file.ReadLine();
    // The separator comes from the first line alone, with the caller's separator as fallback, and
    // is then used for every line.
    if (result.lines == 0) separator = ChooseFieldSeparator(line, FieldSeparator, decimalPoint);
    ++result.lines;
    if (const std::optional<VertexRecord> point = pointOfLine(line, separator, decimalPoint)) {
      result.points->AddVertex(point->X, point->Y, point->Z, 0);
    } else {
      ++result.skipped;
    }
    // onLine receives the running count, 1 after the first line, so a caller can show progress.
    if (onLine) onLine(result.lines);
  }
  file.CloseFile();
  // An empty file leaves FieldSeparator as it was, since no first line was seen.
  if (result.lines > 0) FieldSeparator = separator;
  return result;
}

void WriteDecimationPoints(std::ostream& out, const PointList& points, const std::string& separator) {
  // One string is reused to build each line before a single stream write.
  std::string line;
  // Points are numbered from 1 to count; an empty list writes nothing.
  for (std::int32_t i = 1; i <= points.count; ++i) {
    double x = 0, y = 0, z = 0;
    points.GetPoint(i, x, y, z);
    line = FullStopNumberText(x);
    line += separator;
    line += FullStopNumberText(y);
    line += separator;
    line += FullStopNumberText(z);
    line += "\r\n";
    out << line;
  }
}

int ExportDecimationFile(const std::string& path, const PointList& points, const std::string& separator) {
  // The returned int is ReplaceFileAtomically's result, 0 when the file was written.
  return ReplaceFileAtomically(path, [&](std::ostream& out) { WriteDecimationPoints(out, points, separator); });
}

}  // namespace qorven
