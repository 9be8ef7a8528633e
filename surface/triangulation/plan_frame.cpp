#include "surface/triangulation/plan_frame.h"

#include <algorithm>
#include <cmath>

#include "surface/support/work_budget.h"

namespace qorven {

namespace {

// The offset for coordinates from min to max: none while the range lies around the
// origin; otherwise its end nearer the origin. The range then lies within a factor
// of two of that end, so a coordinate less it is exact (Sterbenz): the frame holds
// the survey's own differences, whatever its distance from the origin.
double offsetOf(double min, double max) {
  const double width = max - min;
  const double centre = min / 2 + max / 2;
  if (std::fabs(centre) < 2 * width) return 0;
  return centre > 0 ? min : max;
}

}  // namespace

void PlanFrame::Include(double x, double y) {
  // Checked one by one: min and max pass a NaN by unless it comes first.
  if (!WithinCoordinateRange(x) || !WithinCoordinateRange(y)) outside_ = true;
  if (empty_) {
    minX_ = maxX_ = x;
    minY_ = maxY_ = y;
    empty_ = false;
    return;
  }
  minX_ = std::min(minX_, x), maxX_ = std::max(maxX_, x);
  minY_ = std::min(minY_, y), maxY_ = std::max(maxY_, y);
}

bool PlanFrame::Fix() {
  if (outside_) return false;
  offsetX_ = offsetOf(minX_, maxX_);
  offsetY_ = offsetOf(minY_, maxY_);
  return true;
}

}  // namespace qorven
