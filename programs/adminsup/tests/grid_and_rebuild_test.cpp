/*
 * Tests three writers and the surface rebuild. The grid writer turns each four-corner cell into
 * two triangle lines, each repeating its last corner, using the decimal separator it is given. It
 * reports progress once per cell and stops when the progress callback asks to cancel. The point
 * writer always uses seven decimals and a full stop. SurfaceRebuild reads "S.xyz" from a folder
 * and writes the triangle list "S.tin", or writes nothing when no triangle can be formed or no
 * point file exists. A recording window counts each status it is told to listen to and records
 * each step as it begins.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "programs/adminsup/grid_file.h"
#include "programs/adminsup/surface_operations.h"
#include "programs/adminsup/surface_rebuild.h"
#include "programs/adminsup/tests/explorer_fixture.h"
#include "surface/support/status.h"
#include "surface/tin/quad_mesh.h"
#include "tests/support/process_locale.h"
#include "tests/support/temp_folder.h"

namespace qorven {
namespace {

using testing_support::Bytes;
using testing_support::InUsersForm;
using testing_support::TempFolder;

TEST(GridFile, WritesEachCellAsTwoTrianglesOfFourCorners) {
  QuadMesh grid;
  // The corners go in order round the cell, each as x, y, z. The expected lines hold corners 1, 2,
  // 3 and corners 1, 3, 4, each with its last corner written twice.
  grid.AddQuad(0, 0, 10, 2, 0, 10.5, 2, 2, 11, 0, 2, 10.25);
  std::ostringstream out;
  WriteGridLines(out, grid, '.');
  EXPECT_EQ(out.str(),
            "((0 0 10)(2 0 10.5)(2 2 11)(2 2 11))\r\n"
            "((0 0 10)(2 2 11)(0 2 10.25)(0 2 10.25))\r\n");

  std::ostringstream comma;
  WriteGridLines(comma, grid, ',');
  // Only the decimal separator changes: 10.5 becomes "10,5", while the spaces and parentheses stay
  // as they are.
  EXPECT_EQ(comma.str().substr(0, 21), "((0 0 10)(2 0 10,5)(2");
}

TEST(GridFile, ReportsThePercentageOfEveryCellAndStopsOnCancel) {
  QuadMesh grid;
  // These are three unit cells side by side, so the progress goes 33 and then 67 percent.
  for (int i = 0; i < 3; ++i) grid.AddQuad(i, 0, 0, i + 1, 0, 0, i + 1, 1, 0, i, 1, 0);
  auto status = std::make_shared<Status>();
  std::vector<std::int32_t> sent;
  status->OnProgress([&](std::int32_t& percent) {
    sent.push_back(percent);
    // Cancelling at the second report must leave only the first cell in the output.
    if (percent == 67) CancelRequested = true;
  });
  status->Listen();
  std::ostringstream out;
  WriteGridLines(out, grid, '.');
  // A fresh Status takes over listening, so the callback that points at this test's locals gets no
  // later reports.
  std::make_shared<Status>()->Listen();

  EXPECT_EQ(sent, (std::vector<std::int32_t>{33, 67}));
  // The writer clears the cancel request once it has stopped, so the flag does not carry into
  // later work.
  EXPECT_FALSE(CancelRequested);
  // The lines of the first cell stay.
  const std::string written = out.str();
  // Each cell makes two lines, so two newlines means exactly one cell was written.
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 2);
}

TEST(SurfacePointFile, WritesSevenDecimalsWithAFullStop) {
  TriangleMesh surface;
  surface.AddPoint(2.5, -0.25, 0.12345678);
  surface.AddPoint(-0.00000001, 1234567.5, -999);
  std::ostringstream out;
  WriteSurfacePoints(out, surface);
  // The values are rounded to seven places, so 0.12345678 becomes 0.1234568, and -0.00000001
  // rounds to zero and is written without a minus sign.
  EXPECT_EQ(out.str(), "2.5000000 -0.2500000 0.1234568\r\n0.0000000 1234567.5000000 -999.0000000\r\n");
}

class RecordingRebuildWindow : public RebuildWindow {
 public:
  int Listens = 0;
  std::vector<std::string> Begun;  // the steps, in the order they began
  void ListenToNewStatus() override { ++Listens; }
  StepProgress& Steps() override { return steps_; }

 private:
  // The callback receives true when a step begins, and the name of the current step is recorded at
  // that moment.
  StepProgress steps_{[this](bool began) {
    if (began) Begun.push_back(steps_.Step());
  }};
};

struct RebuildCase {
  std::string name;
  std::string points;
  std::string tin;  // "-": no file
};

class Rebuilds : public testing::TestWithParam<RebuildCase> {};

TEST_P(Rebuilds, WriteTheTriangleListOfThePoints) {
  TempFolder folder;
  folder.Write("S.xyz", GetParam().points);
  RecordingRebuildWindow window;
  const AdminState state;  // no texts: the steps go unnamed
  SurfaceRebuild rebuild(window, state);
  rebuild.RebuildSurface(folder.Path().string(), "S");
  // Two listens are expected: the first for the rebuild's own status and the second for reading
  // the points.
  EXPECT_EQ(window.Listens, 2);  // the rebuild's, then the reading's
  if (GetParam().tin == "-") {
    EXPECT_FALSE(std::filesystem::exists(folder.File("S.tin")));
  } else {
    EXPECT_EQ(Bytes(folder.File("S.tin")), GetParam().tin);
  }
}

// The second point lies within 0.0005 of (10, 0, 2) in both x and y, so it merges with that point;
// the first point's z of 2 is kept and 9 never appears. Two points, or none at all, cannot form a
// triangle, so no "S.tin" file is written.
INSTANTIATE_TEST_SUITE_P(
    PointFiles, Rebuilds,
    testing::Values(
        RebuildCase{"one_triangle_clockwise", "0 0 1\r\n10 0 2\r\n0 10 3\r\n", "((0 0 1)(0 10 3)(10 0 2))\r\n"},
        RebuildCase{"near_points_count_once", "0 0 1\r\n10 0 2\r\n10.0005 0.0005 9\r\n0 10 3\r\n",
                    "((0 0 1)(0 10 3)(10 0 2))\r\n"},
        RebuildCase{"two_points", "0 0 1\r\n10 0 2\r\n", "-"},
        RebuildCase{"no_points", "\r\n", "-"}),
    [](const auto& p) { return p.param.name; });

// A surface point file written and rebuilt under the process locale that
// QApplication sets: full stops and every digit in the point file, the user's form
// of the same digits in the triangle list, and the grid in the separator given.
using AdminFilesUnderProcessLocale = testing_support::UnderProcessLocale<>;

// Seven-digit northings, together with their decimals, have to pass unchanged through the point
// file, the rebuild and the grid in every process locale.
TEST_P(AdminFilesUnderProcessLocale, KeepEveryDigit) {
  TempFolder folder;
  TriangleMesh surface;
  surface.AddPoint(500323.833, 4100150.849, 806.037);
  surface.AddPoint(500323.833, 4100160.5, 807.25);
  surface.AddPoint(500333.125, 4100150.849, -0.125);
  WriteSurfacePointFile(folder.File("S.xyz"), surface);
  EXPECT_EQ(Bytes(folder.File("S.xyz")),
            "500323.8330000 4100150.8490000 806.0370000\r\n500323.8330000 4100160.5000000 807.2500000\r\n"
            "500333.1250000 4100150.8490000 -0.1250000\r\n");

  RecordingRebuildWindow window;
  const AdminState state;  // no texts: the steps go unnamed
  SurfaceRebuild rebuild(window, state);
  rebuild.RebuildSurface(folder.Path().string(), "S");
  EXPECT_EQ(Bytes(folder.File("S.tin")), InUsersForm("((500323.833 4100150.849 806.037)(500323.833 4100160.5 807.25)"
                                                     "(500333.125 4100150.849 -0.125))\r\n"));

  QuadMesh grid;
  grid.AddQuad(500000, 4100000, 806.5, 500002, 4100000, 807, 500002, 4100002, 807.25, 500000, 4100002, 806.75);
  std::ostringstream comma;
  WriteGridLines(comma, grid, ',');
  EXPECT_EQ(comma.str(),
            "((500000 4100000 806,5)(500002 4100000 807)(500002 4100002 807,25)(500002 4100002 807,25))\r\n"
            "((500000 4100000 806,5)(500002 4100002 807,25)(500000 4100002 806,75)(500000 4100002 806,75))\r\n");
}

QORVEN_UNDER_PROCESS_LOCALES(AdminFilesUnderProcessLocale);

TEST(Rebuild, WithoutAPointFileWritesNothing) {
  TempFolder folder;
  RecordingRebuildWindow window;
  const AdminState state;  // no texts: the steps go unnamed
  SurfaceRebuild rebuild(window, state);
  rebuild.RebuildSurface(folder.Path().string(), "S");
  EXPECT_FALSE(std::filesystem::exists(folder.File("S.tin")));
  // Without a point file, the rebuild stops before any step begins.
  EXPECT_TRUE(window.Begun.empty());
}

}  // namespace
}  // namespace qorven
