// The three volume computations: analytic volumes, the report layouts, and the
// runs they refuse before computing anything.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "platform/ui/scripted_desktop.h"
#include "programs/volsup/report_cells.h"
#include "programs/volsup/tests/volume_fixture.h"
#include "programs/volsup/volume_calculator.h"
#include "programs/volsup/volume_zones.h"
#include "qorven_version.h"
#include "surface/support/host_services.h"
#include "surface/support/number_text.h"
#include "tests/support/memory_limit.h"
#include "tests/support/process_locale.h"
#include "tests/support/temp_folder.h"

namespace qorven {
namespace {

using testing_support::FileBytes;
using testing_support::InUsersForm;
using testing_support::PlaneSurface;
using testing_support::RecordingCalculatorView;
using testing_support::TempFolder;
using testing_support::VolumeTexts;
using testing_support::Zone;

constexpr double kRelative = 1e-6;

// Ends every line with CR LF, the last one included. An expected report built here therefore
// splits with a trailing empty entry: joined({"a", "b"}) is "a\r\nb\r\n".
std::string joined(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The minor and patch numbers are appended with no separator between them. This matches the
// version line that the golden reports expect character for character.
std::string versionLine() {
  return "QORVEN " + std::to_string(QORVEN_VERSION_MAJOR) + "." + std::to_string(QORVEN_VERSION_MINOR) +
         std::to_string(QORVEN_VERSION_PATCH);
}

// Splits on CR LF and always keeps whatever follows the last separator. So "a\r\nb" gives {"a",
// "b"}, "a\r\n" gives {"a", ""} and an empty report gives {""}. Indexes therefore count from the
// report's first line, and a report that ends in CR LF has an empty last entry.
std::vector<std::string> reportLines(const std::string& report) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Moving start two past the found position skips both characters of the separator before the
  // next search.
  for (std::size_t end; (end = report.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(report.substr(start, end - start));
  }
  lines.push_back(report.substr(start));
  return lines;
}

// Each test starts with a scripted desktop that records messages, questions and chosen files. It
// also gets a fixed clock so report stamps never change, full stops as the decimal separator, one
// loaded zone 001 that is the 10 m square, and a 1 m grid step.
class VolumeRuns : public testing::Test {
 protected:
  void SetUp() override {
    SetDesktop(&desktop_);
    calculator_.Messages = VolumeTexts();
    calculator_.Clock = [] { return ReportStamp{"12/05/2026", "10:11:12"}; };
    calculator_.DecimalSeparator = '.';
    calculator_.ZonesLoaded = true;
    // Tests that replace Zones drop this square. Tests that only Add put their zone second, as
    // zone 002.
    calculator_.Zones->Add(Zone({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    calculator_.GridStep = 1;
  }
  // Clears the desktop pointer so it does not outlive desktop_, a member of this fixture.
  void TearDown() override { SetDesktop(nullptr); }

  // The run was refused with `message`: no report and no report window.
  void expectRefused(const std::string& message) {
    // Requires exactly one message equal to message, so a refusal that also showed other messages
    // fails here.
    EXPECT_EQ(desktop_.MessagesShown(), std::vector<std::string>{message});
    EXPECT_EQ(calculator_.ReportText, "");
    EXPECT_EQ(view_.ReportsShown, 0);
  }

  ScriptedDesktop desktop_;
  RecordingCalculatorView view_;
  // Declared after view_, so view_ is already constructed when its reference reaches the
  // calculator; members are initialised in declaration order.
  VolumeCalculator calculator_{view_};
};

// ==== Two surfaces ====

// The report's "0.00" figures of volumes near a million cubic metres hold them to
// better than 1e-8 relative.

TEST_F(VolumeRuns, ParallelPlanesOneMetreApartGiveTheZoneAreaAsCutOrFill) {
  // Both surfaces are the same tilted plane, the upper one 1 m higher. z1 minus z2 is therefore 1
  // or -1 everywhere, and the 1000 x 1000 m zone gives exactly 1,000,000 m3. The different cell
  // counts (7 and 5) keep the triangles from lining up, which linear interpolation of a plane
  // leaves exact.
  const auto plane = [](double offset) {
    return [offset](double x, double y) { return 10 + 0.001 * x - 0.002 * y + offset; };
  };
  const auto upper = PlaneSurface("upper", -500, -500, 1500, 1500, 7, plane(1));
  const auto lower = PlaneSurface("lower", -500, -500, 1500, 1500, 5, plane(0));
  calculator_.Zones = std::make_shared<Collection<PointList>>();
  calculator_.Zones->Add(Zone({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}));
  // Swapping the surfaces moves the million from the first volume column to the second. The first
  // column holds where surface 1 lies above surface 2; the second holds where it lies below.
  for (const bool firstAbove : {true, false}) {
    calculator_.Surface1 = firstAbove ? upper : lower;
    calculator_.Surface2 = firstAbove ? lower : upper;
    // 1000 / 7.5 is not a whole number, so at 7.5 the grid does not meet the zone's far edges on
    // grid lines, and the figure must still come out exact.
    for (const double step : {10.0, 7.5}) {
      calculator_.GridStep = step;
      calculator_.SurfaceVolumesByZone(false);
      const std::vector<std::string> lines = reportLines(calculator_.ReportText);
      // One zone gives 23 entries: the header through index 18, the zone row at 19, the dash line,
      // the total, and the empty entry after the final CR LF.
      ASSERT_EQ(lines.size(), 23u) << calculator_.ReportText;
      EXPECT_EQ(lines[19], ReportCells("001", firstAbove ? "1000000.00" : "0.00", firstAbove ? "0.00" : "1000000.00"));
    }
  }
  EXPECT_TRUE(desktop_.MessagesShown().empty());
}

TEST_F(VolumeRuns, OnlyThePartOfTheZoneOnBothSurfacesCounts) {
  // Surface 1 covers the left half of zone 1 only; it lies 2 m above surface 2.
  calculator_.Surface1 = PlaneSurface("half", 0, 0, 500, 1000, 5, [](double, double) { return 2; });
  calculator_.Surface2 = PlaneSurface("base", 0, 0, 1000, 1000, 4, [](double, double) { return 0; });
  calculator_.Zones = std::make_shared<Collection<PointList>>();
  calculator_.Zones->Add(Zone({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}));
  // Zone 2 is 2000 x 500 m, but the surfaces share only x 0 to 500 of it: 250,000 m2 at 2 m gives
  // 500,000. Zone 1 shares 500 x 1000 m and gives 1,000,000, so the total row holds 1,500,000.
  calculator_.Zones->Add(Zone({{0, 0}, {2000, 0}, {2000, 500}, {0, 500}}));
  calculator_.GridStep = 10;
  calculator_.SurfaceVolumesByZone(false);
  const std::vector<std::string> lines = reportLines(calculator_.ReportText);
  // Two zones give 24 entries, which moves the total row to index 22.
  ASSERT_EQ(lines.size(), 24u) << calculator_.ReportText;
  EXPECT_EQ(lines[19], ReportCells("001", "1000000.00", "0.00"));
  EXPECT_EQ(lines[20], ReportCells("002", "500000.00", "0.00"));
  EXPECT_EQ(lines[22], ReportCells("t50", "1500000.00", "0.00"));
}

TEST_F(VolumeRuns, AnalyticCutAndFillOfCrossingPlanes) {
  // z1 - z2 = x / 100 - 4 over [0, 1000]^2: fill under x = 400, cut beyond.
  calculator_.Surface1 = PlaneSurface("tilted", 0, 0, 1000, 1000, 10, [](double x, double) { return x / 100; });
  calculator_.Surface2 = PlaneSurface("flat", 0, 0, 1000, 1000, 10, [](double, double) { return 4; });
  calculator_.Zones = std::make_shared<Collection<PointList>>();
  calculator_.Zones->Add(Zone({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}));
  calculator_.GridStep = 5;
  calculator_.SurfaceVolumesByZone(false);
  const std::vector<std::string> lines = reportLines(calculator_.ReportText);
  ASSERT_GE(lines.size(), 23u);
  // Integrating x / 100 - 4 across x: from 400 to 1000 gives 1800 per metre of y, and from 0 to
  // 400 gives -800. Over 1000 m of y that is 1,800,000 m3 above and 800,000 m3 below, in that
  // column order.
  EXPECT_EQ(lines[19], ReportCells("001", "1800000.00", "800000.00"));
}

TEST_F(VolumeRuns, GridTrianglesOfAThousandMetresOrMoreAreKept) {
  calculator_.Surface1 = PlaneSurface("a", -100, -100, 3100, 3100, 4, [](double, double) { return 1; });
  calculator_.Surface2 = PlaneSurface("b", -100, -100, 3100, 3100, 4, [](double, double) { return 0; });
  calculator_.Zones = std::make_shared<Collection<PointList>>();
  calculator_.Zones->Add(Zone({{0, 0}, {3000, 0}, {3000, 3000}, {0, 3000}}));
  // With a 1000 m step the 3000 m zone has three grid cells a side, each split into triangles of
  // 500,000 m2. At 1 m apart the zone gives 9,000,000 m3 only if none of these large triangles is
  // dropped.
  calculator_.GridStep = 1000;
  calculator_.SurfaceVolumesByZone(false);
  EXPECT_EQ(reportLines(calculator_.ReportText)[19], ReportCells("001", "9000000.00", "0.00"));
}

TEST_F(VolumeRuns, AZoneWithoutVerticesEnclosesNothing) {
  // A zone file that ends with its keyword gives a last zone without vertices.
  calculator_.Surface1 = PlaneSurface("a", 0, 0, 10, 10, 2, [](double, double) { return 3; });
  calculator_.Surface2 = PlaneSurface("b", 0, 0, 10, 10, 2, [](double, double) { return 1; });
  // The empty zone becomes zone 002 and yields a 0.00 row rather than a refusal. Zone 001, 100 m2
  // at 2 m apart, gives 200.
  calculator_.Zones->Add(Zone({}));
  // Step 0 asks for a step worked out from the first zone, so the empty second zone plays no part
  // in choosing it.
  calculator_.GridStep = 0;
  calculator_.SurfaceVolumesByZone(false);
  const std::vector<std::string> lines = reportLines(calculator_.ReportText);
  ASSERT_EQ(lines.size(), 24u) << calculator_.ReportText;
  EXPECT_EQ(lines[19], ReportCells("001", "200.00", "0.00"));
  EXPECT_EQ(lines[20], ReportCells("002", "0.00", "0.00"));
  EXPECT_TRUE(desktop_.MessagesShown().empty());
}

// The reports, the difference files and the level fields under the process locale
// that QApplication sets: the same figures as under C, to the last digit.
using VolumesUnderProcessLocale = testing_support::UnderProcessLocale<VolumeRuns>;

TEST_P(VolumesUnderProcessLocale, GoldenSurfacesReport) {
  calculator_.Surface1 = PlaneSurface("upper", 0, 0, 10, 10, 10, [](double, double) { return 11; });
  calculator_.Surface2 = PlaneSurface("lower", 0, 0, 10, 10, 10, [](double, double) { return 10.5; });
  // Zone 002 is 4 x 4 m: 16 m2 at 0.5 m apart gives 8. That sits beside 50 for the 100 m2 zone
  // 001, for a total of 58.
  calculator_.Zones->Add(Zone({{0, 0}, {4, 0}, {4, 4}, {0, 4}}));
  calculator_.DecimalSeparator = ',';
  calculator_.GridStep = 0;  // automatic: 0.1 m from the first zone, for both
  calculator_.SurfaceVolumesByZone(false);
  // The counts 121 and 200 match a 10-cell plane: 11 x 11 vertices and 10 x 10 x 2 triangles. The
  // 2-cell planes elsewhere show 9 and 8 the same way.
  EXPECT_EQ(calculator_.ReportText,
            joined({versionLine(), "", "t39", "", "t40 12/05/2026 -  t41 10:11:12", "", "t27 upper - lower", "",
                    "t29 upper:", "", "t34 (121) t35 (200) t36 11,000 t37 11,000", "", "t29 lower:", "",
                    "t34 (121)t35 (200) t36 10,500 t37 10,500", "",
                    "         t42\t       t43m3\t       t44m3",
                    "  ----------\t  ----------\t  ----------", "",
                    "         001\t       50,00\t        0,00",
                    "         002\t        8,00\t        0,00",
                    "            \t  ----------\t  ----------",
                    "         t50\t       58,00\t        0,00"}));
  // The automatic step is written back into GridStep, so the calculator holds 0.1 after the run.
  EXPECT_DOUBLE_EQ(calculator_.GridStep, 0.1);
  EXPECT_EQ(view_.ReportsShown, 1);
  EXPECT_EQ(view_.Statuses.back(), "t55");
}

TEST_P(VolumesUnderProcessLocale, DifferenceFilePerZoneWithFullStops) {
  TempFolder folder;
  calculator_.Surface1 = PlaneSurface("a", 0, 0, 10, 10, 2, [](double, double) { return 1; });
  calculator_.Surface2 = PlaneSurface("b", 0, 0, 10, 10, 2, [](double, double) { return 2; });
  calculator_.DecimalSeparator = ',';
  calculator_.GridStep = 5;
  desktop_.ChooseNextFile(folder.File("zone1.xyz"));
  calculator_.SurfaceVolumesByZone(true);
  const std::vector<std::string> lines = reportLines(FileBytes(folder.File("zone1.xyz")));
  // Eight grid triangles of 12.5 m2, the first surface 1 m below: all fill.
  ASSERT_EQ(lines.size(), 9u) << FileBytes(folder.File("zone1.xyz"));
  // Step 5 over the 10 m square gives four cells, or eight triangles of 12.5 m2. With surface 1
  // lying 1 m below, every row ends in -1.000, 0.000 and 12.500, written with full stops even
  // though the report uses commas.
  for (std::size_t i = 0; i < 8; ++i) EXPECT_TRUE(lines[i].ends_with(",-1.000,0.000,12.500")) << lines[i];
  EXPECT_EQ(lines[8], "");
  // 100 m2 lying 1 m below lands wholly in the second column.
  EXPECT_EQ(reportLines(calculator_.ReportText)[19], ReportCells("001", "0,00", "100,00"));
}

// Level fields typed in the user's form, as the window fills them.
TEST_P(VolumesUnderProcessLocale, LevelFieldsInTheUsersForm) {
  calculator_.Surface1 = PlaneSurface("plano", 0, 0, 10, 10, 2, [](double x, double) { return 100 + x; });
  calculator_.DecimalSeparator = ',';
  calculator_.GridStep = 0.5;  // the levels meet the plane on grid lines: exact volumes
  // On z = 100 + x, the level 102.5 meets the plane at x = 2.5. Under the level lies 2.5 x 2.5 / 2
  // x 10 = 31.25 m3, and above it 7.5 x 7.5 / 2 x 10 = 281.25 m3. At 105 both halves are 125.
  calculator_.LevelSeriesVolumes("102,5", "107,5", "2,5");
  const std::vector<std::string> lines = reportLines(calculator_.ReportText);
  // 17 entries: thirteen header entries (indexes 0 to 12), three level rows at 13 to 15, and the
  // empty entry after the last CR LF.
  ASSERT_EQ(lines.size(), 17u) << calculator_.ReportText;
  // The counts 9 and 8 and the heights 100 and 110 come from the 2-cell plane, with the heights
  // shown using the comma.
  EXPECT_EQ(lines[8], "t34 (9) t35 (8) t36 100,000 t37 110,000");
  EXPECT_EQ(lines[13], ReportCells("102,50", "31,25", "281,25"));
  EXPECT_EQ(lines[14], ReportCells("105,00", "125,00", "125,00"));
  EXPECT_EQ(lines[15], ReportCells("107,50", "281,25", "31,25"));

  // The single-level mode reads the same typed form and gives the row that the series gave for
  // that level.
  calculator_.LevelVolume("102,5", false);
  EXPECT_EQ(reportLines(calculator_.ReportText).back(), ReportCells("102,50", "31,25", "281,25"));
}

TEST_F(VolumeRuns, ACancelledDifferenceFileStopsQuietly) {
  calculator_.Surface1 = PlaneSurface("a", 0, 0, 10, 10, 2, [](double, double) { return 1; });
  calculator_.Surface2 = calculator_.Surface1;
  // No file is scripted for the dialog, so its one question gets no file. The run then stops with
  // no report and no report window.
  calculator_.SurfaceVolumesByZone(true);
  EXPECT_EQ(desktop_.Asked.size(), 1u);  // the file dialog only
  EXPECT_EQ(calculator_.ReportText, "");
  EXPECT_EQ(view_.ReportsShown, 0);
}

TEST_F(VolumeRuns, AStartWhileAComputationRunsIsIgnored) {
  calculator_.Surface1 = PlaneSurface("a", 0, 0, 10, 10, 2, [](double, double) { return 1; });
  calculator_.Surface2 = calculator_.Surface1;
  CalculationRequest again;
  again.ckNivel = true;
  int nested = 0;
  // The hook runs while a status is shown. Each time the calculator is still running, it starts a
  // level run, which must be turned away.
  view_.WhileShowingStatus = [&] {
    if (calculator_.Running()) {
      ++nested;
      calculator_.Calculate(again);
    }
  };
  CalculationRequest request;
  request.ckSup = true;
  request.cboPaso = "1.00";
  calculator_.Calculate(request);
  // A nested count above zero proves the hook fired during the run.
  EXPECT_GT(nested, 0);
  EXPECT_EQ(view_.ReportsShown, 1);
  EXPECT_EQ(std::count(view_.Statuses.begin(), view_.Statuses.end(), "t54"), 0);  // no level run began
  // The surface run itself finishes with one report, and its figures are zeros because both
  // surfaces are the same.
  EXPECT_EQ(reportLines(calculator_.ReportText)[19], ReportCells("001", "0.00", "0.00"));
}

// ==== Refused runs: a message and no report ====

TEST_F(VolumeRuns, WithoutTheSecondSurfaceNothingIsReported) {
  calculator_.Surface1 = PlaneSurface("a", 0, 0, 10, 10, 2, [](double, double) { return 1; });
  calculator_.SurfaceVolumesByZone(false);
  expectRefused("t3");
}

TEST_F(VolumeRuns, AZoneOfZeroWidthWithTheAutomaticStep) {
  calculator_.Surface1 = PlaneSurface("a", 0, 0, 10, 10, 2, [](double, double) { return 1; });
  calculator_.Surface2 = calculator_.Surface1;
  calculator_.Zones = std::make_shared<Collection<PointList>>();
  // All three vertices lie on x = 5, so the zone has no width. The automatic step taken from it is
  // reported as 0.
  calculator_.Zones->Add(Zone({{5, 0}, {5, 10}, {5, 5}}));
  calculator_.GridStep = 0;
  calculator_.SurfaceVolumesByZone(false);
  expectRefused("t19 0");
}

// 5001 x 5001 positions would take some 11 GB, past the 64 MB that the memory limit
// leaves: the run is refused before any grid is laid.
TEST_F(VolumeRuns, AGridPastTheMemoryAvailable) {
  calculator_.Surface1 = PlaneSurface("a", 0, 0, 10, 10, 2, [](double, double) { return 1; });
  calculator_.Surface2 = calculator_.Surface1;
  // This triangle is zone 002 and spans 5000 m at step 1. That makes 5001 positions a side,
  // 25,010,001 in all, which the message reports with its estimate in MB.
  calculator_.Zones->Add(Zone({{0, 0}, {5000, 0}, {5000, 5000}}));
  calculator_.GridStep = 1;
  {
    const testing_support::MemoryLimit limit(RLIMIT_AS, 64'000'000);
    calculator_.SurfaceVolumesByZone(false);
  }
  ASSERT_EQ(desktop_.MessagesShown().size(), 1u);
  EXPECT_THAT(desktop_.MessagesShown()[0], testing::StartsWith("t20 25010001 (11255 MB > "));
  EXPECT_EQ(calculator_.ReportText, "");
  EXPECT_EQ(view_.ReportsShown, 0);
}

TEST_F(VolumeRuns, LevelModesWithoutZonesOrSurface) {
  // The first call has no surface; the second has a surface but no zones loaded. Both give t8.
  calculator_.LevelVolume("0", false);
  calculator_.Surface1 = PlaneSurface("a", 0, 0, 10, 10, 2, [](double, double) { return 1; });
  calculator_.ZonesLoaded = false;
  calculator_.LevelSeriesVolumes("0", "1", "1");
  EXPECT_EQ(desktop_.MessagesShown(), (std::vector<std::string>{"t8", "t8"}));
  EXPECT_EQ(view_.ReportsShown, 0);
}

TEST_F(VolumeRuns, LevelModesRefuseAZoneOfFewerThanThreeVertices) {
  calculator_.Surface1 = PlaneSurface("a", 0, 0, 10, 10, 2, [](double, double) { return 1; });
  for (const auto& vertices : {std::vector<std::pair<double, double>>{{0, 0}, {10, 10}},
                               std::vector<std::pair<double, double>>{{0, 0}}}) {
    calculator_.Zones = std::make_shared<Collection<PointList>>();
    auto zone = Zone({});
    // Only x and y come from the pair list, so the zones built here have two vertices and one
    // vertex.
    for (const auto& [x, y] : vertices) zone->AddVertex(x, y, 0, 0);
    calculator_.Zones->Add(zone);
    calculator_.Zones->Add(Zone({{0, 0}, {10, 0}, {10, 10}}));  // only the first zone counts
    // Clearing Asked empties the previous pass's messages, so each pass expects exactly its own
    // two.
    desktop_.Asked.clear();
    calculator_.LevelVolume("0", false);
    calculator_.LevelSeriesVolumes("0", "1", "1");
    EXPECT_EQ(desktop_.MessagesShown(), (std::vector<std::string>{"t8", "t8"}));
  }
  EXPECT_EQ(calculator_.ReportText, "");
  EXPECT_EQ(view_.ReportsShown, 0);
}

// Lets the message loop turn at most `budget` times, so that a run that lays grid
// positions without end fails instead of running on.
class BoundedHost : public HostServices {
 public:
  explicit BoundedHost(long budget) : budget_(budget) {}
  void DoEvents() override {
    // The pre-increment throws on turn budget + 1, so with 100000 the loop may turn 100000 times
    // before failing.
    if (++Turns > budget_) throw std::runtime_error("the message loop turned too often");
  }
  long Turns = 0;

 private:
  long budget_;
};

struct FarZoneCase {
  std::string name;
  std::string zoneFile;
};

class FarZones : public VolumeRuns, public testing::WithParamInterface<FarZoneCase> {};

// Far from the origin the doubles lie further apart than the grid step: the step is
// refused before any grid position is laid, in every mode.
TEST_P(FarZones, AreRefusedBeforeAnyGrid) {
  TempFolder folder;
  calculator_.Zones = ReadVolumeZones(folder.Write("zonasvol.txt", GetParam().zoneFile));
  calculator_.Surface1 = PlaneSurface("a", 0, 0, 10, 10, 2, [](double, double) { return 1; });
  calculator_.Surface2 = calculator_.Surface1;
  // The budget stops a run that would lay grid positions without end. The check below asks for
  // fewer than 10 turns, which shows each mode was refused before laying any grid.
  BoundedHost host(100000);
  SetHostServices(&host);
  // Member pointers set each mode flag in turn on a fresh request, so the three runs differ only
  // in mode.
  for (const auto mode : {&CalculationRequest::ckSup, &CalculationRequest::ckNivel, &CalculationRequest::ckNiveles}) {
    CalculationRequest request;  // the step "2.00"
    request.*mode = true;
    calculator_.Calculate(request);
  }
  SetHostServices(nullptr);
  // Three identical messages, one per mode, each carrying the default step 2.
  EXPECT_EQ(desktop_.MessagesShown(), std::vector<std::string>(3, "t61 2"));
  EXPECT_LT(host.Turns, 10);
  EXPECT_EQ(view_.ReportsShown, 0);
}

// In the first file every x is 1e17, where adjacent doubles lie 16 apart, wider than the 2 m step.
// In the second, 1e308 minus -1e308 exceeds the largest double. The third starts at 2147483648,
// one past the largest 32-bit signed int.
INSTANTIATE_TEST_SUITE_P(Files, FarZones,
                         testing::Values(FarZoneCase{"no_width_at_1e17", "ZONA_VOL\n1e17 0\n1e17 1\n1e17 2\n"},
                                         FarZoneCase{"from_minus_to_plus_1e308",
                                                     "ZONA_VOL\n-1e308 0 0\n1e308 0 0\n0 1 0\n"},
                                         FarZoneCase{"at_2_to_the_31", "ZONA_VOL\n2147483648 0 0\n2147483658 0 0\n"
                                                                       "2147483658 10 0\n"}),
                         [](const auto& p) { return p.param.name; });

struct IntervalCase {
  std::string name;
  std::string interval;
  std::string message;
};

class BadIntervals : public VolumeRuns, public testing::WithParamInterface<IntervalCase> {};

TEST_P(BadIntervals, AreRefusedBeforeTheFirstLevel) {
  calculator_.Surface1 = PlaneSurface("a", 0, 0, 10, 10, 2, [](double, double) { return 1; });
  // The series runs from 0 to 10, and each bad interval is refused before any level is computed.
  calculator_.LevelSeriesVolumes("0", "10", GetParam().interval);
  expectRefused(GetParam().message);
}

// Zero, negative and unreadable intervals share one message. 0.0001 is readable and positive but
// is refused by count instead, and its message carries 10000.
INSTANTIATE_TEST_SUITE_P(Intervals, BadIntervals,
                         testing::Values(IntervalCase{"zero", "0", kIntervalMessage},
                                         IntervalCase{"negative", "-1", kIntervalMessage},
                                         IntervalCase{"unreadable", "abc", kIntervalMessage},
                                         IntervalCase{"too_many_levels", "0.0001", "t47 10000"}),
                         [](const auto& p) { return p.param.name; });

// ==== Levels ====

TEST_F(VolumeRuns, TiltedPlaneAgainstALevelIsTheWedge) {
  // z = x over [0, 10]^2: 500 m3 above the level 0, 500 m3 below the level 10.
  calculator_.Surface1 = PlaneSurface("tilted", 0, 0, 10, 10, 10, [](double x, double) { return x; });
  calculator_.GridStep = 0.5;
  calculator_.LevelVolume("0", false);
  std::vector<std::string> lines = reportLines(calculator_.ReportText);
  // At level 0 the whole 500 m3 lies in the second column, where the surface stands above the
  // level.
  EXPECT_EQ(lines.back(), ReportCells("0.00", "0.00", "500.00"));
  calculator_.LevelVolume("10", false);
  lines = reportLines(calculator_.ReportText);
  EXPECT_EQ(lines.back(), ReportCells("10.00", "500.00", "0.00"));
  EXPECT_TRUE(desktop_.MessagesShown().empty());
}

TEST_F(VolumeRuns, LevelAcrossTheSurfaceSplitsTheVolume) {
  calculator_.Surface1 = PlaneSurface("tilted", 0, 0, 10, 10, 10, [](double x, double) { return x; });
  calculator_.GridStep = 1;
  calculator_.LevelVolume("4", false);
  // Below 4: the wedge 4 x 4 / 2 x 10 = 80; above: 6 x 6 / 2 x 10 = 180.
  EXPECT_EQ(reportLines(calculator_.ReportText).back(), ReportCells("4.00", "80.00", "180.00"));
}

// A level run's first step (text 54) lasts while the zone's grid is laid: it begins
// once, and the zone's triangulation follows it.
TEST_F(VolumeRuns, LevelModesBeginTheirFirstStepOnce) {
  calculator_.Surface1 = PlaneSurface("tilted", 0, 0, 10, 10, 10, [](double x, double) { return x; });
  // Both level modes run against the same tilted plane. Statuses is cleared before each, so index
  // 0 holds that run's first status.
  const std::pair<std::string, std::function<void()>> runs[] = {
      {"single level", [&] { calculator_.LevelVolume("4", false); }},
      {"series", [&] { calculator_.LevelSeriesVolumes("0", "10", "5"); }},
  };
  for (const auto& [mode, run] : runs) {
    view_.Statuses.clear();
    run();
    ASSERT_GE(view_.Statuses.size(), 2u) << mode;
    EXPECT_EQ(view_.Statuses[0], "t54") << mode;
    // The zone's own step follows as the second status, so t54 appears exactly once before it.
    EXPECT_EQ(view_.Statuses[1], "t42 001: t63") << mode;
  }
}

TEST_F(VolumeRuns, SingleLevelDifferenceFileHasALinePerGridTriangle) {
  TempFolder folder;
  calculator_.Surface1 = PlaneSurface("tilted", 0, 0, 10, 10, 10, [](double x, double) { return x; });
  // Step 5 gives eight triangles over the 10 m square. The level 4, at x = 4, crosses the
  // triangles lying between x = 0 and 5.
  calculator_.GridStep = 5;
  desktop_.ChooseNextFile(folder.File("level.xyz"));
  calculator_.LevelVolume("4", true);
  EXPECT_EQ(reportLines(calculator_.ReportText).back(), ReportCells("4.00", "80.00", "180.00"));
  // Eight grid triangles over the zone, each with both parts where the level crosses it.
  std::vector<std::string> lines = reportLines(FileBytes(folder.File("level.xyz")));
  ASSERT_EQ(lines.size(), 9u) << FileBytes(folder.File("level.xyz"));
  EXPECT_EQ(lines.back(), "");
  lines.pop_back();
  double below = 0, above = 0;
  int crossed = 0;
  for (const std::string& line : lines) {
    // Read as the file is written, whatever locale an earlier window test left.
    std::vector<double> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(FullStopNumber(field));
    ASSERT_EQ(fields.size(), 5u) << line;
    below += fields[3];
    above += fields[4];
    // A row counts as crossed when both of its volumes are positive.
    crossed += fields[3] > 0 && fields[4] > 0 ? 1 : 0;
  }
  // The tolerance is eight rows times 0.0005, half a unit in the third decimal of each written
  // volume.
  EXPECT_NEAR(below, 80, 0.004);
  EXPECT_NEAR(above, 180, 0.004);
  EXPECT_GT(crossed, 0);
}

TEST_F(VolumeRuns, GoldenSingleLevelReport) {
  calculator_.Surface1 = PlaneSurface("plano", 0, 0, 10, 10, 2, [](double, double) { return 12; });
  // A plane at 12 against level 10 gives 100 m2 x 2 m = 200 m3, all above the level.
  calculator_.GridStep = 0;  // automatic: 0.1 m over the square zone
  calculator_.LevelVolume("10", false);
  // Unlike the series report, the single-level report's last row has no CR LF, so it is appended
  // outside joined.
  const std::string expected =
      joined({versionLine(), "", "t39 - t13", "", "t40 12/05/2026 -  t41 10:11:12", "", "t29 plano", "",
              "t34 ( 9) t35 ( 8) t36 12.000 t37 12.000", "", "         t12\t      t59 m3\t      t60 m3",
              "  ----------\t  ----------\t  ----------", ""}) +
      "       10.00\t        0.00\t      200.00";
  EXPECT_EQ(calculator_.ReportText, expected);
  EXPECT_EQ(view_.ReportsShown, 1);
}

struct SeriesCase {
  std::string name;
  std::string first, last, interval;
  std::vector<std::string> levels;
};

class LevelSeries : public VolumeRuns, public testing::WithParamInterface<SeriesCase> {};

TEST_P(LevelSeries, VisitTheLevelsByRepeatedAddition) {
  calculator_.Surface1 = PlaneSurface("s", 0, 0, 10, 10, 2, [](double, double) { return 100; });
  calculator_.GridStep = 5;
  // Levels come from repeated addition. 0 + 0.1 + 0.1 + 0.1 exceeds 0.3 in doubles, so that series
  // stops at 0.20, while from 100 the sum stays within 100.3 and reaches 100.30.
  calculator_.LevelSeriesVolumes(GetParam().first, GetParam().last, GetParam().interval);
  std::vector<std::string> lines = reportLines(calculator_.ReportText);
  ASSERT_GE(lines.size(), 14u);
  EXPECT_EQ(lines.back(), "");  // every level line ends with CR LF
  std::vector<std::string> levels;
  // The level is the first 12 characters of each row, from index 13 up to the empty final entry.
  for (std::size_t i = 13; i + 1 < lines.size(); ++i) levels.push_back(lines[i].substr(0, 12));
  std::vector<std::string> expected;
  for (const std::string& level : GetParam().levels) expected.push_back(PadLeft(level, " ", 12));
  EXPECT_EQ(levels, expected);
  // Progress counts one step per level, in both its maximum and its last value. When the first
  // level is above the last, both stay 0 and a report with no level rows is still shown.
  EXPECT_EQ(view_.ProgressMaximum, static_cast<int>(expected.size()));
  EXPECT_EQ(view_.ProgressValue, static_cast<int>(expected.size()));
  EXPECT_EQ(view_.ReportsShown, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LevelSeries,
    testing::Values(SeriesCase{"whole_metres", "100", "103", "1", {"100.00", "101.00", "102.00", "103.00"}},
                    SeriesCase{"tenths_from_zero", "0", "0.3", "0.1", {"0.00", "0.10", "0.20"}},
                    SeriesCase{"tenths_from_a_hundred", "100", "100.3", "0.1", {"100.00", "100.10", "100.20", "100.30"}},
                    SeriesCase{"first_above_last", "5", "4", "1", {}}),
    [](const auto& p) { return p.param.name; });

TEST_F(VolumeRuns, GoldenSeriesReport) {
  calculator_.Surface1 = PlaneSurface("plano", 0, 0, 10, 10, 2, [](double x, double) { return 100 + x; });
  calculator_.GridStep = 1;
  // Levels 100, 105 and 110 across z = 100 + x. The 10 m wide wedge of 500 m3 lies wholly above
  // 100, splits 125 and 125 at 105, and lies wholly below 110.
  calculator_.LevelSeriesVolumes("100", "110", "5");
  EXPECT_EQ(calculator_.ReportText,
            joined({versionLine(), "", "t39 - t13", "", "t40 12/05/2026 -  t41 10:11:12", "", "t29 plano", "",
                    "t34 (9) t35 (8) t36 100.000 t37 110.000", "", "         t12\t      t59 m3\t      t60 m3",
                    "  ----------\t  ----------\t  ----------", "", "      100.00\t        0.00\t      500.00",
                    "      105.00\t      125.00\t      125.00", "      110.00\t      500.00\t        0.00"}));
}

// Instantiates VolumesUnderProcessLocale over the locales that the macro names, so each of its
// tests runs once per locale.
QORVEN_UNDER_PROCESS_LOCALES(VolumesUnderProcessLocale);

}  // namespace
}  // namespace qorven
