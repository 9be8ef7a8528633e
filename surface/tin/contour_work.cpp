#include "surface/tin/contour_work.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "surface/support/automation_error.h"
#include "surface/support/available_memory.h"
#include "surface/support/rounding.h"
#include "surface/support/work_budget.h"

namespace qorven {

namespace {

// A series of more levels than the memory available could hold.
contours::ContourPlan uncounted(std::int64_t mostLevels, std::uint64_t available) {
  contours::ContourPlan plan;
  plan.Work.Counted = false;
  plan.Work.Levels = mostLevels;
  plan.Work.Available = available;
  return plan;
}

}  // namespace

ContourWork ContourWorkOf(const TriangleMesh& mesh, double OffSet, double zStart) {
  return mesh.planContours(OffSet, zStart).Work;
}

contours::ContourPlan TriangleMesh::planContours(double OffSet, double zStart) const {
  contours::ContourPlan plan;
  ContourWork& work = plan.Work;
  work.Available = AvailableMemoryBytes();
  if (!(meshExtents_.Min.Z <= meshExtents_.Max.Z)) return plan;
  const double z0 = zStart == NoElevation ? meshExtents_.Min.Z : zStart;
  const double zTop = meshExtents_.Max.Z;

  // The levels the series climbs (or descends) before it passes the top are counted
  // first, against what the memory available can hold of them: a first level that is
  // not a number, or an OffSet far too small, is refused at once.
  const auto mostLevels = static_cast<std::int64_t>(
      std::min<std::uint64_t>(work.Available / ContourLevelBytes, std::numeric_limits<std::int64_t>::max()));
  if (!PositionsAlong(OffSet > 0 ? zTop - z0 : z0 - zTop, std::fabs(OffSet), mostLevels)) {
    return uncounted(mostLevels, work.Available);
  }
  // A start beyond the top gives a count of 0 or below; one so far beyond it that the
  // count leaves 32 bits, 0.
  try {
    plan.LevelCount = RoundToInt32((zTop - z0) / OffSet);
  } catch (const AutomationError&) {
  }
  if (plan.LevelCount == 0) return plan;
  plan.Series = contours::contourLevelSeries(z0, zTop, OffSet, mostLevels);
  if (plan.Series.TooLong) return uncounted(mostLevels, work.Available);

  // Then the triangles each level crosses: the segments, lines and points the levels
  // give grow with them.
  plan.Slicer.emplace(triangleTable_.empty() ? std::span<const TriangleRecord>()
                                             : std::span<const TriangleRecord>(triangleTable_).subspan(1),
                      std::move(plan.Series.Elevations));
  work.Levels = static_cast<std::int64_t>(plan.Slicer->Levels().size());
  work.Crossings = plan.Slicer->Crossings();
  work.Bytes = static_cast<double>(work.Levels) * ContourLevelBytes +
               static_cast<double>(work.Crossings) * ContourCrossingBytes;
  return plan;
}

}  // namespace qorven
