#include "surface/triangulation/sort_points_by_x.h"

#include <utility>

#include "surface/support/automation_error.h"

namespace qorven {

void SortPointsByX(std::int32_t First, std::int32_t Last, std::vector<VertexRecord>& Vertices) {
  if (First >= Last) return;
  if (First < 0 || static_cast<std::size_t>(Last) >= Vertices.size()) Raise(errSubscriptOutOfRange);
  // The partitions are disjoint, so the order in which they are sorted does not
  // change the result; an explicit stack keeps deep partitions off the call stack.
  std::vector<std::pair<std::int32_t, std::int32_t>> pending = {{First, Last}};
  while (!pending.empty()) {
    const auto [first, last] = pending.back();
    pending.pop_back();
    std::int32_t i = first;
    std::int32_t j = last;
    const double pivot = Vertices[static_cast<std::size_t>((first + last) / 2)].X;
    do {
      while (Vertices[static_cast<std::size_t>(i)].X < pivot) ++i;
      while (Vertices[static_cast<std::size_t>(j)].X > pivot) --j;
      if (i < j) std::swap(Vertices[static_cast<std::size_t>(i)], Vertices[static_cast<std::size_t>(j)]);
      if (i <= j) {
        ++i;
        --j;
      }
    } while (i <= j);
    if (i < last) pending.emplace_back(i, last);
    if (first < j) pending.emplace_back(first, j);
  }
}

}  // namespace qorven
