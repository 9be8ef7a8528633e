#include "surface/triangulation/pseudo_polygon_fill.h"

#include <utility>

#include "surface/triangulation/exact_predicates.h"

namespace qorven {

void FillPseudoPolygon(const std::vector<std::int32_t>& chain, const VertexTable& vertices,
                       std::vector<WorkTriangle>& triangles) {
  const auto vertex = [&](std::size_t i) -> const VertexRecord& {
    return vertices[static_cast<std::size_t>(chain[i])];
  };
  // Sub-chains still to fill, as the positions of their ends in the chain.
  std::vector<std::pair<std::size_t, std::size_t>> pending;
  if (chain.size() >= 3) pending.emplace_back(0, chain.size() - 1);
  while (!pending.empty()) {
    const auto [first, last] = pending.back();
    pending.pop_back();
    // The circles through the base form a pencil: a vertex inside the circle of the
    // best so far has a circle that holds less of that side, so one pass finds the
    // vertex whose circle holds no other.
    std::size_t best = first + 1;
    for (std::size_t i = first + 2; i < last; ++i) {
      if (InCircle(vertex(first), vertex(last), vertex(best), vertex(i)) > 0) best = i;
    }
    triangles.push_back(WorkTriangle{chain[first], chain[last], chain[best]});
    if (best - first >= 2) pending.emplace_back(first, best);
    if (last - best >= 2) pending.emplace_back(best, last);
  }
}

}  // namespace qorven
