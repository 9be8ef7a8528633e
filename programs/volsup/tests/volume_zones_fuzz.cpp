// Reads an arbitrary zone file beside the volume calculator and runs a calculation
// over its zones, as a user does: the input gives the mode (cut and fill between two
// surfaces zone by zone, or the volume of the first zone against a level), the
// typed grid step ("Auto" or a number) and the zone file. Zones must be read as far as
// the file makes sense, every grid step checked before a grid is laid, and the run
// must end with a report or a refusal. Runs whose grids would hold more than a few
// thousand positions are only checked, to keep each input fast.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ui/scripted_desktop.h"
#include "programs/common/leading_number.h"
#include "programs/volsup/grid_step.h"
#include "programs/volsup/run_refused.h"
#include "programs/volsup/tests/volume_fixture.h"
#include "programs/volsup/volume_calculator.h"
#include "programs/volsup/volume_zones.h"
#include "surface/support/automation_error.h"
#include "tests/support/temp_folder.h"

namespace {

using qorven::ZoneExtents;

constexpr std::int64_t kMostGridPositions = 4000;

// The surfaces folder: two overlapping planes of a few triangles.
const qorven::testing_support::TempFolder& surfacesFolder() {
  static const auto folder = qorven::testing_support::TempFolder::InMemory();
  static const bool written = [] {
    qorven::testing_support::PlaneSurface("RAMP", 0, 0, 100, 100, 4, [](double x, double) { return x / 10; })
        ->SaveToBinary(folder.File("ramp.dsp"));
    qorven::testing_support::PlaneSurface("FLAT", 20, -10, 120, 90, 3, [](double, double) { return 5.0; })
        ->SaveToBinary(folder.File("flat.dsp"));
    return true;
  }();
  (void)written;
  return folder;
}

// Whether the run would lay grids small enough: the step the calculator takes for
// each zone that encloses anything, the automatic one from the first such zone.
bool gridsAreSmall(const qorven::Collection<qorven::PointList>& zones, double typedStep, bool firstZoneOnly) {
  double step = typedStep;
  for (const auto& zone : zones) {
    if (!qorven::HasArea(*zone)) {
      if (firstZoneOnly) return true;
      continue;
    }
    const ZoneExtents extents = qorven::ExtentsOf(*zone);
    if (step == 0 || firstZoneOnly) step = typedStep == 0 ? qorven::AutomaticGridStep(extents) : typedStep;
    if (std::isfinite(step) && step > 0 && qorven::GridPositions(extents, step) > kMostGridPositions) return false;
    if (firstZoneOnly) return true;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto programFolder = qorven::testing_support::TempFolder::InMemory();
  const std::string surfaces = surfacesFolder().Path().string();

  FuzzedDataProvider input(data, size);
  const bool byLevel = input.ConsumeBool();
  const std::string typedStep = input.ConsumeBool() ? "Auto" : input.ConsumeRandomLengthString(16);
  const std::string zoneFile = programFolder.Write("zonasvol.txt", input.ConsumeRemainingBytesAsString());

  const auto zones = qorven::ReadVolumeZones(zoneFile);
  for (const auto& zone : *zones) {
    if (zone->Model != qorven::csHull) __builtin_trap();
  }
  double step = 0;
  try {
    if (typedStep != "Auto") step = qorven::TypedNumber(typedStep, '.');
  } catch (const qorven::AutomationError&) {
    return 0;  // a step beyond the range of a 64-bit float, which the window refuses
  }
  if (!gridsAreSmall(*zones, step, byLevel)) return 0;

  qorven::ScriptedDesktop desktop;
  qorven::SetDesktop(&desktop);
  qorven::testing_support::RecordingCalculatorView view;
  qorven::VolumeCalculator calculator(view);
  calculator.Messages = qorven::testing_support::VolumeTexts();
  calculator.Clock = [] { return qorven::ReportStamp{"01/01/2026", "00:00:00"}; };
  calculator.DecimalSeparator = '.';
  if (!calculator.Start(surfaces, programFolder.Path().string()).empty() || !calculator.ZonesLoaded) __builtin_trap();
  std::string lowest, highest;
  if (!calculator.ChooseSurface1("RAMP", lowest, highest)) __builtin_trap();
  calculator.ChooseSurface2("FLAT");
  qorven::CalculationRequest request;
  request.ckSup = !byLevel;
  request.ckNivel = byLevel;
  request.cboPaso = typedStep;
  request.txtNivel = "3";
  calculator.Calculate(request);
  // A run ends with its report, or with a refusal and none.
  if (calculator.ReportText.empty() == (view.ReportsShown == 1)) __builtin_trap();
  qorven::SetDesktop(nullptr);
  return 0;
}
