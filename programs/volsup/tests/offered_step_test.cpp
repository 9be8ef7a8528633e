// The step that a refusal of a calculation grid names, run in a process of its own under
// the address-space limit that refused the smaller step.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/scripted_desktop.h"
#include "programs/volsup/tests/volume_fixture.h"
#include "programs/volsup/volume_calculator.h"
#include "surface/support/number_text.h"
#include "tests/support/memory_limit.h"

namespace qorven {
namespace {

using testing_support::PlaneSurface;
using testing_support::VolumeTexts;
using testing_support::Zone;

// A main window that keeps nothing of what it is shown, so that what the process maps
// is the calculation's own.
class BlankView : public CalculatorView {
 public:
  int ReportsShown = 0;
  void ShowStatus(const std::string&) override {}
  void SetProgressMaximum(int) override {}
  void SetProgressValue(int) override {}
  void BeginStep(const std::string&) override {}
  void ShowReport() override { ++ReportsShown; }
};

struct OfferedStepCase {
  std::string name;
  std::function<void(VolumeCalculator&)> run;
};

void PrintTo(const OfferedStepCase& c, std::ostream* out) { *out << c.name; }

class OfferedSteps : public testing::TestWithParam<OfferedStepCase> {
 protected:
  void SetUp() override {
    SetDesktop(&desktop_);
    calculator_.Messages = VolumeTexts();
    calculator_.DecimalSeparator = '.';
    // A plane of 320,000 triangles, whose outline and lookup tables the run makes, a
    // plane of 200 below it, and a zone 600 m square on them.
    const auto plane = [](const std::string& name, int cells, double z) {
      return PlaneSurface(name, -10, -10, 610, 610, cells, [z](double x, double y) { return z + x / 100 + y / 300; });
    };
    calculator_.Surface1 = plane("a", 400, 12);
    calculator_.Surface2 = plane("b", 10, 10);
    calculator_.ZonesLoaded = true;
    calculator_.Zones->Add(Zone({{0, 0}, {600, 0}, {600, 600}, {0, 600}}));
  }
  void TearDown() override { SetDesktop(nullptr); }

  ScriptedDesktop desktop_;
  BlankView view_;
  VolumeCalculator calculator_{view_};
};

// Under a limit that leaves the process 150 MB, the step 0.05 (some 144 million
// positions) is refused with a step that fits, and that step runs to its report. The
// grid was counted at 400 B a position while it held more (the points laid beside their
// triangulation's copy), and the surface's outline and lookup tables, made after the
// check, were not counted at all: the step named ran out of memory.
TEST_P(OfferedSteps, RunUnderTheLimitThatOfferedThem) {
  const int outcome = testing_support::ExitCodeUnderMemoryLimit(RLIMIT_AS, 150 << 20, [&] {
    calculator_.GridStep = 0.05;
    GetParam().run(calculator_);
    const std::vector<std::string> refusal = desktop_.MessagesShown();
    if (refusal.size() != 1 || refusal[0].rfind("t20 144024001 (", 0) != 0) return 10;
    desktop_.Asked.clear();
    calculator_.GridStep = LocaleNumber(refusal[0].substr(refusal[0].find("t31 ") + 4));
    GetParam().run(calculator_);
    return desktop_.MessagesShown().empty() && view_.ReportsShown == 1 ? 0 : 11;
  });
  // 10: not refused as it should be; 11: refused or failed at the step named; other
  // codes: the process ended otherwise (memory that ran out under a sanitizer).
  EXPECT_EQ(outcome, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, OfferedSteps,
    testing::Values(OfferedStepCase{"two_surfaces", [](VolumeCalculator& c) { c.SurfaceVolumesByZone(false); }},
                    OfferedStepCase{"single_level", [](VolumeCalculator& c) { c.LevelVolume("11", false); }},
                    OfferedStepCase{"series", [](VolumeCalculator& c) { c.LevelSeriesVolumes("10", "16", "3"); }}),
    [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace qorven
