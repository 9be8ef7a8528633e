#include "programs/common/survey_files.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>
#include <optional>

#include "programs/common/leading_number.h"
#include "programs/common/skip_failure.h"
#include "surface/geometry/survey_points.h"
#include "surface/support/automation_error.h"
#include "surface/support/rounding.h"
#include "surface/support/status.h"

namespace qorven {

// What tells the three polyline block files apart.
struct SurveyFiles::BlockFile {
  std::string_view keyword;
  cEnumModel kind;
  int firstCaption;          // text number
  bool closesPolygons;       // boundaries are closed by the reader
  bool progressBeforeLine;   // i / (n - 1) before the line, else (i + 1) / (n - 1) after it
  bool hundredBeforeAppend;  // the final 100 is sent before the last polyline is appended
  Collection<PointList>& collection;
};

namespace {

// Runs one step of a reading. A step that fails is skipped when skip is set; otherwise
// its error ends the reading.
template <class Step>
void runStep(bool skip, Step&& step) {
  if (skip) {
    (void)SkipFailure(step);
  } else {
    step();
  }
}

// Field k of a line read by the leading-number rule; raises Subscript out of range (9)
// when the line has no field k. A number beyond the range of a 64-bit float reads as
// an infinity, which no survey point holds: the point stays in its place, so that it
// is refused by its name, instead of ending the reading or taking another point's
// coordinate.
double coordinate(const std::vector<std::string_view>& fields, std::size_t k) {
  if (k >= fields.size()) Raise(errSubscriptOutOfRange);
  return LeadingNumberOrInfinity(fields[k]);
}

// The quotient as a percentage, halves to even, at most 100. A zero divisor raises
// Division by zero (11).
std::int32_t percentOf(std::size_t part, std::size_t whole) {
  if (whole == 0) Raise(errDivisionByZero);
  return std::min(RoundToInt32(static_cast<double>(part) / static_cast<double>(whole) * 100), 100);
}

}  // namespace

SurveyFiles::SurveyFiles(SurveyReading reading) : reading_(reading) {}

TextLines SurveyFiles::startReading(const std::string& path, int firstCaption, bool skip) {
  lineCaption_.made = false;
  if (reading_.window != nullptr) {
    runStep(skip, [&] { reading_.window->ListenToNewStatus(); });
    if (reading_.texts != nullptr) {
      runStep(skip, [&] { reading_.window->SetCaption(reading_.texts->Text(firstCaption)); });
      runStep(skip, [&] { reading_.window->Repaint(); });
    }
  }
  // The file's bytes as they stand: line ends, blanks, digits and keywords are ASCII,
  // which Windows-1252 and its UTF-8 form share.
  TextLines lines(ReadFileBytes(path), reading_.lineEnds, reading_.runMessageLoop);
  sendProgress(0);
  return lines;
}

void SurveyFiles::sendProgress(std::int32_t percent) {
  if (reading_.window != nullptr) ActiveStatus().SendEvents(percent, false);
}

void SurveyFiles::showLineCaption(std::size_t number, std::size_t lastIndex) {
  if (reading_.window == nullptr || reading_.texts == nullptr) return;
  LineCaption& caption = lineCaption_;
  if (!caption.made || caption.lastIndex != lastIndex) {
    const MessageList& texts = *reading_.texts;
    caption.text = texts.Text(9);
    caption.headSize = caption.text.size();
    caption.tail = " " + texts.Text(5) + " " + std::to_string(lastIndex);
    caption.lastIndex = lastIndex;
    caption.made = true;
  }
  char digits[24];
  const char* end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
  caption.text.resize(caption.headSize);
  caption.text.append(std::string_view(digits, static_cast<std::size_t>(end - digits))).append(caption.tail);
  reading_.window->SetCaption(caption.text);
  reading_.window->Repaint();
}

void SurveyFiles::ReadXYZ(const std::string& path) {
  SurfacePoints = std::make_shared<PointList>();
  shortPointLine_ = 0;
  // Without skipping, the first failing step raises and ends the reading.
  const bool skip = reading_.badPointLine == BadPointLine::TakesPreviousValue;
  std::optional<TextLines> lines;
  runStep(skip, [&] { lines.emplace(startReading(path, 8, skip)); });
  if (!lines) {  // skipped: nothing to read
    sendProgress(100);
    return;
  }
  const std::size_t n = lines->size();
  SurfacePoints->Reserve(static_cast<std::int32_t>(std::min<std::size_t>(n, std::numeric_limits<std::int32_t>::max())));
  std::vector<std::string_view> fields;
  double x = 0;
  double y = 0;
  double z = 0;
  std::int32_t percent = 0;
  std::size_t i = 0;
  lines->ForEach([&](std::string_view line) {
    CutFields(line, " ", fields);
    if (!skip && fields.size() < 3) {
      shortPointLine_ = i + 1;
      shortPointFields_ = fields.size();
    }
    runStep(skip, [&] { x = coordinate(fields, 0); });
    runStep(skip, [&] { y = coordinate(fields, 1); });
    runStep(skip, [&] { z = coordinate(fields, 2); });
    SurfacePoints->AddVertex(x, y, z, 0);
    if (reading_.window != nullptr) {
      runStep(skip, [&] { percent = percentOf(i, n - 1); });
      sendProgress(percent);
      runStep(skip, [&] { showLineCaption(i, n - 1); });
    }
    ++i;
  });
  sendProgress(100);
}

void SurveyFiles::ReadBoundaries(const std::string& path) {
  readBlocks(path, {"ZONA_INC", csHull, 15, true, false, false, *BoundaryPolygons});
}

void SurveyFiles::ReadBreaklines(const std::string& path) {
  readBlocks(path, {"BREAKLINE", cspath, 17, false, true, false, *ConstraintPolylines});
}

void SurveyFiles::ReadExclusions(const std::string& path) {
  readBlocks(path, {"ZONA_EXC", csHole, 16, false, true, true, *ConstraintPolylines});
}

void SurveyFiles::ReadPolylines(const std::string& path, std::string_view keyword, cEnumModel kind,
                                Collection<PointList>& polylines) {
  // The caption text is that of the boundary reader: only a window would show it.
  readBlocks(path, {keyword, kind, 15, false, true, false, polylines});
}

std::optional<std::string> SurveyFiles::RefusedPoint(const std::string& surfaceName, char decimalSeparator) const {
  if (shortPointLine_ != 0) {
    return "point " + std::to_string(shortPointLine_) + " of " + surfaceName + ".xyz has " +
           std::to_string(shortPointFields_) + " of the three fields x y z";
  }
  if (SurfacePoints) {
    if (auto refusal = SurveyPointsRefusal(*SurfacePoints, "point", " of " + surfaceName + ".xyz", decimalSeparator)) {
      return refusal;
    }
  }
  std::int32_t boundary = 0;
  for (const auto& polygon : *BoundaryPolygons) {
    const std::string whose = " of boundary " + std::to_string(++boundary) + " of " + surfaceName + ".bnd";
    if (auto refusal = SurveyPointsRefusal(*polygon, "vertex", whose, decimalSeparator)) return refusal;
  }
  // The break lines and exclusion zones, each numbered within its own file.
  std::int32_t breakLine = 0, zone = 0;
  for (const auto& polyline : *ConstraintPolylines) {
    const std::string whose = polyline->Model == csHole
                                  ? " of exclusion zone " + std::to_string(++zone) + " of " + surfaceName + ".exc"
                                  : " of break line " + std::to_string(++breakLine) + " of " + surfaceName + ".brk";
    if (auto refusal = SurveyPointsRefusal(*polyline, "vertex", whose, decimalSeparator)) return refusal;
  }
  return std::nullopt;
}

void SurveyFiles::readBlocks(const std::string& path, const BlockFile& file) {
  Collection<PointList>& collection = file.collection;
  auto newPolyline = [&] {
    auto polyline = std::make_shared<PointList>();
    polyline->Model = file.kind;
    return polyline;
  };
  std::shared_ptr<PointList> current = newPolyline();

  std::optional<TextLines> lines;
  try {
    lines.emplace(startReading(path, file.firstCaption, true));
  } catch (const AutomationError&) {
    return;  // nothing to read: no polyline is added
  }
  const std::size_t n = lines->size();
  std::vector<std::string_view> fields;

  // The coordinates of the vertex handled last: a field that cannot be read keeps them.
  double x = 0;
  double y = 0;
  double z = 0;
  std::int32_t percent = 0;
  std::size_t i = 0;
  lines->ForEach([&](std::string_view line) {
    CutFields(line, " ", fields);
    if (file.progressBeforeLine) {
      runStep(true, [&] { percent = percentOf(i, n - 1); });
      sendProgress(percent);
    }
    if (fields.front() == file.keyword) {
      if (current->count >= 1) {
        if (file.closesPolygons) {
          current->GetPoint(1, x, y, z);
          current->AddVertex(x, y, z, 0);
        }
        collection.Add(current);
        current = newPolyline();
      }
    } else {
      runStep(true, [&] { x = coordinate(fields, 0); });
      runStep(true, [&] { y = coordinate(fields, 1); });
      runStep(true, [&] { z = coordinate(fields, 2); });
      current->AddVertex(x, y, z, 0);
    }
    if (!file.progressBeforeLine) {
      runStep(true, [&] { percent = percentOf(i + 1, n - 1); });
      sendProgress(percent);
    }
    runStep(true, [&] { showLineCaption(file.progressBeforeLine ? i : i + 1, n - 1); });
    ++i;
  });

  if (file.closesPolygons && current->count >= 1) {
    double x1 = 0, y1 = 0, z1 = 0, xn = 0, yn = 0, zn = 0;
    current->GetPoint(1, x1, y1, z1);
    current->GetPoint(current->count, xn, yn, zn);
    if (PlanDistance(x1, y1, xn, yn) != 0) current->AddVertex(x1, y1, z1, 0);
  }
  if (file.hundredBeforeAppend) sendProgress(100);
  collection.Add(current);
  if (!file.hundredBeforeAppend) sendProgress(100);
}

}  // namespace qorven
