#pragma once

#include <cstdint>

#include "programs/common/message_list.h"
#include "surface/geometry/point_list.h"
#include "surface/support/work_budget.h"
#include "surface/tin/grid_lines.h"

namespace qorven {

// The plan extents of a zone.
struct ZoneExtents {
  double xmin = 0;
  double ymin = 0;
  double xmax = 0;
  double ymax = 0;

  double Width() const { return xmax - xmin; }
  double Height() const { return ymax - ymin; }
};

ZoneExtents ExtentsOf(const PointList& zone);

// Whether a zone encloses anything: at least three vertices.
bool HasArea(const PointList& zone);

// The calculation grid that step lays over the zone, from its lowest X and Y to its
// highest inclusive on each axis. The step must be checked (CheckGridStep) before.
GridLines GridOver(const ZoneExtents& zone, double step);

// The automatic grid step of every calculation mode, from the zone that sets it:
// (width / 100) x (width / height); a zone 100 m wide and 50 m high gives 2 m.
// Degenerate zones give 0 (no width) or a value that is not finite (no height).
double AutomaticGridStep(const ZoneExtents& zone);

// The grid positions that step lays over the zone: columns x rows, each counted from
// the minimum to the maximum inclusive, as a double (a grid is counted before it is
// laid); infinite for more than a double counts one by one, NaN for a step that is not
// a UsableStep.
double GridPositions(const ZoneExtents& zone, double step);

// The memory that the calculation grid of `positions` holds at its peak, in bytes:
// its points, their triangulation and the grid's triangles with the surfaces'
// elevations there, kGridPositionBytes for each position (about 350 measured, by
// BM_GridMemoryPerPosition of bench/volume_zones_bench.cpp).
inline constexpr double kGridPositionBytes = 400;
double GridMemory(double positions);

// The least step, in whole hundredths, whose grid over the zone takes no more than
// `memory` bytes (GridMemory).
double StepWithinMemory(const ZoneExtents& zone, double memory);

// Checks a grid step before any grid is laid: a step that is not a finite number
// above 0 raises RunRefused with text 19 and the step; a zone with a coordinate
// outside the range the triangulation takes (WithinCoordinateRange), or so large that
// the doubles there lie more than a thousandth of the step apart, raises RunRefused
// with text 61 and the step; a grid that would not fit in the memory available
// (AvailableMemoryBytes) raises RunRefused with text 20, its positions, the memory it
// would take and the memory available ("9000000 (3600 MB > 2000 MB)"), text 31 and a
// step that fits.
void CheckGridStep(double step, const ZoneExtents& zone, const MessageList& texts);

}  // namespace qorven
