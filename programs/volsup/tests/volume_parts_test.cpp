// The pieces of the volume calculator that need no window: report cells, grid
// steps, the prism rule, difference lines and files, zone file, surface properties.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/ui/scripted_desktop.h"
#include "programs/volsup/difference_file.h"
#include "programs/volsup/grid_step.h"
#include "programs/volsup/prism_volume.h"
#include "programs/volsup/report_cells.h"
#include "programs/volsup/run_refused.h"
#include "programs/volsup/surface_properties.h"
#include "programs/volsup/tests/volume_fixture.h"
#include "programs/volsup/volume_calculator.h"
#include "programs/volsup/volume_report.h"
#include "programs/volsup/volume_zones.h"
#include "surface/support/automation_error.h"
#include "surface/support/number_text.h"
#include "surface/support/work_budget.h"
#include "tests/support/memory_limit.h"
#include "tests/support/temp_folder.h"

namespace qorven {
namespace {

using testing_support::FileBytes;
using testing_support::PlaneSurface;
using testing_support::TempFolder;
using testing_support::VolumeTexts;
using testing_support::Zone;

// PadLeft repeats the fill on the left until the text reaches the width, and returns a longer text
// whole; ReportCells pads each of its three cells to 12 characters and joins them with tabs.
TEST(PadLeft, PadsToTheWidthAndNeverCuts) {
  EXPECT_EQ(PadLeft("12.35", " ", 12), "       12.35");
  EXPECT_EQ(PadLeft("123456789012345", " ", 12), "123456789012345");
  EXPECT_EQ(PadLeft("", " ", 3), "   ");
  // Characters, not bytes: "Volúmen" is seven characters.
  EXPECT_EQ(PadLeft("Volúmen", " ", 8), " Volúmen");
  EXPECT_EQ(ReportCells("a", "b", "c"), "           a\t           b\t           c");
}

TEST(GridStep, AutomaticStepOfAZone) {
  // A 100 by 50 zone gets a 2 m step. A zone with no width gets a step of 0, and one with no
  // height gets a step that is not finite; the step checks below refuse both kinds of step.
  EXPECT_DOUBLE_EQ(AutomaticGridStep({0, 0, 100, 50}), 2);
  EXPECT_EQ(AutomaticGridStep({5, 0, 5, 50}), 0);  // no width
  EXPECT_FALSE(std::isfinite(AutomaticGridStep({0, 7, 100, 7})));  // no height
}

// One step to check against one zone's extents, with the expected start of the refusal. With
// VolumeTexts, a refusal begins with its placeholder text and then the step or the grid size.
struct StepCase {
  std::string name;
  double step;
  ZoneExtents zone;
  std::string message;  // "" when the step passes
};

class StepChecks : public testing::TestWithParam<StepCase> {};

TEST_P(StepChecks, RefuseUnusableStepsBeforeAnyGrid) {
  const MessageList texts = VolumeTexts();
  const StepCase& c = GetParam();
  if (c.message.empty()) {
    EXPECT_NO_THROW(CheckGridStep(c.step, c.zone, texts));
    return;
  }
  try {
    CheckGridStep(c.step, c.zone, texts);
    FAIL() << "no refusal";
  } catch (const RunRefused& refused) {
    // Only the start is compared, since the rest of the text names the memory available, which
    // differs from machine to machine.
    EXPECT_EQ(std::string(refused.what()).substr(0, c.message.size()), c.message);
  }
}

// Zero and negative steps are named in the refusal as typed, while infinite and not-a-number steps
// are shown as "-". Each side has extent over step plus one positions, so the tall zone gives
// 10/0.001 + 1 = 10001 and 1000/0.001 + 1 = 1000001.
INSTANTIATE_TEST_SUITE_P(
    Steps, StepChecks,
    testing::Values(StepCase{"two_metres", 2, {0, 0, 100, 50}, ""},
                    StepCase{"zero", 0, {0, 0, 100, 50}, "t19 0"},
                    StepCase{"negative", -1, {0, 0, 100, 50}, "t19 -1"},
                    StepCase{"infinite", INFINITY, {0, 0, 100, 50}, "t19 -"},
                    StepCase{"not_a_number", NAN, {0, 0, 100, 50}, "t19 -"},
                    // A step of 0.001: 10001 x 1000001 positions, some 4.5 TB.
                    StepCase{"tall_zone_automatic", AutomaticGridStep({0, 0, 10, 1000}), {0, 0, 10, 1000},
                             "t20 10001010001 (4500455 MB > "}),
    [](const auto& p) { return p.param.name; });

// Regression: a calculation grid was refused past 5 000 000 positions, whatever the
// memory; it is refused past the memory available (here 64 MB), naming a step that fits.
TEST(GridStep, AGridPastTheMemoryAvailableIsRefused) {
  const MessageList texts = VolumeTexts();
  const ZoneExtents zone{0, 0, 1000, 1000};
  // 2239 x 2239 positions, past the old count, some 2 GB: laid where the memory is there.
  const ZoneExtents large{0, 0, 2238, 2238};
  // 2239 squared is 5013121 positions. The check runs only where FitsInMemory says they fit, so
  // the test still holds on smaller machines.
  if (FitsInMemory(GridMemory(GridPositions(large, 1)))) {
    EXPECT_NO_THROW(CheckGridStep(1, large, texts));
  }
  // With the address space capped at 64 MB by limit, the 1001 x 1001 grid of a 1 m step over a
  // 1000 m square no longer fits.
  const testing_support::MemoryLimit limit(RLIMIT_AS, 64'000'000);
  try {
    CheckGridStep(1, zone, texts);
    FAIL() << "no refusal";
  } catch (const RunRefused& refused) {
    const std::string message = refused.what();
    // The figure matches 450 bytes a position: 1002001 x 450 is 450.9 million bytes, shown as 451
    // MB. The tall zone's 4500455 MB follows the same way.
    EXPECT_EQ(message.substr(0, 22), "t20 1002001 (451 MB > ");
    // The suggested step follows the text "t31 " and runs to the end of the message. It is read
    // back in the locale's number format and must itself fit within the limit.
    const double step = LocaleNumber(message.substr(message.find("t31 ") + 4));
    EXPECT_LE(GridMemory(GridPositions(zone, step)), 64e6);
  }
}

TEST(GridStep, TheStepNamedInTheRefusalFits) {
  constexpr double kMemory = 2e9;
  // One zone is long in y and the other long in x, so the step must fit whichever side is longer.
  for (const ZoneExtents zone : {ZoneExtents{0, 0, 10, 1000}, ZoneExtents{0, 0, 1e6, 3}}) {
    EXPECT_LE(GridMemory(GridPositions(zone, StepWithinMemory(zone, kMemory))), kMemory);
  }
  // For a square zone it is the least step in hundredths that fits.
  const ZoneExtents square{0, 0, 10000, 10000};
  const double step = StepWithinMemory(square, kMemory);
  EXPECT_LE(GridMemory(GridPositions(square, step)), kMemory);
  // A step one hundredth lower would exceed the memory, so the step is no larger than needed.
  EXPECT_GT(GridMemory(GridPositions(square, step - 0.01)), kMemory) << step;
  // Without memory for more than one position, a step past the zone: one position.
  for (const double memory : {0.0, 100.0}) EXPECT_EQ(GridPositions(square, StepWithinMemory(square, memory)), 1);
}

// AddPrism takes a plan triangle and the elevation difference at its three corners. Cut and Fill
// accumulate over calls, with Fill kept negative. CutPart and FillPart hold only the last prism's
// share, as FillPart going back to 0 after the second call shows. Both windings give the same
// signs.
TEST(PrismRule, CutAndFillSplitWhereTheDifferenceIsZeroWhateverTheOrientation) {
  const PlanTriangle anticlockwise{0, 0, 2, 0, 0, 2};
  const PlanTriangle clockwise{0, 0, 0, 2, 2, 0};
  for (const PlanTriangle& t : {anticlockwise, clockwise}) {
    CutFillSums sums;
    // Each triangle has a plan area of 2, so a uniform difference d adds 2d.
    sums.AddPrism(t, {-1, -1, -1});  // first surface 1 m below: 2 m3 of fill
    EXPECT_EQ(sums.Fill, -2);
    EXPECT_EQ(sums.FillPart, -2);
    EXPECT_EQ(sums.CutPart, 0);
    sums.AddPrism(t, {0.5, 0.5, 0.5});
    EXPECT_EQ(sums.Cut, 1);
    EXPECT_EQ(sums.FillPart, 0);
    // One corner 1 m above, two 1 m below: the zero line joins the midpoints of the
    // sides at that corner, a quarter of the area with a mean of 1/3 m above it.
    sums.AddPrism(t, {1, -1, -1});
    // The triangle at the raised corner has area 2/4 = 0.5 and a mean of 1/3, giving 1/6 = 2/12.
    // The whole prism is 2 x (-1/3) = -2/3, so the fill part is -2/3 less the cut part.
    EXPECT_DOUBLE_EQ(sums.CutPart, 2.0 / 12);
    EXPECT_DOUBLE_EQ(sums.FillPart, -(2.0 / 3 + 2.0 / 12));
    EXPECT_DOUBLE_EQ(sums.Cut, 1 + 2.0 / 12);
    sums.AddPrism(t, {0, 0, 0});
    EXPECT_EQ(sums.CutPart - sums.FillPart, 0);
  }
}

// Each value is printed with three decimals and a full stop, the values are joined by commas, and
// the line ends with CR LF. The fifth value is printed as its absolute value (-2 gives 2.000)
// while the others keep their sign, and 1234.5678 rounds to 1234.568.
TEST(DifferenceLine, FullStopsWhateverTheLocaleAndAbsoluteParts) {
  EXPECT_EQ(DifferenceLine(1.5, -2.25, -1, 0, -2), "1.500,-2.250,-1.000,0.000,2.000\r\n");
  EXPECT_EQ(DifferenceLine(1234.5678, 0, 0, 0, 0), "1234.568,0.000,0.000,0.000,0.000\r\n");
}

// The "old" content is replaced once the file is opened. An AutomationError raised by the callback
// comes out of WriteDifferenceFile unchanged, and the line written before it stays in the file.
TEST(DifferenceFile, KeepsTheLinesWrittenBeforeAFailure) {
  TempFolder folder;
  const std::string path = folder.Write("d.xyz", "old\r\n");
  const MessageList texts = VolumeTexts();
  try {
    WriteDifferenceFile(path, texts, [](std::ostream& out) {
      out << "1.000,2.000,3.000,0.000,0.000\r\n";
      Raise(errObjectNotSet);
    });
    FAIL() << "the failure was swallowed";
  } catch (const AutomationError& error) {
    EXPECT_EQ(error.Number(), errObjectNotSet);
  }
  EXPECT_EQ(FileBytes(path), "1.000,2.000,3.000,0.000,0.000\r\n");
}

TEST(DifferenceFile, AFileThatCannotBeWrittenIsRefusedBeforeComputing) {
  TempFolder folder;
  // No file can be created under a plain file. The refusal therefore comes before the callback
  // runs, and its text starts with t52, the path and a colon.
  const std::string path = folder.Write("plain", "x") + "/d.xyz";
  const MessageList texts = VolumeTexts();
  bool computed = false;
  try {
    WriteDifferenceFile(path, texts, [&](std::ostream&) { computed = true; });
    FAIL() << "written";
  } catch (const RunRefused& refused) {
    EXPECT_EQ(std::string(refused.what()).rfind("t52 " + path + ": ", 0), 0u) << refused.what();
  }
  EXPECT_FALSE(computed);
}

struct ZoneFileCase {
  std::string name;
  std::string text;
  // The vertex count of each zone, in file order.
  std::vector<int> vertexCounts;
};

class ZoneFiles : public testing::TestWithParam<ZoneFileCase> {};

TEST_P(ZoneFiles, SplitAtTheKeyword) {
  TempFolder folder;
  const auto zones = ReadVolumeZones(folder.Write("zonasvol.txt", GetParam().text));
  std::vector<int> counts;
  for (const auto& zone : *zones) {
    EXPECT_EQ(zone->Model, csHull);
    counts.push_back(zone->count);
  }
  EXPECT_EQ(counts, GetParam().vertexCounts);
}

// Lines before the first keyword make a zone of their own. A keyword straight after another opens
// no extra zone, yet a keyword at the end gives an empty zone. CR LF line ends are read, the
// keyword matches only in upper case, and an empty file gives no zones.
INSTANTIATE_TEST_SUITE_P(
    Files, ZoneFiles,
    testing::Values(ZoneFileCase{"vertices_before_the_first_keyword", "0 0 0\n1 0 0\nZONA_VOL\n2 2 0\n", {2, 1}},
                    ZoneFileCase{"two_keywords_in_a_row", "ZONA_VOL\nZONA_VOL\n0 0 0\n1 1 1\n1 0 0\n", {3}},
                    ZoneFileCase{"trailing_keyword", "ZONA_VOL\r\n0 0 0\r\nZONA_VOL\r\n", {1, 0}},
                    ZoneFileCase{"lower_case_keyword_is_a_vertex", "ZONA_VOL\nzona_vol 5 7\n", {1}},
                    ZoneFileCase{"empty_file", "", {}}),
    [](const auto& p) { return p.param.name; });

TEST(ZoneFile, VerticesAreReadAsGivenAndNotClosed) {
  TempFolder folder;
  const auto zones = ReadVolumeZones(folder.Write("zonasvol.txt", "ZONA_VOL\nzona_vol 5 7\n1.5 2.5 3\n"));
  ASSERT_EQ(zones->Count(), 1);
  double x = 9, y = 9, z = 9;
  // Zones and their points are counted from 1. The word in "zona_vol 5 7" is read as 0, so that
  // line gives the point (0, 5, 7), and the zone keeps its two vertices with no closing one added.
  zones->Item(1)->GetPoint(1, x, y, z);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 5);
  EXPECT_EQ(z, 7);
  EXPECT_EQ(zones->Item(1)->count, 2);
}

TEST(SurfaceProperties, CountsExtentsVolumeAndArea) {
  // Four by four squares over 10 by 20 m make 32 triangles on 25 vertices, with elevations rising
  // from 100 at x = 0 to 110 at x = 10.
  const auto tilted = PlaneSurface("Terreno", 0, 0, 10, 20, 4, [](double x, double) { return 100 + x; });
  EXPECT_DOUBLE_EQ(SurfaceArea(*tilted), 200);
  // The values are the name, vertex count, triangle count, lowest and highest elevation, volume
  // above 0 and plan area. They use the given decimal separator, with three decimals for
  // elevations and volume and two for area.
  const auto values = SurfaceProperties(*tilted, ',');
  // The whole prism above 0: mean elevation 105 over 200 m2.
  EXPECT_EQ(values, (std::array<std::string, 7>{"Terreno", "25", "32", "100,000", "110,000", "21000,000",
                                                 "200,00"}));
  // An empty mesh still gives a volume and an area of zero.
  const TriangleMesh empty;
  EXPECT_EQ(SurfaceProperties(empty, '.')[5], "0.000");
  EXPECT_EQ(SurfaceProperties(empty, '.')[6], "0.00");
}

}  // namespace
}  // namespace qorven
