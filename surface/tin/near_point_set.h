#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "surface/geometry/types.h"

namespace qorven {

// A growing set of vertices that answers whether one of them is the same point as a
// given vertex in the sense of SamePoint3D (each of |dX|, |dY|, |dZ| below 0.001), in
// about constant time instead of a scan of the whole set. The answer is exactly the
// scan's.
class NearPointSet {
 public:
  void Add(const VertexRecord& v);
  bool ContainsNear(const VertexRecord& v) const;
  std::size_t Size() const { return size_; }

 private:
  struct Cell {
    std::int64_t x;
    std::int64_t y;
    friend bool operator==(const Cell&, const Cell&) = default;
  };
  struct CellHash {
    std::size_t operator()(const Cell& c) const;
  };

  // False when a plan coordinate is too large, or not finite, to name a cell.
  static bool hasCell(const VertexRecord& v);

  // The vertices of each plan cell as a chain: heads_ holds a cell's last vertex,
  // next_ the one added to the cell before it (-1 ends the chain).
  std::unordered_map<Cell, std::int32_t, CellHash> heads_;
  std::vector<VertexRecord> vertices_;
  std::vector<std::int32_t> next_;
  // Vertices without a cell, compared with every query.
  std::vector<VertexRecord> uncelled_;
  std::size_t size_ = 0;
};

}  // namespace qorven
