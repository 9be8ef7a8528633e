#include "programs/volsup/grid_step.h"

#include <algorithm>
#include <cmath>

#include "programs/volsup/run_refused.h"
#include "surface/support/number_text.h"

namespace qorven {

namespace {

// Positions along one axis: from the minimum while not past the maximum. A side of
// more positions than the whole budget counts as the budget plus one.
std::int64_t positionsAlong(double length, double step) {
  return PositionsAlong(length, step, GridPointBudget).value_or(GridPointBudget + 1);
}

// Whether the zone's coordinates hold grid positions step apart.
bool holdsTheStep(const ZoneExtents& zone, double step) {
  double largest = 0;
  for (const double c : {zone.xmin, zone.ymin, zone.xmax, zone.ymax}) {
    if (!WithinCoordinateRange(c)) return false;
    largest = std::max(largest, std::fabs(c));
  }
  const double spacing = std::nextafter(largest, INFINITY) - largest;
  return spacing * 1000 <= step;
}

}  // namespace

ZoneExtents ExtentsOf(const PointList& zone) {
  ZoneExtents extents;
  double zmin = 0;
  double zmax = 0;
  zone.GetExtents(extents.xmin, extents.ymin, zmin, extents.xmax, extents.ymax, zmax);
  return extents;
}

bool HasArea(const PointList& zone) { return zone.count >= 3; }

double AutomaticGridStep(const ZoneExtents& zone) {
  return (zone.Width() / 100) * (zone.Width() / zone.Height());
}

GridLines GridOver(const ZoneExtents& zone, double step) {
  return GridLines{zone.xmin, zone.ymin, step, positionsAlong(zone.Width(), step), positionsAlong(zone.Height(), step)};
}

std::int64_t GridPositions(const ZoneExtents& zone, double step) {
  const GridLines grid = GridOver(zone, step);
  return GridPoints(grid.columns, grid.rows, GridPointBudget).value_or(GridPointBudget + 1);
}

double StepWithinBudget(const ZoneExtents& zone) {
  // (W / s + 1) (H / s + 1) <= B solved for s, then rounded up to whole hundredths.
  const double w = zone.Width();
  const double h = zone.Height();
  const double b = static_cast<double>(GridPointBudget) - 1;
  const double exact = ((w + h) + std::sqrt((w + h) * (w + h) + 4 * b * w * h)) / (2 * b);
  double step = std::max(0.01, std::ceil(exact * 100) / 100);
  while (GridPositions(zone, step) > GridPointBudget) step += 0.01;
  return step;
}

void CheckGridStep(double step, const ZoneExtents& zone, const MessageList& texts) {
  if (!UsableStep(step)) {
    throw RunRefused(texts.Text(19) + " " + (std::isfinite(step) ? NumberText(step) : std::string("-")));
  }
  if (!holdsTheStep(zone, step)) throw RunRefused(texts.Text(61) + " " + NumberText(step));
  if (GridPositions(zone, step) > GridPointBudget) {
    throw RunRefused(texts.Text(20) + " " + std::to_string(GridPointBudget) + "; " + texts.Text(31) + " " +
                     FormatNumber(StepWithinBudget(zone), "0.00"));
  }
}

}  // namespace qorven
