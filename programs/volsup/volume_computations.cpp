// The three computations of the volume calculator and their common steps.
#include <cmath>
#include <optional>

#include "platform/ui/desktop.h"
#include "programs/common/leading_number.h"
#include "programs/volsup/difference_file.h"
#include "programs/volsup/elevation_difference.h"
#include "programs/volsup/grid_step.h"
#include "programs/volsup/grid_volumes.h"
#include "programs/volsup/run_refused.h"
#include "programs/volsup/surface_outline.h"
#include "programs/volsup/volume_calculator.h"
#include "programs/volsup/zone_grid.h"
#include "surface/support/host_services.h"
#include "surface/support/number_text.h"

namespace qorven {

namespace {

// Runs compute with the difference file at path (when one is wanted) or without.
void withDifferences(bool wanted, const std::string& path, const MessageList& texts,
                     const std::function<void(std::ostream*)>& compute) {
  if (!wanted) {
    compute(nullptr);
    return;
  }
  WriteDifferenceFile(path, texts, [&](std::ostream& out) { compute(&out); });
}

// Asks for a difference file's path; a cancelled dialog stops the run quietly.
std::string askDifferencePath(const MessageList& texts) {
  std::string path = AskDifferenceFile(texts);
  if (path.empty()) throw RunRefused("");
  return path;
}

}  // namespace

const PointList& VolumeCalculator::levelZone() {
  steps_.Begin(text(54));
  if (!Surface1 || !ZonesLoaded || Zones->Count() == 0 || !HasArea(*Zones->Item(1))) throw RunRefused(text(8));
  return *Zones->Item(1);
}

void VolumeCalculator::complete(const std::string& report) {
  ReportText = report;
  view_.ShowStatus(text(55));
  view_.ShowReport();
}

std::string VolumeCalculator::phaseName(const std::string& code) const {
  // The triangulation's own step begins before its intake of the points, which reports
  // nothing (triangulateZone).
  if (code == "SET_CONSTRAINTS") return text(kInsertingBoundariesText);
  if (code == "REMOVING_EXTERNAL_HULL") return text(kTrimmingText);
  if (code == "SAVING_TRIANGLES") return text(kSavingTrianglesText);
  return "";
}

ZoneGrid VolumeCalculator::triangulateZone(std::int32_t k, const std::string& firstStep, const PointList& zone,
                                           double step, const std::vector<const SurfaceOutline*>& surfaces,
                                           bool thin) {
  steps_.SetSubject("");
  if (!firstStep.empty()) steps_.Begin(firstStep);
  steps_.SetSubject(text(42) + " " + FormatNumber(k, "000"));
  ZoneGrid grid = TriangulateZone(zone, step, surfaces, thin,
                                  {steps_.Counter(), [&] { steps_.Begin(text(kTriangulatingText)); }});
  steps_.Begin(text(kElevationsText));
  return grid;
}

double VolumeCalculator::stepFor(const PointList& zone) const {
  const ZoneExtents extents = ExtentsOf(zone);
  const double step = GridStep == 0 ? AutomaticGridStep(extents) : GridStep;
  CheckGridStep(step, extents, Messages);
  return step;
}

CutFillSums VolumeCalculator::gridVolumes(const ZoneGrid& grid, const std::vector<double>& atPoint,
                                          const ElevationDifference& difference, const std::string& statusPrefix,
                                          bool progress, std::ostream* differences) {
  if (progress) view_.SetProgressMaximum(static_cast<std::int32_t>(grid.Kept.size()));
  // The status line's fixed parts once, not per triangle.
  const std::string before = statusPrefix + text(48) + " ";
  const std::string after = " " + text(49) + " ";
  return GridVolumes(grid, atPoint, difference, differences, [&](std::int32_t i, std::int32_t count) {
    view_.ShowStatus(before + std::to_string(i) + after + std::to_string(count));
    if (progress) view_.SetProgressValue(i);
    Host().DoEvents();
  });
}

void VolumeCalculator::surfaceVolumesByZone(bool differenceFiles) {
  if (!Surface1 || !Surface2) throw RunRefused(text(3));
  if (!ZonesLoaded || Zones->Count() == 0) throw RunRefused(text(8));

  // The outlines once for every zone; a surface compared with itself has one.
  // Each is a walk over a whole surface: the bar moves after each. They and the
  // surfaces' lookups are made before any grid is checked, which then finds them held.
  const SurfaceOutline outline1(*Surface1);
  steps_.Count(1, 2);
  std::optional<SurfaceOutline> outline2;
  if (Surface2 != Surface1) outline2.emplace(*Surface2);
  steps_.Count(2, 2);
  std::vector<const SurfaceOutline*> outlines{&outline1};
  if (outline2) outlines.push_back(&*outline2);
  const ElevationDifference difference(*Surface1, *Surface2);
  difference.BuildLookups();

  // The automatic step comes from the first zone that encloses anything and serves
  // every zone of the run; every zone's grid is checked before the first is laid.
  if (GridStep == 0) {
    for (const auto& zone : *Zones) {
      if (!HasArea(*zone)) continue;
      GridStep = AutomaticGridStep(ExtentsOf(*zone));
      break;
    }
  }
  for (const auto& zone : *Zones) {
    if (HasArea(*zone)) CheckGridStep(GridStep, ExtentsOf(*zone), Messages);
  }

  const VolumeReport layout = report();
  std::string body = layout.SurfacesHeading(*Surface1, *Surface2);
  double totalCut = 0;
  double totalFill = 0;
  for (std::int32_t k = 1; k <= Zones->Count(); ++k) {
    const PointList& zone = *Zones->Item(k);
    CutFillSums sums;
    // A zone of fewer than three vertices encloses no volume.
    if (HasArea(zone)) {
      const std::string path = differenceFiles ? askDifferencePath(Messages) : std::string();
      withDifferences(differenceFiles, path, Messages, [&](std::ostream* differences) {
        Host().DoEvents();
        const std::string heading =
            text(45) + " " + FormatNumber(k, "000") + " " + text(46) + " " + SurfaceName(*Surface1) + "...";
        const ZoneGrid grid = triangulateZone(k, heading, zone, GridStep, outlines, true);
        const std::vector<double> atPoint = PointDifferences(grid, difference, steps_.Counter());
        sums = gridVolumes(grid, atPoint, difference, "", true, differences);
      });
    }
    totalCut += sums.Cut;
    totalFill += sums.Fill;
    body += layout.ZoneLine(k, sums.Cut, sums.Fill);
  }
  body += layout.Totals(totalCut, totalFill);
  complete(body);
}

void VolumeCalculator::levelVolume(const std::string& level, bool differenceFile) {
  const PointList& zone = levelZone();
  const double L = TypedNumber(level, DecimalSeparator);
  // Made before the grid is checked, which then finds them held.
  const SurfaceOutline outline(*Surface1);
  const ElevationDifference difference(L, *Surface1);
  difference.BuildLookups();
  const double step = stepFor(zone);
  const std::string path = differenceFile ? askDifferencePath(Messages) : std::string();

  const VolumeReport layout = report();
  std::string body = layout.LevelsHeading(*Surface1, true);
  CutFillSums sums;
  withDifferences(differenceFile, path, Messages, [&](std::ostream* differences) {
    const ZoneGrid grid = triangulateZone(1, "", zone, step, {&outline}, false);  // levelZone's step
    const std::vector<double> atPoint = PointDifferences(grid, difference, steps_.Counter());
    sums = gridVolumes(grid, atPoint, difference, "", true, differences);
  });
  body += layout.LevelLine(L, sums.Cut, sums.Fill);
  complete(body);
}

void VolumeCalculator::levelSeriesVolumes(const std::string& first, const std::string& last,
                                          const std::string& interval) {
  const PointList& zone = levelZone();
  const double F = TypedNumber(first, DecimalSeparator);
  const double T = TypedNumber(last, DecimalSeparator);
  const double d = TypedNumber(interval, DecimalSeparator);
  if (!(d > 0)) throw RunRefused(kIntervalMessage);
  // The levels are F, F + d, F + 2d ... by repeated addition while not above T;
  // counting them first gives the progress maximum and refuses an interval too small
  // to move the level or to end in time.
  int levels = 0;
  for (double L = F; L <= T; L += d) {
    if (++levels > kMaxLevels || L + d <= L) {
      throw RunRefused(text(47) + " " + std::to_string(kMaxLevels));
    }
  }
  // Made before the grid is checked, which then finds them held.
  const SurfaceOutline outline(*Surface1);
  ElevationDifference(F, *Surface1).BuildLookups();
  const double step = stepFor(zone);

  const VolumeReport layout = report();
  std::string body = layout.LevelsHeading(*Surface1, false);
  // The grid does not depend on the level: one serves every level.
  const ZoneGrid grid = triangulateZone(1, "", zone, step, {&outline}, false);  // levelZone's step
  // Nor do the surface's elevations at its points: taken once, they give each level's
  // difference there, L - z, as ElevationDifference(L, surface).At does.
  const std::vector<double> elevations = PointElevations(grid, *Surface1, steps_.Counter());
  std::vector<double> atPoint(elevations.size());
  view_.SetProgressMaximum(levels);
  view_.SetProgressValue(0);
  int done = 0;
  for (double L = F; L <= T; L += d) {
    const std::string prefix = text(2) + " " + text(12) + ": " + FormatNumber(L, "0.00", DecimalSeparator) + " ";
    for (std::size_t k = 0; k < elevations.size(); ++k) atPoint[k] = L - elevations[k];
    const CutFillSums sums = gridVolumes(grid, atPoint, ElevationDifference(L, *Surface1), prefix, false, nullptr);
    body += layout.LevelLine(L, sums.Cut, sums.Fill) + "\r\n";
    view_.SetProgressValue(++done);
  }
  complete(body);
}

}  // namespace qorven
