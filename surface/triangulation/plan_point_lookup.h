#pragma once

#include <cstdint>
#include <vector>

#include "surface/geometry/cell_hash.h"
#include "surface/support/types.h"

namespace qorven {

// Whether a point list holds a vertex that FindPoint(x, y, 0.001, 0) would find: one
// within 0.001 of (x, y) in X and in Y, bounds included, whose Z lies within +-1E+30.
// The caller mirrors the list's vertices here as it adds and removes them; the answer
// is the scan's, found through a cell hash.
class PlanPointLookup {
 public:
  // `reach` holds, from element 1, every position that will be added or looked up: it
  // fixes the hash's cells and its room, one vertex per element. A position beyond the
  // reach is still answered, by a scan.
  explicit PlanPointLookup(const std::vector<VertexRecord>& reach);

  // Vertex `entry` (1 up to the reach's last element, each entry once) is v; Subscript
  // out of range (9) beyond.
  void Add(std::int32_t entry, const VertexRecord& v);
  // Vertex `entry` is gone.
  void Remove(std::int32_t entry);

  bool Finds(double x, double y) const;

 private:
  std::vector<VertexRecord> vertices_;  // 1..room
  std::vector<bool> present_;
  double largest_ = 0;  // the largest |X| or |Y| of the reach
  CellHash cells_;
};

}  // namespace qorven
