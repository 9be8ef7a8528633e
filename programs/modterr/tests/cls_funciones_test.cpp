#include "programs/modterr/cls_funciones.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "platform/ui/scripted_desktop.h"
#include "programs/modterr/tests/recording_view.h"
#include "surface/support/automation_error.h"
#include "tests/support/error_number.h"
#include "tests/support/fake_host.h"
#include "tests/support/memory_limit.h"
#include "tests/support/process_locale.h"
#include "tests/support/temp_folder.h"

namespace qorven {
namespace {

using test::ErrorNumberOf;
using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WithDecimalSeparator;

class ClsFuncionesTest : public testing::Test {
 protected:
  ClsFuncionesTest() {
    SetHostServices(&host_);
    SetDesktop(&desktop_);
  }
  ~ClsFuncionesTest() override {
    SetDesktop(nullptr);
    SetHostServices(nullptr);
  }

  // Feeds a 3 x 3 grid of points, 10 m apart, rising 1 m per 10 m eastwards.
  void FeedGrid() {
    f_.Reset();
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) f_.getPT(100 + 10 * i, 200 + 10 * j, 10 + i);
    }
  }

  test::FakeHost host_;
  ScriptedDesktop desktop_;
  RecordingView view_;
  MessageList texts_{{"", "Sí", "No", "QORVEN"}};
  ProgressForm progress_{view_, texts_};
  TerrainModel model_;
  clsFunciones f_{model_, progress_, '.'};
  TempFolder folder_ = TempFolder::Nested("surfaces");
};

TEST_F(ClsFuncionesTest, BeforeAnyResetEachMethodFailsInItsOwnWay) {
  EXPECT_EQ(ErrorNumberOf([&] { f_.GetExtents(); }), errObjectNotSet);  // report
  EXPECT_EQ(ErrorNumberOf([&] { f_.getPT(1, 2, 3); }), errObjectNotSet);
  EXPECT_EQ(f_.intZ(1, 1), 0);  // skip
  EXPECT_EQ(f_.GetTriangulo(1), "(0 0 0 0 0 0 0 0 0)");
  EXPECT_EQ(f_.puntoDTM(1), "( 0 0 0 )");
  f_.getBoundary(1, 2, 3);
  f_.addBreak();
  f_.creaDTM(folder_.Path().string(), "t", 0, 1000);  // message
  ASSERT_EQ(desktop_.Asked.size(), 1u);
  EXPECT_EQ(desktop_.Asked[0].text, "Object variable or With block variable not set");
  EXPECT_TRUE(view_.shown);  // the window stays after a failure
}

TEST_F(ClsFuncionesTest, CreaDtmWritesTheSurfaceItsTrianglesAndItsPoints) {
  FeedGrid();
  EXPECT_FALSE(f_.getPT(110, 210, 11));  // a duplicate, thinned away
  f_.creaDTM(folder_.Path().string(), "hill", 0.001, 1000);
  EXPECT_TRUE(desktop_.Asked.empty());
  EXPECT_FALSE(view_.shown);

  TriangleMesh saved;
  ASSERT_TRUE(saved.LoadFromBinary(folder_.File("hill.dsp")));
  EXPECT_EQ(saved.PointCount, 9);
  EXPECT_EQ(saved.TriangleCount, 8);
  EXPECT_EQ(saved.Tag.ToText(), "hill");

  std::istringstream tin(ReadFile(folder_.File("hill.tin")));
  int lines = 0;
  for (std::string line; std::getline(tin, line); ++lines) {
    EXPECT_EQ(line.substr(0, 2), "((");
    EXPECT_EQ(line.back(), '\r');
  }
  EXPECT_EQ(lines, 8);
  const std::string xyz = ReadFile(folder_.File("hill.xyz"));
  EXPECT_EQ(xyz.substr(0, xyz.find('\n') + 1).back(), '\n');
  EXPECT_NE(xyz.find("100,200,10\r\n"), std::string::npos);
  EXPECT_NE(xyz.find("120,220,12\r\n"), std::string::npos);
}

TEST_F(ClsFuncionesTest, ASurfaceNameThatIsNoPlainNameWritesNothing) {
  // Outside the folder, or a pattern that killTin would read as every surface.
  const std::string points = folder_.Write("points.txt", "100\t200\t1\n110\t200\t2\n100\t210\t3\n");
  for (const std::string name : {"../escape", "*", "a?b"}) {
    FeedGrid();
    desktop_.Asked.clear();
    f_.creaDTM(folder_.Path().string(), name, 0.001, 1000);
    ASSERT_EQ(desktop_.Asked.size(), 1u) << name;
    EXPECT_NE(desktop_.Asked[0].text.find(name), std::string::npos);
    EXPECT_EQ(ErrorNumberOf([&] { f_.fileImp(points, folder_.Path().string(), name, 0.001, 1000, 1); }),
              errBadFileNameOrNumber);
    model_.CurrentSurface->Tag = name;
    f_.generaTin(folder_.Path().string());
    // Nothing beside the surfaces folder (its parent is this test's own) and nothing in it.
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_.Path().parent_path())) {
      if (entry.path().filename() != "points.txt" && entry.path() != folder_.Path()) {
        written.push_back(entry.path().string());
      }
    }
    EXPECT_TRUE(written.empty()) << name << ": " << testing::PrintToString(written);
  }
}

TEST_F(ClsFuncionesTest, CreaDtmOnPointsThatGiveNoTriangleStillWritesItsFiles) {
  f_.Reset();
  f_.getPT(0, 0, 1);
  f_.getPT(1, 1, 1);
  f_.getPT(2, 2, 1);  // collinear: no triangle
  f_.creaDTM(folder_.Path().string(), "flat", 0.001, 1000);
  for (const auto& shown : desktop_.Asked) ADD_FAILURE() << shown.text;
  EXPECT_EQ(ReadFile(folder_.File("flat.tin")), "");
}

TEST_F(ClsFuncionesTest, FileImpReadsTabPointFilesInTheUsersForm) {
  struct Case {
    char separator;
    const char* text;
  };
  const Case cases[] = {
      {'.', "100\t200\t10.5\tfirst\r\n110\t200\t11\r\n100\t210\t12.25\n"},
      {',', "100\t200\t10,5\tfirst\r\n110\t200\t11\r\n100\t210\t12,25\n"},
  };
  for (const Case& c : cases) {
    clsFunciones f{model_, progress_, c.separator};
    const std::string file = folder_.Write("points.txt", c.text);
    f.fileImp(file, folder_.Path().string(), "imported", 0.001, 1000, 1);
    ASSERT_EQ(model_.InputPoints->count, 3);
    double x = 0, y = 0, z = 0;
    model_.InputPoints->GetPoint(1, x, y, z);
    EXPECT_EQ(z, 10.5);
    EXPECT_TRUE(std::filesystem::exists(folder_.File("imported.dsp")));
    EXPECT_TRUE(std::filesystem::exists(folder_.File("imported.tin")));
    EXPECT_FALSE(std::filesystem::exists(folder_.File("imported.xyz")));
    std::filesystem::remove(folder_.File("imported.tin"));
  }
  const std::string bad = folder_.Write("bad.txt", "100\t200\n");
  EXPECT_EQ(ErrorNumberOf([&] { f_.fileImp(bad, folder_.Path().string(), "x", 0, 1000, 0); }),
            errSubscriptOutOfRange);
  EXPECT_EQ(model_.CurrentSurface->TriangleCount, 0);
}

// QApplication sets the process's C locale from the environment: the tab point
// file in either user's form gives the points to the last digit, and the files
// and list results written from them are the user's form of the same digits.
using ClsFuncionesUnderProcessLocale = testing_support::UnderProcessLocale<ClsFuncionesTest>;

TEST_P(ClsFuncionesUnderProcessLocale, FileImpAndWhatIsWrittenKeepEveryDigit) {
  const std::vector<std::string> corners = {"500000.774 4100000.125 806.037", "500010.5 4100000.125 807",
                                            "500000.774 4100010.25 808.5", "500010.5 4100010.25 809.875"};
  for (const char separator : {'.', ','}) {
    const auto form = [&](const std::string& text) { return WithDecimalSeparator(text, separator); };
    std::string tabFile;
    for (const std::string& corner : corners) {
      std::string line = form(corner);
      std::replace(line.begin(), line.end(), ' ', '\t');
      tabFile += line + "\r\n";
    }
    clsFunciones f{model_, progress_, separator};
    f.fileImp(folder_.Write("points.txt", tabFile), folder_.Path().string(), "site", 0.001, 1000, 1);

    TriangleMesh saved;
    ASSERT_TRUE(saved.LoadFromBinary(folder_.File("site.dsp")));
    std::set<std::string> points;
    for (std::int32_t i = 1; i <= saved.PointCount; ++i) {
      double x = 0, y = 0, z = 0;
      saved.GetPoint(i, x, y, z);
      points.insert(FullStopNumberText(x) + " " + FullStopNumberText(y) + " " + FullStopNumberText(z));
    }
    EXPECT_EQ(points, std::set<std::string>(corners.begin(), corners.end()));

    std::set<std::string> groups;
    for (const std::string& corner : corners) groups.insert("(" + form(corner) + ")");
    std::istringstream tin(ReadFile(folder_.File("site.tin")));
    const std::regex group("\\([^()]+\\)");
    for (std::string line; std::getline(tin, line);) {
      for (auto match = std::sregex_iterator(line.begin(), line.end(), group); match != std::sregex_iterator();
           ++match) {
        EXPECT_EQ(groups.count(match->str()), 1u) << line;
      }
    }

    // The comma point file keeps "." whatever the user's form: with decimal commas
    // its fields could not be told apart.
    std::set<std::string> expectedLines;
    for (const std::string& corner : corners) {
      std::string line = corner;
      std::replace(line.begin(), line.end(), ' ', ',');
      expectedLines.insert(line + "\r");
    }
    f.creaXYZ(folder_.File("site.xyz"));
    f.creaDTM(folder_.Path().string(), "built", 0.001, 1000);
    for (const std::string name : {"site.xyz", "built.xyz"}) {
      std::set<std::string> commaLines;
      std::istringstream xyz(ReadFile(folder_.File(name)));
      for (std::string line; std::getline(xyz, line);) commaLines.insert(line);
      EXPECT_EQ(commaLines, expectedLines) << name;
    }
    EXPECT_EQ(f.GetExtents(), form("(500000.774 500010.5 4100000.125 4100010.25)"));

    f.getGrid(folder_.File("grid.txt"), 5);
    const std::string grid = ReadFile(folder_.File("grid.txt"));
    EXPECT_EQ(grid.substr(0, grid.find('\n') + 1), form(" 500000.774  4100000.125  806.037 \r\n"));
  }
}

QORVEN_UNDER_PROCESS_LOCALES(ClsFuncionesUnderProcessLocale);

TEST_F(ClsFuncionesTest, ChangeXyzMatchesSignedCoordinatesAndAlwaysReindexes) {
  FeedGrid();
  f_.creaDTM(folder_.Path().string(), "hill", 0.001, 1000);
  f_.changeXYZ(-100, 200, 0, 100, 200, 50);  // the mirrored point is not (100, 200)
  EXPECT_EQ(f_.intZ(100, 200), 10);
  f_.changeXYZ(100.0005, 200, 0, 100, 200, 50);
  EXPECT_EQ(f_.intZ(100, 200), 50);
}

TEST_F(ClsFuncionesTest, ConstraintPolylinesCollectAsTheirMethodsSay) {
  f_.Reset();
  f_.getBoundary(0, 0, 0);
  f_.addBoundary();
  f_.addBoundary();
  f_.getBreak(1, 1, 1);
  f_.addBreak();
  f_.addBreak();
  ASSERT_EQ(model_.ConstraintLines->Count(), 4);
  EXPECT_EQ(model_.ConstraintLines->Item(1), model_.ConstraintLines->Item(2));
  EXPECT_EQ(model_.ConstraintLines->Item(3)->count, 1);
  EXPECT_EQ(model_.ConstraintLines->Item(4)->count, 0);
  EXPECT_EQ(model_.ConstraintLines->Item(4)->Model, cspath);
}

TEST_F(ClsFuncionesTest, KillTinDeletesMatchesOfTheLastComponentOnly) {
  folder_.Write("a.tin", "");
  folder_.Write("b.TIN", "");
  folder_.Write("c.dsp", "");
  f_.killTin(folder_.File("*.tin"));
  EXPECT_FALSE(std::filesystem::exists(folder_.File("a.tin")));
  EXPECT_FALSE(std::filesystem::exists(folder_.File("b.TIN")));
  EXPECT_TRUE(std::filesystem::exists(folder_.File("c.dsp")));
  EXPECT_EQ(ErrorNumberOf([&] { f_.killTin(folder_.File("*.tin")); }), errFileNotFound);
  EXPECT_EQ(ErrorNumberOf([&] { f_.killTin(folder_.File("c.dsp; rm -rf x")); }), errFileNotFound);
  f_.killTin(folder_.File("c.dsp"));
  EXPECT_FALSE(std::filesystem::exists(folder_.File("c.dsp")));
}

TEST_F(ClsFuncionesTest, ContoursAndGridOfAPlane) {
  FeedGrid();  // z = 10 + (x - 100) / 10
  f_.creaDTM(folder_.Path().string(), "hill", 0.001, 1000);
  const auto contours = f_.creaCurvas(1, 0, 0, 0);
  ASSERT_TRUE(contours);
  ASSERT_GE(contours->Count(), 1);
  const std::string first = f_.getCurva(1);
  EXPECT_EQ(first.substr(0, 2), "( ");
  EXPECT_NE(first.find("  "), std::string::npos);
  EXPECT_EQ(ErrorNumberOf([&] { f_.getCurva(contours->Count() + 1); }), errSubscriptOutOfRange);

  const std::string grid = folder_.File("grid.txt");
  f_.getGrid(grid, 10);  // nodes x = 100, 110 and y = 200, 210
  EXPECT_EQ(ReadFile(grid),
            " 100  200  10 \r\n 100  210  10 \r\n 110  200  11 \r\n 110  210  11 \r\n");
  EXPECT_EQ(view_.barMaximum, 9);
  EXPECT_EQ(view_.label, "100 % completed.");
}

TEST_F(ClsFuncionesTest, StepPastItsBudgetIsRefusedBeforeTheWindowShows) {
  FeedGrid();  // 20 m across, from 10 m to 12 m high
  f_.creaDTM(folder_.Path().string(), "hill", 0.001, 1000);
  const std::string grid = folder_.File("grid.txt");
  struct Case {
    const char* what;
    std::function<void()> call;
  };
  for (const Case& c : {Case{"2E+10 x 2E+10 nodes", [&] { f_.getGrid(grid, 1e-9); }}}) {
    SCOPED_TRACE(c.what);
    view_.shows = 0;
    EXPECT_EQ(ErrorNumberOf(c.call), errInvalidProcedureCall);
    EXPECT_EQ(view_.shows, 0);
  }
  EXPECT_FALSE(std::filesystem::exists(grid));
}

// Regression: a grid point file was refused past 5 000 000 nodes, however few of them
// lie on the surface and however little the file takes. A strip 1 m wide along the
// diagonal of a square kilometre, at 0,4 m: 6 255 000 nodes, some 6 000 of them on the
// strip. Its folder is missing, so that the file fails at its first write (no file,
// no error) instead of visiting them all: the grid starts and its bar counts them.
TEST_F(ClsFuncionesTest, GridOfMoreThanFiveMillionNodesStarts) {
  f_.Reset();
  for (const auto& [x, y] : {std::pair{0, 0}, {1000, 1000}, {0, 1}, {1000, 1001}}) f_.getPT(x, y, 5);
  f_.creaDTM(folder_.Path().string(), "strip", 0.001, 1e6);
  EXPECT_EQ(ErrorNumberOf([&] { f_.getGrid(folder_.File("missing/grid.txt"), 0.4); }), 0);
  EXPECT_EQ(view_.barMaximum, 6261253);  // (1000 / 0,4 + 1) x (1001 / 0,4 + 1)
  EXPECT_EQ(view_.label, "100 % completed.");
}

// A grid point file that its disk could not hold is refused before the window shows,
// its nodes and its size named in the user's form.
TEST_F(ClsFuncionesTest, GridFileBeyondItsDiskIsRefusedNamingItsSize) {
  FeedGrid();  // 20 m across
  f_.creaDTM(folder_.Path().string(), "hill", 0.001, 1000);
  clsFunciones comma{model_, progress_, ','};
  view_.shows = 0;
  try {
    comma.getGrid(folder_.File("grid.txt"), 1e-9);
    FAIL() << "not refused";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.Number(), errInvalidProcedureCall);
    EXPECT_THAT(e.Description(),
                testing::MatchesRegex("Invalid procedure call or argument: the grid step 0,000000001 gives 4E\\+20 "
                                      "nodes over the surface, a file of up to 2,84E\\+16 MB; [0-9]+ MB are free on "
                                      "its disk"));
  }
  EXPECT_EQ(view_.shows, 0);
  EXPECT_FALSE(std::filesystem::exists(folder_.File("grid.txt")));
}

// Escape down during the grid's loop shows the cancel question, whose Yes ends the
// server, as during the library's long work.
TEST_F(ClsFuncionesTest, EscapeDuringTheGridAsksWhetherToEndTheServer) {
  FeedGrid();
  f_.creaDTM(folder_.Path().string(), "hill", 0.001, 1000);
  host_.escape = true;
  f_.getGrid(folder_.File("grid.txt"), 10);
  EXPECT_EQ(view_.question, "Sí/No");
}

// Contours that would not fit in memory are refused as Out of memory before the window
// shows, the earlier contours kept, the figures of the count named. In processes left
// some address space: 2E+11 levels, which alone need 9.6 TB; 10,000,001 levels 2E-7
// apart, which need 480 MB and cross the 8 triangles (1 m high each) some 40 million
// times, 1.8 GB at least, both refused from the relief over the interval; and the
// 262,145 levels 2^-17 apart crossing the triangles 1,048,584 times, up to some 390 MB
// by the whole count.
TEST_F(ClsFuncionesTest, ContourIntervalPastWhatFitsIsRefusedBeforeTheWindowShows) {
  FeedGrid();  // 20 m across, from 10 m to 12 m high
  f_.creaDTM(folder_.Path().string(), "hill", 0.001, 1000);
  const auto earlier = f_.creaCurvas(1, 0, 0, 0);
  const std::int32_t lines = earlier->Count();
  ASSERT_GT(lines, 0);
  view_.shows = 0;
  struct Case {
    double interval;
    std::int64_t headroom;
    const char* description;
  };
  for (const Case& c : {
           Case{1e-11, std::int64_t{1} << 30,
                "the contour interval 0.00000000001 gives 200000000001 levels, which need at least 9600001 MB, "
                "more than the "},
           Case{2e-7, std::int64_t{1} << 30,
                "the contour interval 0.0000002 gives 10000001 levels that cross the triangles at least 39999992 "
                "times and need at least 1760 MB, more than the "},
           Case{0x1p-17, 64 << 20, "gives 262145 levels that cross the triangles 1048584 times and need up to "},
       }) {
    SCOPED_TRACE(c.description);
    const int outcome = testing_support::ExitCodeUnderMemoryLimit(RLIMIT_AS, c.headroom, [&] {
      try {
        f_.creaCurvas(c.interval, 0, 0, 0);
      } catch (const AutomationError& e) {
        const std::string& d = e.Description();
        const bool described =
            d.find(c.description) != std::string::npos && d.find(" MB of memory available") != std::string::npos;
        return e.Number() == errOutOfMemory && described && view_.shows == 0 && earlier->Count() == lines ? 0 : 1;
      }
      return 2;
    });
    EXPECT_EQ(outcome, 0);
  }
}

// creaCurvas counts the contours once, before the window shows, and the library cuts
// the levels so counted. The probe: memory that shrinks while the waiting calls run, so
// that counting again would refuse the work (1.2 million crossings of 7,940 levels, once
// counted at 157 MB), though the lines themselves (some 80 MB) fit.
TEST_F(ClsFuncionesTest, ContoursAreCountedOnceACall) {
  auto surface = std::make_shared<TriangleMesh>();
  constexpr int cells = 80;  // 1 m apart, rising 0.5 m a metre both ways, with waves
  const auto at = [](int i, int j) { return i * (cells + 1) + j + 1; };
  for (int i = 0; i <= cells; ++i) {
    for (int j = 0; j <= cells; ++j) surface->AddPoint(i, j, 0.5 * (i + j) + 5 * std::sin(i / 5.0) * std::cos(j / 7.0));
  }
  const auto add = [&](int a, int b, int c) {
    double p[3][3];
    for (int k = 0; k < 3; ++k) surface->GetPoint(k == 0 ? a : k == 1 ? b : c, p[k][0], p[k][1], p[k][2]);
    surface->AddTriangle(p[0][0], p[0][1], p[0][2], a, p[1][0], p[1][1], p[1][2], b, p[2][0], p[2][1], p[2][2], c);
  };
  for (int i = 0; i < cells; ++i) {
    for (int j = 0; j < cells; ++j) {
      add(at(i, j), at(i + 1, j), at(i + 1, j + 1));
      add(at(i, j), at(i + 1, j + 1), at(i, j + 1));
    }
  }
  model_.CurrentSurface = surface;
  const int outcome = testing_support::ExitCodeUnderMemoryLimit(RLIMIT_AS, 512 << 20, [&] {
    std::optional<testing_support::MemoryLimit> shrunk;
    host_.onDoEvents = [&] {
      if (!shrunk) shrunk.emplace(RLIMIT_AS, 128 << 20);
    };
    try {
      const auto lines = f_.creaCurvas(0.01, 0, 0, 0);
      return lines && lines->Count() > 1000 ? 0 : 1;
    } catch (const AutomationError&) {
      return 2;
    }
  });
  EXPECT_EQ(outcome, 0);
}

TEST_F(ClsFuncionesTest, SquareGridSkipsEveryFailureButItsBudget) {
  // No surface (Object variable not set), then one without points (Overflow): skipped,
  // and the count of points shown.
  f_.getGrid2("", 10);
  f_.Reset();
  f_.getGrid2("", 10);
  ASSERT_EQ(desktop_.Asked.size(), 2u);
  EXPECT_EQ(desktop_.Asked[0].text, "0");
  EXPECT_EQ(desktop_.Asked[1].text, "0");
  // 1001 x 1001 points, all within the triangle's box: some 129 MB, past the 64 MB
  // that the memory limit leaves.
  for (const auto& [x, y] : {std::pair{0, 0}, {1000, 0}, {0, 1000}}) f_.getPT(x, y, 1);
  f_.creaDTM(folder_.Path().string(), "wide", 0.001, 100000);
  const testing_support::MemoryLimit limit(RLIMIT_AS, 64'000'000);
  try {
    f_.getGrid2("", 1);
    FAIL() << "not refused";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.Number(), errInvalidProcedureCall);
    EXPECT_THAT(e.Description(),
                testing::StartsWith("Invalid procedure call or argument: the grid side 1 gives up to 1002001 quads on "
                                    "the surface, which would take 129 MB of memory; "));
  }
}

// Memory that runs out while the grid is sampled (the library's first pass of the
// message loop failing to allocate stands for the library's own) is told as Out of
// memory: the count of points would say the grid was built.
TEST_F(ClsFuncionesTest, SquareGridThatRunsOutOfMemoryIsToldSo) {
  FeedGrid();
  f_.creaDTM(folder_.Path().string(), "hill", 0.001, 1000);
  host_.onDoEvents = test::OutOfMemoryAtFirstPass().onDoEvents;
  try {
    f_.getGrid2("", 2);
    ADD_FAILURE() << "not told";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.Number(), errOutOfMemory);
    EXPECT_EQ(e.Description(),
              "Out of memory: the grid side 2 gave a square grid that took more memory than was available");
  }
  EXPECT_TRUE(desktop_.Asked.empty());
}

TEST_F(ClsFuncionesTest, GridKeepsNodesAtSeaLevel) {
  f_.Reset();
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) f_.getPT(10 * i, 10 * j, 0);
  }
  f_.creaDTM(folder_.Path().string(), "sea", 0.001, 1000);
  const std::string grid = folder_.File("grid.txt");
  f_.getGrid(grid, 10);
  EXPECT_EQ(ReadFile(grid), " 0  0  0 \r\n 0  10  0 \r\n 10  0  0 \r\n 10  10  0 \r\n");
}

TEST_F(ClsFuncionesTest, ClientDrivenProgressRefusesValuesOutsideTheBar) {
  f_.BarraProgreso_ini(1000);
  EXPECT_TRUE(view_.shown);
  EXPECT_EQ(view_.label, "1");
  f_.BarraProgreso(250);
  EXPECT_EQ(view_.barValue, 250);
  EXPECT_EQ(view_.label, "250 Puntos importados");
  EXPECT_EQ(ErrorNumberOf([&] { f_.BarraProgreso(1001); }), 380);
  EXPECT_EQ(view_.label, "250 Puntos importados");
  f_.BarraProgreso_fin();
  EXPECT_FALSE(view_.shown);
  EXPECT_EQ(ErrorNumberOf([&] { f_.BarraProgreso_ini(0); }), 380);
}

TEST_F(ClsFuncionesTest, FinalizaStopsReportingOnceAndEscapeAsksWithoutStopping) {
  progress_.ListenToNewStatus();
  bool cancel = false;
  progress_.OnEscKeyPressed(cancel);
  EXPECT_FALSE(cancel);
  EXPECT_EQ(view_.question, "Sí/No");
  EXPECT_THROW(progress_.OnCancelYes(), ProcessEnded);
  progress_.OnCancelNo();
  EXPECT_EQ(view_.question, "");

  f_.BarraProgreso_ini(10);
  f_.Finaliza();
  EXPECT_FALSE(view_.shown);
  EXPECT_FALSE(progress_.WindowStatus()->Enabled);
  f_.BarraProgreso_ini(10);
  f_.Finaliza();  // already disabled: the window stays
  EXPECT_TRUE(view_.shown);
}

}  // namespace
}  // namespace qorven
