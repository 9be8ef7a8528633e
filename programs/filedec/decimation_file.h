#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "surface/geometry/point_list.h"

namespace qorven {

// The decimation point file: any text file of points, one "x<separator>y<separator>z"
// a line (fields after the third are ignored, there is no header), Windows-1252 on
// disk, lines ending in LF or CR LF.

// The field separator that a file's first line shows: ";" when the line holds a
// semicolon, else a blank when it holds a blank, else "," when it holds a comma,
// else TAB when it holds a TAB; when it holds none of them, previous (the separator
// of the import before, or "" for none: each line is then one field). Where the
// decimal separator is the comma, a comma counts only in a line without TAB, where
// it can be nothing else.
std::string ChooseFieldSeparator(const std::string& firstLine, const std::string& previous, char decimalPoint);

// Reads a field as a number in the user's form or in the full-stop form of the
// suite's exports (LocaleOrFullStopNumber with the locale's decimalPoint), so that
// an exported file reads back as it was written. Nothing for a field that is no
// number as a whole, the empty field included, and for one beyond the range of a
// 64-bit float.
std::optional<double> ReadLocaleNumber(std::string_view field, char decimalPoint);

struct DecimationImport {
  std::shared_ptr<PointList> points;  // one point per line that gave three numbers, in file order
  std::int64_t lines = 0;             // the lines read
  std::int64_t skipped = 0;           // the lines that did not give three numbers (empty ones too)
};

// Reads the file at path. FieldSeparator is chosen from its first line (see
// ChooseFieldSeparator) and updated; each line is cut at every separator and its
// first three fields are read by ReadLocaleNumber. Where the blank is the
// separator, a run of blanks separates as one and blanks at either end of a line
// separate nothing (column-aligned files). onLine is called after every line with
// the number of lines read so far. Raises the AutomationError of
// HugeTextFile when the file cannot be opened or read; FieldSeparator is then left
// as it was.
DecimationImport ImportDecimationFile(const std::string& path, std::string& FieldSeparator, char decimalPoint,
                                      const std::function<void(std::int64_t)>& onLine);

// Writes the points in list order, one line each: x, separator, y, separator, z in
// the full-stop number text (.5, -.25), each line ending in CR LF.
void WriteDecimationPoints(std::ostream& out, const PointList& points, const std::string& separator);

// Writes the file at path whole through a temporary file (see
// ReplaceFileAtomically); returns 0, or the errno of the failed step, with any
// earlier file at path left as it was.
int ExportDecimationFile(const std::string& path, const PointList& points, const std::string& separator);

}  // namespace qorven
