#pragma once

#include <cstdint>

#include "programs/common/message_list.h"
#include "surface/geometry/point_list.h"

namespace qorven {

// The most grid positions one zone's calculation grid may hold.
constexpr std::int64_t kGridPointBudget = 5'000'000;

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

// The automatic grid step of every calculation mode, from the zone that sets it:
// (width / 100) x (width / height); a zone 100 m wide and 50 m high gives 2 m.
// Degenerate zones give 0 (no width) or a value that is not finite (no height).
double AutomaticGridStep(const ZoneExtents& zone);

// The grid positions that step lays over the zone: columns x rows, each counted from
// the minimum to the maximum inclusive.
std::int64_t GridPositions(const ZoneExtents& zone, double step);

// The least step, in whole hundredths, whose grid over the zone stays within the
// budget.
double StepWithinBudget(const ZoneExtents& zone);

// Checks a grid step before any grid is laid: a step that is not a finite number
// above 0 raises RunRefused with text 19 and the step; a grid above the budget
// raises RunRefused with text 20, the budget, text 31 and a step that fits.
void CheckGridStep(double step, const ZoneExtents& zone, const MessageList& texts);

}  // namespace qorven
