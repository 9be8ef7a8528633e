/*
 * Checks SurveyFiles on files written to a temporary folder. The tests cover how ReadXYZ reads
 * point lines field by field and what a short line does under each BadPointLine mode. They also
 * show how numbers past the double range stay in place for RefusedPoint, and how the block readers
 * start, close and order their polylines. The last part plugs a RecordingWindow into SurveyReading
 * and compares the exact run of listens, captions and percentages each reader sends, so reordering
 * those steps in a reader breaks these lists. Tests with a window end by making a fresh Status
 * listen, in place of the one whose handler holds the finished test's window.
 */
#include "programs/common/survey_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "surface/support/automation_error.h"
#include "surface/support/status.h"
#include "tests/support/error_number.h"
#include "tests/support/process_locale.h"
#include "tests/support/temp_folder.h"

namespace qorven {
namespace {

using testing_support::TempFolder;

// X, Y, Z of each vertex (T left out).
std::vector<std::vector<double>> coordinatesOf(const PointList& list) {
  std::vector<std::vector<double>> result;
  // VerticesOf gives each vertex as a VertexRecord; only X, Y and Z are kept, in list order.
  for (const VertexRecord& v : VerticesOf(list)) result.push_back({v.X, v.Y, v.Z});
  return result;
}

using Coordinates = std::vector<std::vector<double>>;

class SurveyFilesTest : public testing::Test {
 protected:
  TempFolder folder_;
};

// ---------------------------------------------------------------------------
// Surface point file
// ---------------------------------------------------------------------------

TEST_F(SurveyFilesTest, PointLinesAreReadFieldByField) {
  SurveyFiles files;
  // A fourth field, two blanks (empty second field), a leading blank (empty first
  // field) and decimal commas.
  files.ReadXYZ(folder_.Write("s.xyz", "1 2 3 4\r\n1  2\r\n 1 2\r\n1,5 2,5 3,5\r\n-0.5 1e2 -999\r\n"));
  ASSERT_NE(files.SurfacePoints, nullptr);
  EXPECT_EQ(files.SurfacePoints->Model, tdPoint);
  EXPECT_EQ(VerticesOf(*files.SurfacePoints),
            (std::vector<VertexRecord>{{1, 2, 3, 1}, {1, 0, 2, 2}, {0, 1, 2, 3}, {1, 2, 3, 4}, {-0.5, 100, -999, 5}}));
}

TEST_F(SurveyFilesTest, ShortPointLineEndsTheBuildersReading) {
  std::string text;
  for (int i = 1; i <= 100; ++i) text += std::to_string(i) + " 0 1\n";
  SurveyFiles files;
  EXPECT_EQ(test::ErrorNumberOf([&] { files.ReadXYZ(folder_.Write("short.xyz", text + "7 8\n200 0 1\n")); }),
            errSubscriptOutOfRange);
  EXPECT_EQ(files.SurfacePoints->count, 100);
}

TEST_F(SurveyFilesTest, ShortPointLineTakesThePreviousValuesWhenAsked) {
  // Settings: CrLfPairs line ends, no message loop, and TakesPreviousValue for a line with a
  // missing field.
  SurveyFiles files({LineEnds::CrLfPairs, false, BadPointLine::TakesPreviousValue});
  files.ReadXYZ(folder_.Write("s.xyz", "7 8\r\n1 2 3\r\n4 5\r\n"));
  // Traced: "7 8" has no point before it, so z=0. "4 5" takes z=3 from "1 2 3".
  EXPECT_EQ(coordinatesOf(*files.SurfacePoints), (Coordinates{{7, 8, 0}, {1, 2, 3}, {4, 5, 3}}));
}

// A number past the range of a 64-bit float ended the builder's reading, which built a
// surface of the points before it, and took the coordinate of the point or vertex
// before it elsewhere: it is read in its place as an infinity of its sign, which the
// callers refuse by name (RefusedPoint). A number too small to hold reads as 0.
TEST_F(SurveyFilesTest, NumberPastTheRangeStaysInItsPlaceForTheRefusal) {
  const auto refusal = [](const std::string& point) {
    // The same refusal text covers x, y and z, whichever holds the infinity.
    return point + " is not a survey point: x and y must be numbers below 2147483648 in size, z a number";
  };
  // Each of x, y and z gets one number past the range. 1e-400 is too small for a double, so it
  // reads as 0 and leaves a survey point.
  const std::string points = "1 2 3\r\n1e400 5 5\r\n5 -1e400 5\r\n5 5 1E+400\r\n1e-400 6 6\r\n7 8 9\r\n";
  const Coordinates read = {{1, 2, 3}, {HUGE_VAL, 5, 5}, {5, -HUGE_VAL, 5}, {5, 5, HUGE_VAL}, {0, 6, 6}, {7, 8, 9}};
  // Both modes read the same points: a number past the range is not a missing field, so nothing is
  // raised and nothing is taken from the point before.
  for (const BadPointLine bad : {BadPointLine::EndsReading, BadPointLine::TakesPreviousValue}) {
    SurveyFiles files({LineEnds::Any, false, bad});
    files.ReadXYZ(folder_.Write("s.xyz", points));
    EXPECT_EQ(coordinatesOf(*files.SurfacePoints), read);
    // Only the first refused point is named, point 2. The infinity shows as "Inf", and its
    // coordinates hold no decimals for ',' to change.
    EXPECT_EQ(files.RefusedPoint("s", ','), refusal("point 2 of s.xyz (Inf 5 5)"));
  }

  SurveyFiles files;
  // The second boundary keeps its infinite vertex. At the end of the file it is closed by a copy
  // of (0,0,0), because (1,1) lies apart from it in plan.
  files.ReadBoundaries(folder_.Write("s.bnd", "ZONA_INC\n0 0 0\n10 0 0\n10 10 0\nZONA_INC\n0 0 0\n1e400 0 0\n1 1 0\n"));
  files.ReadBreaklines(folder_.Write("s.brk", "BREAKLINE\n1 1 1\n2 2 -1e400\n"));
  files.ReadExclusions(folder_.Write("s.exc", "ZONA_EXC\n5 5 0\n6 5 0\n6 1e999 0\n"));
  EXPECT_EQ(coordinatesOf(*files.BoundaryPolygons->Item(2)),
            (Coordinates{{0, 0, 0}, {HUGE_VAL, 0, 0}, {1, 1, 0}, {0, 0, 0}}));
  EXPECT_EQ(coordinatesOf(*files.ConstraintPolylines->Item(1)), (Coordinates{{1, 1, 1}, {2, 2, -HUGE_VAL}}));
  EXPECT_EQ(coordinatesOf(*files.ConstraintPolylines->Item(2)), (Coordinates{{5, 5, 0}, {6, 5, 0}, {6, HUGE_VAL, 0}}));
  EXPECT_EQ(files.RefusedPoint("s", '.'), refusal("vertex 2 of boundary 2 of s.bnd (Inf 0 0)"));
  // Each removal brings the next refusal forward. Boundaries are searched first, then
  // ConstraintPolylines in their order.
  files.BoundaryPolygons->Remove(2);
  EXPECT_EQ(files.RefusedPoint("s", '.'), refusal("vertex 2 of break line 1 of s.brk (2 2 -Inf)"));
  files.ConstraintPolylines->Remove(1);
  // 1e999 in y of an exclusion vertex also reads as +Inf.
  EXPECT_EQ(files.RefusedPoint("s", '.'), refusal("vertex 3 of exclusion zone 1 of s.exc (6 Inf 0)"));
}

TEST_F(SurveyFilesTest, UnreadablePointFileGivesAnEmptyListThatReplacesTheOldOne) {
  SurveyFiles files;
  files.ReadXYZ(folder_.Write("s.xyz", "1 2 3\n4 5 6\n"));
  // A file with no lines raises an invalid procedure call, yet it still replaces the two points
  // read before with an empty list, not with null.
  EXPECT_EQ(test::ErrorNumberOf([&] { files.ReadXYZ(folder_.Write("empty.xyz", "")); }), errInvalidProcedureCall);
  ASSERT_NE(files.SurfacePoints, nullptr);
  EXPECT_EQ(files.SurfacePoints->count, 0);
}

// The builder's readers under the process locale that QApplication sets: "." is the
// decimal point and every digit is kept, a decimal comma still ends the number.
class SurveyFilesUnderProcessLocale : public testing_support::UnderProcessLocale<SurveyFilesTest> {};

TEST_P(SurveyFilesUnderProcessLocale, ReadAsUnderC) {
  SurveyFiles files;
  // Projected coordinates must keep every digit, and "500330,25" still stops at the comma, reading
  // 500330.
  files.ReadXYZ(folder_.Write("s.xyz", "500323.833 4100150.849 806.037\r\n-0.5 1e2 -999\r\n500330,25 4100160 807\r\n"));
  EXPECT_EQ(coordinatesOf(*files.SurfacePoints),
            (Coordinates{{500323.833, 4100150.849, 806.037}, {-0.5, 100, -999}, {500330, 4100160, 807}}));
  files.ReadBreaklines(
      folder_.Write("s.brk", "BREAKLINE\n500323.833 4100150.849 806.037\n500340.125 4100170.5 -7.25\n"));
  ASSERT_EQ(files.ConstraintPolylines->Count(), 1);
  EXPECT_EQ(coordinatesOf(*files.ConstraintPolylines->Item(1)),
            (Coordinates{{500323.833, 4100150.849, 806.037}, {500340.125, 4100170.5, -7.25}}));
}

// Runs ReadAsUnderC once under each process locale the macro lists.
QORVEN_UNDER_PROCESS_LOCALES(SurveyFilesUnderProcessLocale);

// ---------------------------------------------------------------------------
// Polyline block files
// ---------------------------------------------------------------------------

TEST_F(SurveyFilesTest, BoundariesAreClosedAtEveryKeywordAndAtTheEndWhenOpen) {
  SurveyFiles files;
  files.ReadBoundaries(folder_.Write("s.bnd",
                                     "ZONA_INC\n0 0 1\n10 0 2\n10 10 3\n0 0 1\n"  // already closed: closed again
                                     "ZONA_INC\n20 20 0\n30 20 0\n30 30 0\n"));    // open at the end: closed
  ASSERT_EQ(files.BoundaryPolygons->Count(), 2);
  const PointList& first = *files.BoundaryPolygons->Item(1);
  const PointList& second = *files.BoundaryPolygons->Item(2);
  EXPECT_EQ(first.Model, csHull);
  // The first polygon already ends on (0,0,1), yet the next keyword appends another copy of it,
  // giving five vertices.
  EXPECT_EQ(coordinatesOf(first), (Coordinates{{0, 0, 1}, {10, 0, 2}, {10, 10, 3}, {0, 0, 1}, {0, 0, 1}}));
  EXPECT_EQ(coordinatesOf(second), (Coordinates{{20, 20, 0}, {30, 20, 0}, {30, 30, 0}, {20, 20, 0}}));
  // The closing copy takes the next ordinal, 4, after the three vertices read.
  EXPECT_EQ(VerticesOf(second).back().T, 4);

  // At the end of the file a polygon whose ends meet in plan stays as it is.
  SurveyFiles closed;
  closed.ReadBoundaries(folder_.Write("c.bnd", "ZONA_INC\n0 0 0\n1 0 0\n1 1 0\n0 0 5\n"));
  // The last vertex (0,0,5) meets the first in plan and differs only in z, so no copy is added and
  // four vertices stay.
  EXPECT_EQ(closed.BoundaryPolygons->Item(1)->count, 4);
}

TEST_F(SurveyFilesTest, TrailingKeywordLeavesAnEmptyPolyline) {
  SurveyFiles files;
  files.ReadBoundaries(folder_.Write("s.bnd", "ZONA_INC\n0 0 0\n1 0 0\n1 1 0\nZONA_INC\n"));
  ASSERT_EQ(files.BoundaryPolygons->Count(), 2);
  // The second keyword closes the first polygon, 3 + 1 = 4 vertices, and opens an empty one. The
  // end of the file adds that empty one as a csHull, unclosed.
  EXPECT_EQ(files.BoundaryPolygons->Item(1)->count, 4);
  EXPECT_EQ(files.BoundaryPolygons->Item(2)->count, 0);
  EXPECT_EQ(files.BoundaryPolygons->Item(2)->Model, csHull);

  // Break lines are never closed, so the first keeps its two vertices; the trailing keyword again
  // adds an empty one.
  files.ReadBreaklines(folder_.Write("s.brk", "BREAKLINE\n0 0 0\n1 0 0\nBREAKLINE\n"));
  ASSERT_EQ(files.ConstraintPolylines->Count(), 2);
  EXPECT_EQ(files.ConstraintPolylines->Item(1)->count, 2);
  EXPECT_EQ(files.ConstraintPolylines->Item(2)->count, 0);
}

TEST_F(SurveyFilesTest, KeywordMatchesTheWholeFirstFieldWithCase) {
  SurveyFiles files;
  // Vertex lines before the first keyword belong to the first polyline; repeated
  // keywords with nothing between them change nothing.
  files.ReadBreaklines(folder_.Write("s.brk",
                                     "1 1 1\nBREAKLINE extra fields\nBREAKLINE\n2 2 2\n"
                                     "breakline 5 6\nBREAKLINEX 7 8\n"));
  // Traced: "1 1 1" forms polyline 1 with no keyword before it. "BREAKLINE extra fields" starts
  // polyline 2, since only its first field is checked. "breakline" and "BREAKLINEX" are not the
  // keyword, so they are vertices whose x reads 0; they still have their y and z.
  ASSERT_EQ(files.ConstraintPolylines->Count(), 2);
  EXPECT_EQ(coordinatesOf(*files.ConstraintPolylines->Item(1)), (Coordinates{{1, 1, 1}}));
  EXPECT_EQ(coordinatesOf(*files.ConstraintPolylines->Item(2)), (Coordinates{{2, 2, 2}, {0, 5, 6}, {0, 7, 8}}));
}

TEST_F(SurveyFilesTest, MissingFieldsTakeTheVertexHandledLast) {
  SurveyFiles files;
  files.ReadBreaklines(folder_.Write("s.brk", "BREAKLINE\n1 2 3\n7 8\n9\n"));
  // Traced: "7 8" takes z=3 from "1 2 3", and "9" takes y=8 and z=3 from "7 8 3".
  EXPECT_EQ(coordinatesOf(*files.ConstraintPolylines->Item(1)), (Coordinates{{1, 2, 3}, {7, 8, 3}, {9, 8, 3}}));

  // After a closing step the vertex handled last is the first vertex it copied.
  files.ReadBoundaries(folder_.Write("s.bnd", "ZONA_INC\n1 2 3\n4 5 6\nZONA_INC\n9\n"));
  // (A one-vertex polygon meets itself, so the end of the file does not close it.)
  EXPECT_EQ(coordinatesOf(*files.BoundaryPolygons->Item(2)), (Coordinates{{9, 2, 3}}));
  // Before the first vertex of a file they are 0.
  files.ReadExclusions(folder_.Write("s.exc", "ZONA_EXC\n5\n"));
  EXPECT_EQ(coordinatesOf(*files.ConstraintPolylines->Item(2)), (Coordinates{{5, 0, 0}}));
}

TEST_F(SurveyFilesTest, BreakLinesComeBeforeExclusionZones) {
  SurveyFiles files;
  files.ReadBreaklines(folder_.Write("s.brk", "BREAKLINE\n0 0 0\n1 1 1\nBREAKLINE\n2 2 2\n3 3 3\n"));
  files.ReadExclusions(folder_.Write("s.exc", "ZONA_EXC\n5 5 0\n6 5 0\n6 6 0\n"));
  std::vector<cEnumModel> kinds;
  for (const auto& polyline : *files.ConstraintPolylines) kinds.push_back(polyline->Model);
  // The two cspath break lines come first, then the csHole zone, all in one collection in the
  // order of the calls.
  EXPECT_EQ(kinds, (std::vector<cEnumModel>{cspath, cspath, csHole}));
  // Exclusion zones are not closed by the reader.
  EXPECT_EQ(files.ConstraintPolylines->Item(3)->count, 3);
}

TEST_F(SurveyFilesTest, FileWithoutLinesAddsNoPolyline) {
  SurveyFiles files;
  // A file of only line ends and a missing file both add nothing and raise nothing, unlike
  // ReadXYZ.
  files.ReadBoundaries(folder_.Write("s.bnd", "\r\n\r\n"));
  files.ReadBreaklines(folder_.File("missing.brk"));
  EXPECT_EQ(files.BoundaryPolygons->Count(), 0);
  EXPECT_EQ(files.ConstraintPolylines->Count(), 0);
}

// ---------------------------------------------------------------------------
// Progress and captions
// ---------------------------------------------------------------------------

// Records what the readers tell the window, progress included.
class RecordingWindow : public ReadingWindow {
 public:
  std::vector<std::string> events;
  // Reports the collection size at each progress call; the exclusion test hooks it to
  // ConstraintPolylines.
  std::function<std::int32_t()> collectionCount = [] { return 0; };
  std::vector<std::int32_t> countAtProgress;

  void ListenToNewStatus() override {
    auto status = std::make_shared<Status>();
    // Each percentage a reader sends reaches this handler through the Status that Listen made
    // active.
    status->OnProgress([this](std::int32_t& percent) {
      events.push_back(std::to_string(percent) + "%");
      countAtProgress.push_back(collectionCount());
    });
    status->Listen();
    events.push_back("listen");
  }
  void SetCaption(const std::string& caption) override { events.push_back(caption); }
  // Repainting leaves no trace in the record.
  void Repaint() override {}
};

MessageList numberedTexts() {
  std::vector<std::string> texts;
  for (int n = 1; n <= 50; ++n) texts.push_back("t" + std::to_string(n));
  texts[9 - 1] = "Line ";
  texts[5 - 1] = "of";
  return MessageList(texts);
}

struct ProgressCase {
  std::string name;
  void (SurveyFiles::*reader)(const std::string&);
  std::string text;
  std::vector<std::string> events;
};

class ReaderProgress : public testing::TestWithParam<ProgressCase> {
 protected:
  // Makes a fresh Status active, so no later progress reaches this test's window.
  void TearDown() override { std::make_shared<Status>()->Listen(); }
  TempFolder folder_;
};

TEST_P(ReaderProgress, SendsEveryPercentageAndCaption) {
  const ProgressCase& c = GetParam();
  const MessageList texts = numberedTexts();
  RecordingWindow window;
  // The message loop is on, with the default line ends and bad-line handling, a window and texts,
  // so every step reaches the record.
  SurveyFiles files({LineEnds::Any, true, BadPointLine::EndsReading, &window, &texts});
  (files.*c.reader)(folder_.Write("input", c.text));
  EXPECT_EQ(window.events, c.events);
}

INSTANTIATE_TEST_SUITE_P(
    Readers, ReaderProgress,
    testing::Values(
        ProgressCase{"points",
                     &SurveyFiles::ReadXYZ,
                     "1 1 1\n2 2 2\n3 3 3\n",
                     {"listen", "t8", "0%", "0%", "Line 0 of 2", "50%", "Line 1 of 2", "100%", "Line 2 of 2",
                      "100%"}},
        ProgressCase{"boundaries_after_each_line_one_ahead",
                     &SurveyFiles::ReadBoundaries,
                     "ZONA_INC\n0 0 0\n1 0 0\n",
                     {"listen", "t15", "0%", "50%", "Line 1 of 2", "100%", "Line 2 of 2", "100%", "Line 3 of 2",
                      "100%"}},
        ProgressCase{"break_lines_before_each_line",
                     &SurveyFiles::ReadBreaklines,
                     "BREAKLINE\n0 0 0\n1 0 0\n",
                     {"listen", "t17", "0%", "0%", "Line 0 of 2", "50%", "Line 1 of 2", "100%", "Line 2 of 2",
                      "100%"}},
        ProgressCase{"exclusions_before_each_line",
                     &SurveyFiles::ReadExclusions,
                     "ZONA_EXC\n0 0 0\n1 0 0\n",
                     {"listen", "t16", "0%", "0%", "Line 0 of 2", "50%", "Line 1 of 2", "100%", "Line 2 of 2",
                      "100%"}},
        // Halves go to the even percentage: 12.5, 37.5, 62.5 and 87.5.
        ProgressCase{"percentages_round_halves_to_even",
                     &SurveyFiles::ReadBreaklines,
                     "BREAKLINE\n1 0 0\n2 0 0\n3 0 0\n4 0 0\n5 0 0\n6 0 0\n7 0 0\n8 0 0\n",
                     {"listen", "t17", "0%", "0%", "Line 0 of 8", "12%", "Line 1 of 8", "25%", "Line 2 of 8", "38%",
                      "Line 3 of 8", "50%", "Line 4 of 8", "62%", "Line 5 of 8", "75%", "Line 6 of 8", "88%",
                      "Line 7 of 8", "100%", "Line 8 of 8", "100%"}},
        // One line leaves no percentage to compute: the last one sent goes again.
        ProgressCase{"single_line_sends_the_last_percentage_again",
                     &SurveyFiles::ReadBreaklines,
                     "1 2 3\n",
                     {"listen", "t17", "0%", "0%", "Line 0 of 0", "100%"}}),
    [](const testing::TestParamInfo<ProgressCase>& p) { return p.param.name; });

TEST_F(SurveyFilesTest, ExclusionsSendTheirLastHundredBeforeTheLastZoneIsAdded) {
  const MessageList texts = numberedTexts();
  for (const bool exclusions : {false, true}) {
    RecordingWindow window;
    SurveyFiles files({LineEnds::Any, true, BadPointLine::EndsReading, &window, &texts});
    window.collectionCount = [&] { return files.ConstraintPolylines->Count(); };
    if (exclusions) {
      files.ReadExclusions(folder_.Write("s.exc", "ZONA_EXC\n0 0 0\n1 0 0\n"));
    } else {
      files.ReadBreaklines(folder_.Write("s.brk", "BREAKLINE\n0 0 0\n1 0 0\n"));
    }
    // The exclusion reader sends its last percentage while the collection is still empty. The
    // break-line reader sends its own after the polyline is added, so it sees 1.
    EXPECT_EQ(window.countAtProgress.back(), exclusions ? 0 : 1);
  }
  // Makes a fresh Status active, as ReaderProgress's TearDown does.
  std::make_shared<Status>()->Listen();
}

TEST_F(SurveyFilesTest, SingleLinePointFileWithAWindowKeepsItsPointAndFails) {
  const MessageList texts = numberedTexts();
  RecordingWindow window;
  SurveyFiles files({LineEnds::Any, true, BadPointLine::EndsReading, &window, &texts});
  // Traced: one line has a last index of 0. The events stop at the second entry's 0%, before any
  // line caption, and the error is division by zero.
  EXPECT_EQ(test::ErrorNumberOf([&] { files.ReadXYZ(folder_.Write("s.xyz", "1 2 3")); }), errDivisionByZero);
  EXPECT_EQ(files.SurfacePoints->count, 1);
  EXPECT_EQ(window.events, (std::vector<std::string>{"listen", "t8", "0%"}));
  std::make_shared<Status>()->Listen();
}

TEST_F(SurveyFilesTest, MissingTextsEndThePointReadingAtItsFirstCaption) {
  const MessageList none;
  RecordingWindow window;
  SurveyFiles files({LineEnds::Any, true, BadPointLine::EndsReading, &window, &none});
  // The empty MessageList has no text 8 for the first caption, so ReadXYZ raises Subscript out of
  // range before any point is read.
  EXPECT_EQ(test::ErrorNumberOf([&] { files.ReadXYZ(folder_.Write("s.xyz", "1 2 3\n4 5 6\n")); }), errSubscriptOutOfRange);
  EXPECT_EQ(files.SurfacePoints->count, 0);
  // The polyline readers pass over the captions they cannot write.
  files.ReadBreaklines(folder_.Write("s.brk", "BREAKLINE\n1 2 3\n4 5 6\n"));
  // Both vertices are read although no caption could be written.
  EXPECT_EQ(files.ConstraintPolylines->Item(1)->count, 2);
  std::make_shared<Status>()->Listen();
}

}  // namespace
}  // namespace qorven
