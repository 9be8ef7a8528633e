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

// The memory that the calculation grid of `positions` holds at its peak, in bytes,
// beside what the run made of the surfaces before (their outlines and lookup tables):
// the zone's triangulation and the grid's triangles with the differences at their
// corners, kGridPositionBytes for each position. Its address space was measured at up
// to about 400 bytes a position in square zones from 100 m to 2 km at 1 m, in every
// mode (BM_GridMemoryPerPosition of bench/volume_zones_bench.cpp); the rest is a margin
// for what the count cannot know (the surfaces' edges inside a zone, how the allocator
// reuses what the run frees).
inline constexpr double kGridPositionBytes = 450;
double GridMemory(double positions);

// The least step, in whole hundredths, whose grid over the zone takes no more than
// `memory` bytes (GridMemory).
double StepWithinMemory(const ZoneExtents& zone, double memory);

// The share of the memory available that the grid of the step a refusal names may
// take: the rest is left for what changes before the user runs that step (what other
// programs take meanwhile, the surfaces' outlines made again by the run).
inline constexpr double kOfferedMemoryShare = 0.9;

// Checks a grid step before any grid is laid: a step that is not a finite number
// above 0 raises RunRefused with text 19 and the step; a zone with a coordinate
// outside the range the triangulation takes (WithinCoordinateRange), or so large that
// the doubles there lie more than a thousandth of the step apart, raises RunRefused
// with text 61 and the step; a grid that would not fit in the memory available
// (AvailableMemoryBytes) raises RunRefused with text 20, its positions, the memory it
// would take and the memory available ("9000000 (3600 MB > 2000 MB)"), text 31 and a
// step whose grid fits in kOfferedMemoryShare of it. The run calls it once it holds
// what it makes of the surfaces, so that the memory available is what is left beside
// them.
void CheckGridStep(double step, const ZoneExtents& zone, const MessageList& texts);

}  // namespace qorven
