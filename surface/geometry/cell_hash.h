#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "surface/support/types.h"

namespace qorven {

// Buckets vertices by the cell of a regular grid they fall in, so that the vertices near
// a point are found without scanning them all. The grid spans X and Y, and Z when asked;
// its cells are (at least) four times the search box's half-widths, so a search box
// touches one or two cells per axis (three where rounding puts an edge on a cell
// boundary): for points spread wider than the box, about half the buckets that cells of
// twice the half-widths would read.
//
// Cells are found through a 64-bit hash of their integer coordinates; cells whose hashes
// meet share a bucket, which only adds candidates. A vertex with a non-finite coordinate
// on a grid axis is neither bucketed nor searched: no box or distance test holds for it.
// Where the coordinates are too large for cells that small to be counted exactly (a tiny
// box, or coordinates far from the origin), the cells are widened until they can be, so
// a search still reads a few buckets. On an axis where a half-width or the coordinates
// are so large that the cells' edges would not be finite (a half-width above about
// 2.2E+307, or infinite), one cell spans the whole axis and the other axes alone sort
// the vertices into buckets; only when every axis is such do all vertices share one
// bucket, which a search then reads whole.
class CellHash {
 public:
  // A grid for searches around vertices 1..n of `vertices` (which must hold them) with a
  // box of half-widths halfX, halfY and, when given, halfZ; every half-width must be > 0.
  // The vertices fix the grid's extent and its room: up to n of them can be bucketed.
  CellHash(const std::vector<VertexRecord>& vertices, std::int32_t n, double halfX, double halfY,
           std::optional<double> halfZ);

  // Buckets vertex `index` (1..n), whose position is v.
  void Insert(std::int32_t index, const VertexRecord& v);

  // Starts loading the buckets that a Search around v, or an Insert at v, reads: a loop
  // over many vertices calls it PrefetchAhead vertices ahead, so that those reads do not wait.
  void Prefetch(const VertexRecord& v) const;
  static constexpr std::int32_t PrefetchAhead = 16;

  // Calls visit(index) for bucketed vertices near v, one of the vertices the grid was made
  // for, until visit returns true; returns whether it did. Every bucketed vertex whose
  // computed coordinate differences from v are at most the half-widths is visited; others
  // may be, in no particular order.
  template <class Visit>
  bool Search(const VertexRecord& v, Visit&& visit) const {
    std::array<std::int64_t, 3> low{};
    std::array<std::int64_t, 3> high{};
    if (!searchCells(v, low, high)) return false;
    for (std::int64_t kx = low[0]; kx <= high[0]; ++kx) {
      for (std::int64_t ky = low[1]; ky <= high[1]; ++ky) {
        for (std::int64_t kz = low[2]; kz <= high[2]; ++kz) {
          for (std::int32_t i = bucketHead(hashOf(kx, ky, kz)); i != 0; i = next_[static_cast<std::size_t>(i)]) {
            if (visit(i)) return true;
          }
        }
      }
    }
    return false;
  }

 private:
  struct Axis {
    double half = 0;
    double cell = 0;
    bool whole = false;  // one cell spans the axis: its cells' edges would not be finite
  };
  struct Slot {
    std::uint32_t tag = 0;   // high half of the cell hash
    std::int32_t head = 0;   // latest vertex of the bucket; 0 = free slot
  };

  static std::uint64_t hashOf(std::int64_t kx, std::int64_t ky, std::int64_t kz);
  static double coordinate(const VertexRecord& v, std::size_t axis);
  // The cell range a search around v covers on each axis; false when v has a non-finite
  // coordinate on a grid axis.
  bool searchCells(const VertexRecord& v, std::array<std::int64_t, 3>& low, std::array<std::int64_t, 3>& high) const;
  std::int32_t bucketHead(std::uint64_t hash) const;
  Slot& slotFor(std::uint64_t hash);

  std::array<Axis, 3> axes_;
  std::size_t axisCount_ = 2;
  std::vector<Slot> slots_;     // open addressing, linear probing; size a power of two
  std::vector<std::int32_t> next_;  // next (earlier) vertex of the same bucket; 0 ends it
};

}  // namespace qorven
