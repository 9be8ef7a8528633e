/*
 * Parses the CAD host's outline text into a closed polygon. The first line fixes the delimiter and
 * holds the sub-classes, entity handle and layer. Each following LINEA line adds one vertex, and
 * each ARCO line adds an arc sampled into 101 points, with the next line as the arc's end point.
 * Reading stops at the first blank line. Problems come back as an OutlineFault with its line
 * number, not as an exception.
 */
#include "programs/shape/outline_text.h"

#include <cmath>

#include "programs/common/command_line.h"
#include "programs/common/leading_number.h"
#include "surface/support/automation_error.h"

namespace qorven {

// atan covers only -π/2 to π/2, so adding π when dx < 0 widens the result to (-π/2, 3π/2): dy = 1,
// dx = -1 gives -π/4 + π = 3π/4. With dx = 0 the sign of dy picks ±π/2, and dy = 0 gives -π/2.
double AngleOf(double dy, double dx) {
  if (dx != 0) {
    const double angle = std::atan(dy / dx);
    return dx < 0 ? angle + kOutlinePi : angle;
  }
  return dy > 0 ? kOutlinePi / 2 : -kOutlinePi / 2;
}

namespace {

constexpr int kArcSteps = 100;

std::string upperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// A trailing '\r' is dropped so CRLF text splits the same way. The piece after the last '\n' is
// always kept, so the result has at least one line, even for empty text.
std::vector<std::string> linesOf(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1) {
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
  }
  lines.emplace_back(text.substr(start));
  return lines;
}

// Appends the arc's points; false, appending none, when a point lies beyond the
// range of a 64-bit float.
bool appendArc(Outline& outline, double x, double y, double cx, double cy, double r, double ex, double ey) {
  const double a1 = AngleOf(y - cy, x - cx);
  const double a2 = AngleOf(ey - cy, ex - cx);
  // The sweep is brought into (-π, π], so the arc takes the shorter way round: a1 = 5π/4, a2 =
  // -π/4 gives -3π/2, turned into π/2.
  double sweep = a2 - a1;
  if (sweep <= -kOutlinePi) {
    sweep += 2 * kOutlinePi;
  } else if (sweep > kOutlinePi) {
    sweep -= 2 * kOutlinePi;
  }
  // Points are gathered apart so that an arc failing midway appends nothing.
  std::vector<double> xs, ys;
  for (int k = 0; k <= kArcSteps; ++k) {
    const double angle = a1 + k * (sweep / kArcSteps);
    xs.push_back(cx + r * std::cos(angle));
    ys.push_back(cy + r * std::sin(angle));
    if (!std::isfinite(xs.back()) || !std::isfinite(ys.back())) return false;
  }
  outline.X.insert(outline.X.end(), xs.begin(), xs.end());
  outline.Y.insert(outline.Y.end(), ys.begin(), ys.end());
  return true;
}

}  // namespace

OutlineReading ReadOutline(std::string_view text) {
  OutlineReading reading;
  auto fail = [&](OutlineFault fault, int line) {
    reading.fault = fault;
    reading.line = line;
    return reading;
  };
  const std::vector<std::string> lines = linesOf(text);
  // Here any of the four marks counts; the loop below picks which one.
  const std::size_t found = lines[0].find_first_of(",;\t ");
  if (found == std::string::npos) return fail(OutlineFault::NoDelimiter, 1);
  // The first of the four kinds to occur, in this order, wherever it stands.
  char delimiter = ' ';
  // A later candidate overwrites an earlier one, so a comma anywhere wins over a semicolon, a
  // semicolon over a tab, and a tab over a blank.
  for (const char candidate : {' ', '\t', ';', ','}) {
    if (lines[0].find(candidate) != std::string::npos) delimiter = candidate;
  }

  const std::vector<std::string> header = SplitFields(TrimBlanks(lines[0]), delimiter);
  if (header.size() < 3) return fail(OutlineFault::ShortHeader, 1);
  Outline& outline = reading.outline;
  outline.subClasses = TrimBlanks(header[0]);
  outline.entityHandle = TrimBlanks(header[1]);
  outline.layer = TrimBlanks(header[2]);

  for (std::size_t i = 1; i < lines.size(); ++i) {
    const int lineNumber = static_cast<int>(i) + 1;
    const std::string line = TrimBlanks(lines[i]);
    if (line.empty()) break;
    const std::vector<std::string> fields = SplitFields(line, delimiter);
    // Lines with fewer than three fields, and kinds other than LINEA and ARCO, are skipped without
    // a fault.
    if (fields.size() < 3) continue;
    const std::string kind = upperAscii(TrimBlanks(fields[2]));
    try {
      if (kind == "LINEA") {
        outline.X.push_back(LeadingNumber(fields[0]));
        outline.Y.push_back(LeadingNumber(fields[1]));
      } else if (kind == "ARCO" && fields.size() >= 6 && i + 1 < lines.size()) {
        const std::vector<std::string> end = SplitFields(TrimBlanks(lines[i + 1]), delimiter);
        if (end.size() < 2) return fail(OutlineFault::BadArc, lineNumber);
        if (!appendArc(outline, LeadingNumber(fields[0]), LeadingNumber(fields[1]), LeadingNumber(fields[3]),
                       LeadingNumber(fields[4]), LeadingNumber(fields[5]), LeadingNumber(end[0]),
                       LeadingNumber(end[1]))) {
          return fail(OutlineFault::BadNumber, lineNumber);
        }
        // The end-point line has been used by the arc, so it is not read again as a vertex.
        ++i;
      }
    } catch (const AutomationError&) {
      // LeadingNumber reports unreadable numbers through AutomationError.
      return fail(OutlineFault::BadNumber, lineNumber);
    }
  }

  if (outline.X.size() < 3) return fail(OutlineFault::TooFewVertices, 0);
  // The first vertex is repeated only when the last one differs, so an outline that is already
  // closed gets no duplicate.
  if (outline.X.front() != outline.X.back() || outline.Y.front() != outline.Y.back()) {
    outline.X.push_back(outline.X.front());
    outline.Y.push_back(outline.Y.front());
  }
  return reading;
}

}  // namespace qorven
