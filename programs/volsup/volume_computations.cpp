// The three computations of the volume calculator and their common steps.
#include <cmath>

#include "platform/ui/desktop.h"
#include "programs/volsup/difference_file.h"
#include "programs/volsup/grid_step.h"
#include "programs/volsup/run_refused.h"
#include "programs/volsup/volume_calculator.h"
#include "programs/volsup/zone_grid.h"
#include "surface/support/host_services.h"
#include "surface/support/number_text.h"

namespace qorven {

namespace {

// What InterpolateZ gives off a surface.
constexpr double kOffSurface = -1000;

PlanTriangle planTriangle(const TriangleMesh& tin, std::int32_t i) {
  double z1 = 0, z2 = 0, z3 = 0;
  PlanTriangle t{};
  tin.GetTriangle(i, t.x1, t.y1, z1, t.x2, t.y2, z2, t.x3, t.y3, z3);
  return t;
}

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
  view_.ShowStatus(text(54));
  if (!Surface1 || !ZonesLoaded || Zones->Count() == 0 || !HasArea(*Zones->Item(1))) throw RunRefused(text(8));
  return *Zones->Item(1);
}

void VolumeCalculator::complete(const std::string& report) {
  ReportText = report;
  view_.ShowStatus(text(55));
  view_.ShowReport();
}

double VolumeCalculator::stepFor(const PointList& zone) const {
  const ZoneExtents extents = ExtentsOf(zone);
  const double step = GridStep == 0 ? AutomaticGridStep(extents) : GridStep;
  CheckGridStep(step, extents, Messages);
  return step;
}

CutFillSums VolumeCalculator::zoneVolumes(const TriangleMesh& zoneTin, std::ostream* differences) {
  CutFillSums sums;
  const std::int32_t count = zoneTin.TriangleCount;
  for (std::int32_t i = 1; i <= count; ++i) {
    const PlanTriangle t = planTriangle(zoneTin, i);
    const double xc = t.CentroidX();
    const double yc = t.CentroidY();
    const double z1 = Surface1->InterpolateZ(xc, yc, kOffSurface);
    const double z2 = Surface2->InterpolateZ(xc, yc, kOffSurface);
    if (z1 != kOffSurface && z2 != kOffSurface) {
      sums.AddPrism(t, z1 - z2);
      if (differences) *differences << DifferenceLine(xc, yc, z1 - z2, sums.CutPart, sums.FillPart);
    }
    showTriangle("", i, count, true);
  }
  return sums;
}

void VolumeCalculator::SurfaceVolumesByZone(bool differenceFiles) {
  runGuarded([&] {
    if (!Surface1 || !Surface2) throw RunRefused(text(3));
    if (!ZonesLoaded || Zones->Count() == 0) throw RunRefused(text(8));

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
          view_.ShowStatus(text(45) + " " + FormatNumber(k, "000") + " " + text(46) + " " + SurfaceName(*Surface1) +
                           "...");
          const std::shared_ptr<TriangleMesh> tin = TriangulateZone(zone, GridStep, 0, true);
          view_.SetProgressMaximum(tin->TriangleCount);
          sums = zoneVolumes(*tin, differences);
        });
      }
      totalCut += sums.Cut;
      totalFill += sums.Fill;
      body += layout.ZoneLine(k, sums.Cut, sums.Fill);
    }
    body += layout.Totals(totalCut, totalFill);
    complete(body);
  });
}

CutFillSums VolumeCalculator::levelVolumes(double level, const PointList& zone, double step, bool onSurfaceOnly,
                                           const std::string& statusPrefix, std::ostream* differences) {
  std::shared_ptr<TriangleMesh> lower;
  std::shared_ptr<TriangleMesh> upper;
  Surface1->LastErrorCode = ecNoErrors;
  Surface1->HorizontalSplitSimple(level, lower, upper);
  if (Surface1->LastErrorCode == ecInterruptByUser || !lower || !upper) throw RunRefused("");
  lower->Reindex();
  upper->Reindex();

  const std::shared_ptr<TriangleMesh> tin =
      onSurfaceOnly ? TriangulateZone(zone, step, level, false,
                                      [&](double x, double y) {
                                        return Surface1->InterpolateZ(x, y, kOffSurface) != kOffSurface;
                                      })
                    : TriangulateZone(zone, step, level, false);

  // Every point of the zone TIN lies at the level, so the level is its elevation at
  // every centroid.
  const double zL = level;
  CutFillSums sums;
  const std::int32_t count = tin->TriangleCount;
  if (onSurfaceOnly) view_.SetProgressMaximum(count);
  for (std::int32_t i = 1; i <= count && zL != kOffSurface; ++i) {
    const PlanTriangle t = planTriangle(*tin, i);
    const double xc = t.CentroidX();
    const double yc = t.CentroidY();
    // A centroid on the line where the surface crosses the level lies on both parts
    // and is counted on each, with dz about 0.
    for (const TriangleMesh* part : {lower.get(), upper.get()}) {
      const double z = part->InterpolateZ(xc, yc, kOffSurface);
      if (z == kOffSurface) continue;
      sums.AddPrism(t, zL - z);
      if (differences) *differences << DifferenceLine(xc, yc, zL - z, sums.CutPart, sums.FillPart);
    }
    showTriangle(statusPrefix, i, count, onSurfaceOnly);
  }
  return sums;
}

void VolumeCalculator::LevelVolume(const std::string& level, bool differenceFile) {
  runGuarded([&] {
    const PointList& zone = levelZone();
    const double L = LevelFieldNumber(level, DecimalSeparator);
    const double step = stepFor(zone);
    const std::string path = differenceFile ? askDifferencePath(Messages) : std::string();

    const VolumeReport layout = report();
    std::string body = layout.LevelsHeading(*Surface1, true);
    CutFillSums sums;
    withDifferences(differenceFile, path, Messages,
                    [&](std::ostream* differences) { sums = levelVolumes(L, zone, step, true, "", differences); });
    body += layout.LevelLine(L, sums.Cut, sums.Fill);
    complete(body);
  });
}

void VolumeCalculator::LevelSeriesVolumes(const std::string& first, const std::string& last,
                                          const std::string& interval) {
  runGuarded([&] {
    const PointList& zone = levelZone();
    const double F = LevelFieldNumber(first, DecimalSeparator);
    const double T = LevelFieldNumber(last, DecimalSeparator);
    const double d = LevelFieldNumber(interval, DecimalSeparator);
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
    const double step = stepFor(zone);

    const VolumeReport layout = report();
    std::string body = layout.LevelsHeading(*Surface1, false);
    view_.SetProgressMaximum(levels);
    view_.SetProgressValue(0);
    int done = 0;
    for (double L = F; L <= T; L += d) {
      const std::string prefix =
          text(2) + " " + text(12) + ": " + FormatNumber(L, "0.00", DecimalSeparator) + " ";
      const CutFillSums sums = levelVolumes(L, zone, step, false, prefix, nullptr);
      body += layout.LevelLine(L, sums.Cut, sums.Fill) + "\r\n";
      view_.SetProgressValue(++done);
    }
    complete(body);
  });
}

}  // namespace qorven
