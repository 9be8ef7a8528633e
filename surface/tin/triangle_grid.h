#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "surface/support/types.h"

namespace qorven {

// A triangle's reach (see TriangleGrid): the plan box outside which its tests take no
// point.
struct TriangleReach {
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;

  bool Holds(double x, double y) const { return x0 <= x && x <= x1 && y0 <= y && y <= y1; }
};

// The reach of t; false when t reaches everywhere (a plan coordinate that is not a
// finite number, or beyond 1E+150).
bool ReachOf(const TriangleRecord& t, TriangleReach& reach);

// A grid of square cells over the plan of a surface's triangles, so that the triangles
// that may take a point are found among a few instead of by a scan of them all.
//
// Each triangle has a reach: its plan box widened on every side by 0.0011 + 0.0003 x
// (box width + height), plus a margin for rounding. Every test by which the surface's
// queries take a point takes it only within that reach: within 0.001 of a vertex in X
// and in Y, on a side (where the angle the side subtends is within 0.001 of pi: a lens
// around the side no wider than a four-thousandth of its length), or inside. A triangle
// with a plan coordinate that is not a finite number, or beyond 1E+150, reaches
// everywhere.
//
// The grid has levels, the cells of each twice as wide as those of the one below. A
// triangle is filed once, with a copy of its vertices, at the first level where its
// reach spans at most two cells each way, in the cell that holds the reach's south-west
// corner. So a triangle whose reach holds a point is filed, at its level, in the point's
// cell or in the cell before it on either axis; the cells of a column lie together in
// memory, so a query reads a few short runs of memory rather than the surface's own
// tables. The lowest level's cells are as wide as the reach of most triangles (all but
// the widest twentieth); a level whose table of every cell would be large against its
// triangles stores only the cells in use, through a hash.
class TriangleGrid {
 public:
  // Files triangles 1..triangles.size(), triangle i being triangles[i - 1].
  explicit TriangleGrid(std::span<const TriangleRecord> triangles);

  std::int32_t Count() const { return count_; }

  // The first triangle i, in ascending order, for which accept(i, t) returns true; 0 when
  // none does. t holds the vertex coordinates of triangle i (X, Y, Z; nothing else of
  // the record). `triangles` is the table the grid was made from. accept is called in
  // ascending order for every triangle whose reach holds (x, y), and for few others; for
  // a point with a coordinate that is not a finite number, for every triangle.
  template <class Accept>
  std::int32_t First(std::span<const TriangleRecord> triangles, double x, double y, Accept&& accept) const {
    if (!std::isfinite(x) || !std::isfinite(y)) {
      for (std::int32_t i = 1; i <= count_; ++i) {
        if (accept(i, triangles[static_cast<std::size_t>(i) - 1])) return i;
      }
      return 0;
    }
    Candidates candidates;
    gather(x - originX_, y - originY_, candidates);
    for (const std::int32_t i : everywhere_) candidates.Add(Candidate{i, nullptr});
    candidates.SortByIndex();
    for (const Candidate& c : candidates.All()) {
      if (c.filed == nullptr) {
        if (accept(c.index, triangles[static_cast<std::size_t>(c.index) - 1])) return c.index;
        continue;
      }
      const TriangleRecord t{VertexRecord{c.filed->X[0], c.filed->Y[0], c.filed->Z[0], 0},
                             VertexRecord{c.filed->X[1], c.filed->Y[1], c.filed->Z[1], 0},
                             VertexRecord{c.filed->X[2], c.filed->Y[2], c.filed->Z[2], 0}};
      if (accept(c.index, t)) return c.index;
    }
    return 0;
  }

  // Appends to `indexes` every triangle whose reach meets the segment from (ax, ay) to
  // (bx, by), and a few others, some of them more than once, in no particular order. For a
  // segment with a coordinate that is not a finite number, or beyond 1E+150, every triangle.
  void AppendNearSegment(double ax, double ay, double bx, double by, std::vector<std::int32_t>& indexes) const;

 private:
  // A triangle filed in a cell: its reach relative to the grid's origin, rounded outwards
  // to single precision (a point's offsets from the origin are rounded as the reach's
  // were, and rounding is monotonic, so no point within the reach falls outside it), and
  // its vertex coordinates.
  struct Filed {
    float x0 = 0;
    float y0 = 0;
    float x1 = 0;
    float y1 = 0;
    std::int32_t index = 0;
    double X[3] = {};
    double Y[3] = {};
    double Z[3] = {};
  };
  // Triangles filed together.
  struct Run {
    const Filed* begin;
    const Filed* end;
  };
  // A hashed cell: where its triangles lie in its level's list.
  struct Slot {
    std::uint64_t key = freeKey;  // column << 32 | row
    std::uint32_t begin = 0;
    std::uint32_t count = 0;
  };
  static constexpr std::uint64_t freeKey = ~std::uint64_t{0};
  // A triangle's reach spans at most this many cells each way at its level.
  static constexpr std::uint64_t cellsSpanned = 2;
  // Cells double in width from level to level, from at least 2^-31 of the grid's width,
  // so that 32 levels hold every triangle.
  static constexpr std::size_t maxLevels = 32;

  // One level of cells. Its list holds the triangles filed there, cell by cell, each
  // cell's triangles ascending; a cell's place in it comes from a table of every cell
  // (a start per cell, small enough to stay in the cache) or, where that table would be
  // large against the triangles, from a hash of the cells in use.
  class Level {
   public:
    Level(double perCell, double spanX, double spanY, std::size_t triangles);

    std::uint64_t CellOf(double offset) const { return static_cast<std::uint64_t>(std::floor(offset * perCell_)); }
    // Filing in two passes: every triangle's cell is counted, then every triangle is
    // placed, in ascending order.
    void Count(std::uint64_t column, std::uint64_t row);
    void FinishCounting();
    void Place(std::uint64_t column, std::uint64_t row, const Filed& filed);
    void FinishPlacing();
    // Writes the runs of triangles filed in the cells whose triangles may reach the point
    // at offsets (dx, dy) from the origin: at most cellsSpanned x cellsSpanned. Returns
    // their number.
    std::size_t RunsAround(double dx, double dy, Run* runs) const;
    // Appends the runs of the cells of columns c0..c1 and rows r0..r1 that hold triangles.
    void AppendRunsIn(std::uint64_t c0, std::uint64_t c1, std::uint64_t r0, std::uint64_t r1,
                      std::vector<Run>& runs) const;
    double CellWidth() const { return 1 / perCell_; }
    std::span<const Filed> AllFiled() const { return filed_; }

   private:
    std::size_t tableIndex(std::uint64_t column, std::uint64_t row) const { return column * rows_ + row; }
    std::size_t slotIndex(std::uint64_t key) const;
    Slot& slotFor(std::uint64_t column, std::uint64_t row);
    void growSlots();

    double perCell_ = 0;                 // cells per unit of length
    std::uint64_t rows_ = 0;             // rows of the table of every cell; 0 when the cells are hashed
    std::vector<std::uint32_t> starts_;  // table: cell k holds filed_[starts_[k], starts_[k + 1])
    std::vector<std::uint32_t> placed_;  // table, while placing: triangles placed per cell
    std::vector<Slot> slots_;            // hash: open addressing, linear probing; size a power of two
    std::size_t usedSlots_ = 0;
    std::vector<Filed> filed_;
  };

  struct Candidate {
    std::int32_t index = 0;
    const Filed* filed = nullptr;  // none: a triangle that reaches everywhere
  };
  // The candidates of one query: a few, kept on the stack unless there are many.
  class Candidates {
   public:
    void Add(const Candidate& c) { AddIf(true, c); }
    // Adds c when `when`; without a branch on `when` while there is room on the stack, so
    // that a scan's loads do not wait on one another's tests.
    void AddIf(bool when, const Candidate& c) {
      if (count_ < inline_.size() && spill_.empty()) {
        inline_[count_] = c;
        count_ += when ? 1 : 0;
        return;
      }
      if (!when) return;
      if (spill_.empty()) spill_.assign(inline_.begin(), inline_.begin() + static_cast<std::ptrdiff_t>(count_));
      spill_.push_back(c);
    }
    void SortByIndex() {
      const std::span<Candidate> all = mutableAll();
      const auto byIndex = [](const Candidate& a, const Candidate& b) { return a.index < b.index; };
      if (all.size() > inline_.size()) {
        std::sort(all.begin(), all.end(), byIndex);
        return;
      }
      // By insertion: there are seldom more than a few.
      for (std::size_t k = 1; k < all.size(); ++k) {
        const Candidate c = all[k];
        std::size_t j = k;
        for (; j > 0 && byIndex(c, all[j - 1]); --j) all[j] = all[j - 1];
        all[j] = c;
      }
    }
    std::span<const Candidate> All() const {
      return spill_.empty() ? std::span<const Candidate>(inline_.data(), count_) : spill_;
    }

   private:
    std::span<Candidate> mutableAll() { return spill_.empty() ? std::span<Candidate>(inline_.data(), count_) : spill_; }
    std::array<Candidate, 24> inline_;
    std::size_t count_ = 0;
    std::vector<Candidate> spill_;
  };

  // The triangles whose filed reach holds the point at offsets (dx, dy) from the origin.
  void gather(double dx, double dy, Candidates& candidates) const;

  std::int32_t count_ = 0;
  std::vector<std::int32_t> everywhere_;  // triangles that reach everywhere, ascending
  double originX_ = 0;                    // the corner of the union of the filed reaches
  double originY_ = 0;
  double spanX_ = -1;  // its width and height; -1 when nothing is filed
  double spanY_ = -1;
  std::vector<Level> levels_;  // at most maxLevels
};

}  // namespace qorven
