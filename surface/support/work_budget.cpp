/*
 * Checks that refuse work whose size comes from outside numbers before it starts: memory, table
 * growth, coordinate size and step counts.
 */
#include "surface/support/work_budget.h"

#include <cmath>
#include <utility>

#include "surface/support/automation_error.h"
#include "surface/support/available_memory.h"

namespace qorven {

bool FitsInMemory(double bytes) { return bytes <= static_cast<double>(AvailableMemoryBytes()); }

void RequireTableGrowth(std::size_t size, std::int64_t index) {
  // cmp_greater compares the signed index with the unsigned sum without converting signs, so a
  // negative index never raises. With size 10, only an index above 10 + 2^20 raises.
  if (std::cmp_greater(index, size + TableGrowthBudget)) Raise(errOutOfMemory);
}

bool WithinCoordinateRange(double coordinate) { return std::fabs(coordinate) < LargestCoordinate; }

bool UsableStep(double step) { return step > 0 && std::isfinite(step); }

std::optional<std::int64_t> StepsWithin(double span, double step, std::int64_t budget) {
  if (!UsableStep(step) || std::isnan(span)) return std::nullopt;
  if (span < 0) return 0;
  // Compared as a double before any conversion: an infinite or huge quotient never
  // reaches an integer.
  const double steps = std::floor(span / step);
  // The negated test also refuses an infinite quotient, which an infinite span gives.
  if (!(steps <= static_cast<double>(budget))) return std::nullopt;
  return static_cast<std::int64_t>(steps);
}

std::optional<std::int64_t> PositionsAlong(double span, double step, std::int64_t budget) {
  // Asks for one step fewer so the added end stays within budget: span 10, step 2.5 gives 4 steps,
  // so 5 positions.
  const std::optional<std::int64_t> steps = StepsWithin(span, step, budget - 1);
  if (!steps) return std::nullopt;
  return *steps + 1;
}

}  // namespace qorven
