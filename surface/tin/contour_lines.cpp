#include <algorithm>
#include <cmath>

#include "surface/geometry/plane_geometry.h"
#include "surface/support/automation_error.h"
#include "surface/support/rounding.h"
#include "surface/support/status.h"
#include "surface/support/work_budget.h"
#include "surface/tin/contour_chaining.h"
#include "surface/tin/contour_output.h"
#include "surface/tin/contour_slicing.h"
#include "surface/tin/triangle_mesh.h"

namespace qorven {

using contours::ChainedContour;
using contours::ContourLevel;

std::shared_ptr<Collection<PointList>> TriangleMesh::InterpolateCurveLevel(double OffSet, double zStart,
                                                                           std::int32_t Smooth,
                                                                           clCurveMode ResultFormat) {
  // ---- Settings of this call ----
  LastErrorCode = ecNoErrors;
  contourMode_ = ResultFormat;
  contourResult_.get()->Clear();
  contourSmooth_ = Smooth;

  // ---- The level series ----
  const double z0 = zStart == NoElevation ? meshExtents_.Min.Z : zStart;
  const double zTop = meshExtents_.Max.Z;
  // The levels the series climbs (or descends) before it passes the top are counted
  // before any is cut: an interval of 0, not a number or infinite, or a series beyond
  // the budget, is refused. A surface without points has nothing to cut.
  if (!UsableStep(std::fabs(OffSet))) {
    LastErrorCode = ecGeneralFailure;
    return nullptr;
  }
  if (!(meshExtents_.Min.Z <= meshExtents_.Max.Z)) return nullptr;
  if (!PositionsAlong(OffSet > 0 ? zTop - z0 : z0 - zTop, std::fabs(OffSet), ContourLevelBudget)) {
    LastErrorCode = ecGeneralFailure;
    return nullptr;
  }
  // The rounded level count scales the progress and refuses a series without levels;
  // the series itself decides which levels are cut. A start beyond the top gives a
  // count of 0 or below; one so far beyond it that the count leaves 32 bits, 0.
  std::int32_t levelCount = 0;
  try {
    levelCount = RoundToInt32((zTop - z0) / OffSet);
  } catch (const AutomationError&) {
  }
  if (levelCount == 0) return nullptr;
  const contours::ContourLevelSeries series = contours::contourLevelSeries(z0, zTop, OffSet);
  if (series.TooLong || series.Stalled) LastErrorCode = ecGeneralFailure;
  if (series.TooLong) return nullptr;

  // ---- Slicing ----
  std::vector<ContourLevel> levels;
  if (!sliceContourLevels(series.Elevations, levelCount, levels)) return nullptr;
  ActiveStatus().SendEvents(100, false);
  if (levels.empty()) return nullptr;
  std::erase_if(levels, [](const ContourLevel& level) { return level.Segments.empty(); });

  // ---- Chaining ----
  std::vector<ChainedContour> chained;
  if (!contours::chainSegments(levels, chained)) LastErrorCode = ecInterruptByUser;
  levels.clear();

  // ---- Output ----
  const double span = MaxD(meshExtents_.Max.X - meshExtents_.Min.X, meshExtents_.Max.Y - meshExtents_.Min.Y);
  try {
    contours::emitContours(chained, contourMode_, contourSmooth_, span, *contourResult_.get());
  } catch (const AutomationError&) {
    // The lines made before the one that failed stay in the result; the failure is
    // absorbed and leaves LastErrorCode as it was.
  }
  ActiveStatus().SendEvents(100, false);
  return contourResult_.get();
}

bool TriangleMesh::sliceContourLevels(const std::vector<double>& elevations, std::int32_t levelCount,
                                      std::vector<ContourLevel>& levels) {
  // The whole table is cut, whatever TriangleCount says. It is taken anew at each
  // level: a progress handler may let other work change the surface.
  const auto table = [this] {
    return std::span<const TriangleRecord>(triangleTable_).subspan(triangleTable_.empty() ? 0 : 1);
  };
  contours::ContourSlicer slicer(table(), elevations);
  try {
    for (std::size_t k = 1; k <= elevations.size(); ++k) {
      const double share = static_cast<double>(k) / (static_cast<double>(levelCount) + 1) * 100;
      ActiveStatus().SendEvents(std::min(100, RoundToInt32(share)));
      if (CancelRequested) {
        CancelRequested = false;
        LastErrorCode = ecInterruptByUser;
        return false;
      }
      ContourLevel& level = levels.emplace_back();
      level.Elevation = elevations[k - 1];
      level.Segments = slicer.SliceNextLevel(table());
    }
  } catch (const AutomationError&) {
    // A triangle that left the table ends the slicing; the levels cut so far are chained.
  }
  return true;
}

}  // namespace qorven
