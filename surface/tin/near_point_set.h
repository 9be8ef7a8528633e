#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "surface/geometry/plane_geometry.h"
#include "surface/support/types.h"

namespace qorven {

// A growing set of vertices that answers whether one of them is near a given vertex, in
// about constant time instead of a scan of the whole set. The answer is exactly the
// scan's.
class NearPointSet {
 public:
  // Whether a vertex of the set, `stored`, is near `query`. The test may hold only for
  // vertices within 0.001 of each other in X and in Y, bound included.
  using NearTest = bool (*)(const VertexRecord& stored, const VertexRecord& query);

  // By default the same point in the sense of SamePoint3D: each of |dX|, |dY|, |dZ|
  // below 0.001.
  explicit NearPointSet(NearTest near = SamePoint3D) : near_(near) {}

  void Add(const VertexRecord& v);
  bool ContainsNear(const VertexRecord& v) const;
  std::size_t Size() const { return size_; }

 private:
  // A cell of the plan grid with the last vertex added to it; head -1 marks a free slot.
  struct Slot {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int32_t head = -1;
  };

  // False when a plan coordinate is too large, or not finite, to name a cell.
  static bool hasCell(const VertexRecord& v);
  // The slot of cell (x, y), or the free slot where it would go.
  std::size_t slotOf(std::int64_t x, std::int64_t y) const;
  void growSlots();

  NearTest near_;

  // The vertices of each plan cell as a chain: a slot holds a cell's last vertex, next_
  // the one added to the cell before it (-1 ends the chain).
  std::vector<Slot> slots_;  // open addressing, linear probing; a power of two, at most half full
  std::size_t usedSlots_ = 0;
  std::vector<VertexRecord> vertices_;
  std::vector<std::int32_t> next_;
  // Vertices without a cell, compared with every query.
  std::vector<VertexRecord> uncelled_;
  std::size_t size_ = 0;
};

}  // namespace qorven
