#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "programs/common/line_table.h"
#include "programs/common/message_list.h"
#include "surface/geometry/plane_geometry.h"
#include "surface/geometry/point_list.h"
#include "surface/support/collection.h"

namespace qorven {

// The plan distance between (x1, y1) and (x2, y2).
inline double PlanDistance(double x1, double y1, double x2, double y2) { return Distance2D(x1, y1, x2, y2); }

// The progress window that a program's readers report to while they read.
class ReadingWindow {
 public:
  virtual ~ReadingWindow() = default;
  // Gives the window a new Status as its event source and makes it ActiveStatus().
  virtual void ListenToNewStatus() = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  // Draws the window at once.
  virtual void Repaint() = 0;
};

// What a point line with a missing field does in ReadXYZ.
enum class BadPointLine {
  // Ends the reading: ReadXYZ raises the field's error, keeping the points before it,
  // and RefusedPoint names the line.
  EndsReading,
  // Takes the coordinate from the point before it (0 for the first); reading goes on.
  TakesPreviousValue,
};

// How a program reads survey files; the default is the surface builder's reading.
struct SurveyReading {
  LineEnds lineEnds = LineEnds::Any;
  bool runMessageLoop = true;  // once per line of each ReadLines pass
  BadPointLine badPointLine = BadPointLine::EndsReading;
  // The window that shows the reading: the readers give it a new Status, send every
  // progress value to ActiveStatus() (timer check off) and write its caption from
  // texts 5, 8, 9 and 15 to 17 of `texts`. Without a window (nullptr) they send no
  // progress and write no caption; without texts, no caption. Neither is owned.
  ReadingWindow* window = nullptr;
  const MessageList* texts = nullptr;
};

// The input of one surface: the surface point file (".xyz", one point "x y z" a
// line) and the polyline block files of its boundary polygons (".bnd", keyword
// "ZONA_INC", kind csHull, closed by the reader), break lines (".brk", "BREAKLINE",
// cspath) and exclusion zones (".exc", "ZONA_EXC", csHole). In a block file a line
// whose first field is exactly the keyword starts a new polyline; every other line
// is a vertex "x y z". Fields are separated by single blanks and read by the
// leading-number rule (LeadingNumber); empty lines count for nothing. A number beyond
// the range of a 64-bit float reads as an infinity of its sign (LeadingNumberOrInfinity),
// which no survey point holds (IsSurveyPoint): its point or vertex is read all the
// same, in its place, for the caller to refuse by name.
class SurveyFiles {
 public:
  explicit SurveyFiles(SurveyReading reading = {});

  // The points of the surface; none until ReadXYZ.
  std::shared_ptr<PointList> SurfacePoints;
  // The boundary polygons, in file order.
  std::shared_ptr<Collection<PointList>> BoundaryPolygons = std::make_shared<Collection<PointList>>();
  // The break lines, then the exclusion zones, in the order read.
  std::shared_ptr<Collection<PointList>> ConstraintPolylines = std::make_shared<Collection<PointList>>();

  // Replaces SurfacePoints with a new list (tdPoint) of the file's points, in file
  // order, T their ordinals. With BadPointLine::EndsReading the first failure ends
  // the reading and is raised, the points read before it staying: a file that
  // cannot be cut into lines (no non-empty line), a bad point line, a single line
  // (after its point, when a window takes
  // progress: no percentage can be computed) and a missing text. With
  // TakesPreviousValue nothing is raised.
  void ReadXYZ(const std::string& path);

  // Append the polylines of a block file to their collection. A vertex line with a
  // missing field takes that coordinate from the vertex handled last
  // (0 before the first). ReadBoundaries closes each polygon by appending a copy of
  // its first vertex: always when the next keyword line comes, at the end of the
  // file only when the last vertex lies apart from the first in plan. The polyline
  // open at the end of the file is appended even when empty (a file that ends with
  // a keyword line adds an empty polyline); a file that cannot be cut into lines
  // adds nothing. Raise nothing.
  void ReadBoundaries(const std::string& path);
  void ReadBreaklines(const std::string& path);
  void ReadExclusions(const std::string& path);

  // Appends the polylines of a block file of another keyword to `polylines`, as the
  // readers above do, each of kind `kind` and left as read (not closed).
  void ReadPolylines(const std::string& path, std::string_view keyword, cEnumModel kind,
                     Collection<PointList>& polylines);

  // The refusal of the point line that ended the last ReadXYZ for want of a field
  // ("point 4 of s.xyz has 2 of the three fields x y z"), else of the first point or
  // vertex read that is not a survey point (survey_point.h), named by its file
  // (surfaceName with the extension of its kind), polyline and place, its coordinates
  // in the form of decimalSeparator: "point 3 of s.xyz (...) is not a survey point:
  // ...", "vertex 2 of boundary 1 of s.bnd ...", "... of break line 1 of s.brk", "...
  // of exclusion zone 1 of s.exc". Nothing when every one is.
  std::optional<std::string> RefusedPoint(const std::string& surfaceName, char decimalSeparator) const;

 private:
  struct BlockFile;
  void readBlocks(const std::string& path, const BlockFile& file);
  // The first steps of every reader: the window's new Status and first caption, then
  // the file's lines cut as ReadLines cuts them, with this reading's line ends and
  // message loop, then progress 0. With skip, a window step that fails is passed
  // over; the failures of reading the lines are raised.
  TextLines startReading(const std::string& path, int firstCaption, bool skip);
  void sendProgress(std::int32_t percent);
  void showLineCaption(std::size_t number, std::size_t lastIndex);

  // The caption after a line, rebuilt in place for every line: text 9 (head), the
  // number, then a blank, text 5, a blank and the last line index (tail). Made at the
  // first line of each reading, from the texts as they are then.
  struct LineCaption {
    bool made = false;
    std::size_t lastIndex = 0;
    std::size_t headSize = 0;
    std::string tail;
    std::string text;
  };

  SurveyReading reading_;
  // The point line, from 1, at which the last ReadXYZ ended for want of a field, and
  // the fields it had; 0 when none did.
  std::size_t shortPointLine_ = 0;
  std::size_t shortPointFields_ = 0;
  LineCaption lineCaption_;
};

}  // namespace qorven
