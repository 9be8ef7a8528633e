/*
 * Sizes and checks the calculation grid. CheckGridStep refuses a step that is not usable, that the
 * zone's coordinates cannot resolve, or whose grid would not fit in the memory available, and it
 * names a step that would fit. GridPositions counts the grid before anything is laid, and GridOver
 * lays the lines once the step has passed.
 */
#include "programs/volsup/grid_step.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "programs/common/step_refusal.h"
#include "programs/volsup/run_refused.h"
#include "surface/support/available_memory.h"
#include "surface/support/number_text.h"

namespace qorven {

namespace {

// Positions along one axis: from the minimum while not past the maximum; infinite for
// more than a double counts one by one.
double positionsAlong(double length, double step) {
  // 2^53 is as far as a double holds whole counts exactly; PositionsAlong gives nothing past it.
  const std::optional<std::int64_t> positions = PositionsAlong(length, step, std::int64_t{1} << 53);
  return positions ? static_cast<double>(*positions) : INFINITY;
}

// Whether the zone's coordinates hold grid positions step apart.
bool holdsTheStep(const ZoneExtents& zone, double step) {
  double largest = 0;
  for (const double c : {zone.xmin, zone.ymin, zone.xmax, zone.ymax}) {
    if (!WithinCoordinateRange(c)) return false;
    largest = std::max(largest, std::fabs(c));
  }
  // The gap to the next double at the largest coordinate. At 1,000,000 the gap is 2^-33, about
  // 1.2e-10, so any step from about 1.2e-7 upward passes.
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
  return GridLines{zone.xmin, zone.ymin, step, static_cast<std::int64_t>(positionsAlong(zone.Width(), step)),
                   static_cast<std::int64_t>(positionsAlong(zone.Height(), step))};
}

double GridPositions(const ZoneExtents& zone, double step) {
  // A NaN count makes every later comparison false, so the loop in StepWithinMemory stops on it.
  if (!UsableStep(step)) return NAN;
  return positionsAlong(zone.Width(), step) * positionsAlong(zone.Height(), step);
}

double GridMemory(double positions) { return positions * kGridPositionBytes; }

double StepWithinMemory(const ZoneExtents& zone, double memory) {
  // (W / s + 1) (H / s + 1) <= B solved for s, then rounded up to whole hundredths. A
  // step past the zone's extents lays one position: the search ends there.
  const double fitting = std::max(1.0, std::floor(memory / kGridPositionBytes));
  const double w = zone.Width();
  const double h = zone.Height();
  // b is B - 1 in the solved quadratic. It is kept at least 1, so the division below never divides
  // by 0.
  const double b = std::max(1.0, fitting - 1);
  const double exact = ((w + h) + std::sqrt((w + h) * (w + h) + 4 * b * w * h)) / (2 * b);
  double step = std::max(0.01, std::ceil(exact * 100) / 100);
  while (GridPositions(zone, step) > fitting) step += 0.01;
  return step;
}

void CheckGridStep(double step, const ZoneExtents& zone, const MessageList& texts) {
  if (!UsableStep(step)) {
    // A step that is not finite is shown as "-" in the refusal.
    throw RunRefused(texts.Text(19) + " " + (std::isfinite(step) ? NumberText(step) : std::string("-")));
  }
  if (!holdsTheStep(zone, step)) throw RunRefused(texts.Text(61) + " " + NumberText(step));
  const double positions = GridPositions(zone, step);
  const auto memory = static_cast<double>(AvailableMemoryBytes());
  // The test is written as a negated <=, so an infinite count also refuses.
  if (!(GridMemory(positions) <= memory)) {
    const char separator = LocaleDecimalSeparator();
    throw RunRefused(texts.Text(20) + " " + NumberText(positions) + " (" + Megabytes(GridMemory(positions), separator) +
                     " > " + Megabytes(memory, separator) + "); " + texts.Text(31) + " " +
                     FormatNumber(StepWithinMemory(zone, memory * kOfferedMemoryShare), "0.00"));
  }
}

}  // namespace qorven
