#pragma once

#include <functional>
#include <vector>

#include "surface/support/types.h"
#include "surface/tin/contour_slicing.h"

// The second step of contouring a surface: joining the segments of each level into
// polylines.
namespace qorven::contours {

// One polyline chained from the segments of a level.
struct ChainedContour {
  double Elevation = 0;
  std::vector<PlanPoint> Points;
  bool Closed = false;  // set by the output step: the first and last points were equal
};

// Joins the segments of one level into polylines and appends them to `chained` in the
// order they are started. Points are equal when their X and their Y are equal as
// numbers (a point with a coordinate that is not a number equals nothing).
//
// A polyline starts with the level's earliest free segment, its start then its end,
// and grows at both ends. Each free segment is tested against the polyline's first
// point F and last point E in this order: its start equals F (its end is put first),
// its end equals F (its start is put first), its start equals E (its end is put last),
// its end equals E (its start is put last). The earliest segment of the level that
// passes a test is attached by the first test it passes, and growing goes on until no
// free segment passes. So a ring closes by putting its closing segment's far point
// first, and the polyline then begins and ends with the same point.
//
// The result is that of scanning the free segments from the first after every
// attachment; the free segments at a point are found through a hash of the points.
// When growing (not the start of a polyline) attaches the level's last segment,
// reports 100 to ActiveStatus (timer check off).
void chainLevel(const ContourLevel& level, std::vector<ChainedContour>& chained);

// chainLevel for each level in turn, handing the level's polylines to `take` and then
// dropping its segments, so that what the segments held serves the lines. Reports to
// ActiveStatus with the timer check off: 1 first, then before each level its place in
// the series as a percentage, and 100 at the end. Polls CancelRequested before each
// level: when it is set, clears it and returns False at once, the polylines of the
// earlier levels handed on.
bool chainSegments(std::vector<ContourLevel>& levels,
                   const std::function<void(std::vector<ChainedContour>& polylines)>& take);

}  // namespace qorven::contours
