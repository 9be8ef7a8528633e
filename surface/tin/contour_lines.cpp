#include <algorithm>
#include <cmath>
#include <new>

#include "surface/geometry/plane_geometry.h"
#include "surface/support/automation_error.h"
#include "surface/support/rounding.h"
#include "surface/support/status.h"
#include "surface/support/work_budget.h"
#include "surface/tin/contour_chaining.h"
#include "surface/tin/contour_output.h"
#include "surface/tin/contour_slicing.h"
#include "surface/tin/contour_work.h"
#include "surface/tin/triangle_mesh.h"

namespace qorven {

using contours::ChainedContour;
using contours::ContourLevel;

std::shared_ptr<Collection<PointList>> TriangleMesh::InterpolateCurveLevel(double OffSet, double zStart,
                                                                           std::int32_t Smooth,
                                                                           clCurveMode ResultFormat) {
  ContourJob job(OffSet, zStart, Smooth, ResultFormat);
  return contourLines(job);
}

std::shared_ptr<Collection<PointList>> TriangleMesh::contourLines(ContourJob& job) {
  // ---- Settings of this call ----
  LastErrorCode = ecNoErrors;
  contourMode_ = job.resultFormat_;
  contourResult_.get()->Clear();
  contourSmooth_ = job.smooth_;
  if (!UsableStep(std::fabs(job.offSet_))) {
    LastErrorCode = ecGeneralFailure;
    return nullptr;
  }
  try {
    // ---- The level series and the work it takes ----
    // Counted before any level is cut, unless the job was counted on the surface as it
    // is; a series that does not fit in the memory available is refused. The rounded
    // level count scales the progress and refuses a series without levels; the series
    // itself decides which levels are cut.
    if (!countedAsItIs(job)) countContours(job);
    // Cut once: run again, the job is counted again.
    job.surface_ = nullptr;
    if (!job.work_.Fits()) {
      LastErrorCode = ecGeneralFailure;
      return nullptr;
    }
    if (!job.slicer_) return nullptr;
    if (job.stalled_) LastErrorCode = ecGeneralFailure;

    // ---- Slicing ----
    std::vector<ContourLevel> levels;
    const bool sliced = sliceContourLevels(*job.slicer_, job.levelCount_, levels);
    job.slicer_.reset();
    if (!sliced) return nullptr;
    ActiveStatus().SendEvents(100, false);
    if (levels.empty()) return nullptr;
    std::erase_if(levels, [](const ContourLevel& level) { return level.Segments.empty(); });

    // ---- Chaining and output ----
    // Each level's lines are made as soon as its segments are joined, and its segments
    // dropped: the result grows as the segments go. A line that cannot be made ends the
    // output there; the lines made before it stay in the result, and the failure is
    // absorbed, leaving LastErrorCode as it was.
    const double span = MaxD(meshExtents_.Max.X - meshExtents_.Min.X, meshExtents_.Max.Y - meshExtents_.Min.Y);
    bool emitting = true;
    const bool chained = contours::chainSegments(levels, [&](std::vector<ChainedContour>& polylines) {
      if (!emitting) return;
      try {
        contours::emitContours(polylines, contourMode_, contourSmooth_, span, *contourResult_.get());
      } catch (const AutomationError&) {
        emitting = false;
      }
    });
    if (!chained) LastErrorCode = ecInterruptByUser;
    levels = std::vector<ContourLevel>();
    ActiveStatus().SendEvents(100, false);
    return contourResult_.get();
  } catch (const std::bad_alloc&) {
    // Memory ran out beyond the count: no line of this call is kept, and the surface
    // is as it was.
    job.slicer_.reset();
    contourResult_.get()->Clear();
    LastErrorCode = ecGeneralFailure;
    return nullptr;
  }
}

bool TriangleMesh::sliceContourLevels(contours::ContourSlicer& slicer, std::int32_t levelCount,
                                      std::vector<ContourLevel>& levels) {
  // The whole table is cut, whatever TriangleCount says. It is taken anew at each
  // level: a progress handler may let other work change the surface.
  const auto table = [this] {
    return std::span<const TriangleRecord>(triangleTable_).subspan(triangleTable_.empty() ? 0 : 1);
  };
  const std::vector<double>& elevations = slicer.Levels();
  levels.reserve(elevations.size());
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
