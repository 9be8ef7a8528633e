#include "surface/triangulation/section_order.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "surface/support/automation_error.h"
#include "surface/support/work_budget.h"

namespace qorven {

namespace {

// The exchange sort, whose work grows with the square of the points: past its budget
// Overflow (6), nothing moved.
void exchangeSort(std::vector<VertexRecord>& points) {
  if (std::cmp_greater(points.size(), ExchangeOrderBudget)) {
    Raise(errOverflow, StandardDescription(errOverflow) + ": " + std::to_string(points.size()) +
                           " section points at equal distances, more than " + std::to_string(ExchangeOrderBudget));
  }
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    for (std::size_t j = i + 1; j < points.size(); ++j) {
      if (points[i].T > points[j].T) std::swap(points[i], points[j]);
    }
  }
}

}  // namespace

// Each pass of the exchange sort puts at its position the first of the smallest remaining
// points and carries larger ones forward, so the points below any value v end in the order
// that the same sort gives those points alone. For the smallest value that is the order
// they came in, and where no other value is shared the ascending order is the only one:
// then a stable sort gives the same result in n log n. Shared values beyond the smallest
// (rare: two distinct points at one distance) and distances that are not numbers take the
// exchange sort itself, within its budget.
void OrderByDistance(std::vector<VertexRecord>& points) {
  const auto byDistance = [](const VertexRecord& a, const VertexRecord& b) { return a.T < b.T; };
  if (std::any_of(points.begin(), points.end(), [](const VertexRecord& p) { return std::isnan(p.T); })) {
    exchangeSort(points);
    return;
  }
  std::vector<VertexRecord> sorted = points;
  std::stable_sort(sorted.begin(), sorted.end(), byDistance);
  for (std::size_t k = 1; k < sorted.size(); ++k) {
    if (sorted[k].T == sorted[k - 1].T && sorted[k].T != sorted.front().T) {
      exchangeSort(points);
      return;
    }
  }
  points = std::move(sorted);
}

}  // namespace qorven
