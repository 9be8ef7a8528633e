/*
 * Files plan boxes, numbered from 1 in input order, into a stack of grids whose cell widths double
 * from one level to the next, and answers which filed boxes meet a query box. The constructor
 * finds the origin and extent of the fileable boxes and picks the base cell from their median
 * size. It then puts each box in the lowest level where it covers at most two cells per axis,
 * keyed by the cell of its lower corner. Meeting scans every level over the query's cells, tests
 * each box found there, adds the unfiled boxes and returns the items sorted.
 */
#include "surface/triangulation/plan_box_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "surface/support/automation_error.h"

namespace qorven {

namespace {

// Bounds beyond this are not filed: the offsets and spans of filed boxes stay finite.
constexpr double largestFiled = 1E+150;
// The lowest cells are at least this fraction of the grid's width, so that a column or
// row number fits in 32 bits.
constexpr double finestFraction = 0x1p-31;

}  // namespace

// Needs finite bounds no larger than 1E+150 in size, with MinX <= MaxX and MinY <= MaxY; other
// boxes stay unfiled, and such a query meets every item.
bool PlanBoxGrid::fileable(const PlanBox& box) {
  const auto within = [](double v) { return std::fabs(v) <= largestFiled; };  // false for NaN
  return within(box.MinX) && within(box.MinY) && within(box.MaxX) && within(box.MaxY) && box.MinX <= box.MaxX &&
         box.MinY <= box.MaxY;
}

// The cell holding an offset from the origin, clamped to 0..last; a negative or NaN quotient gives
// 0. With cell 2 and last 7, offset 5 gives 2 and offset 40 gives 7.
std::uint64_t PlanBoxGrid::cellOf(double offset, double cell, std::uint64_t last) {
  const double q = std::floor(offset / cell);
  if (!(q >= 0)) return 0;
  if (q >= static_cast<double>(last)) return last;
  return static_cast<std::uint64_t>(q);
}

PlanBoxGrid::PlanBoxGrid(const std::vector<PlanBox>& boxes) {
  if (boxes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) Raise(errOverflow);
  count_ = static_cast<std::int32_t>(boxes.size());

  double maxX = 0;
  double maxY = 0;
  std::vector<double> sizes;
  for (std::int32_t item = 1; item <= count_; ++item) {
    const PlanBox& b = boxes[static_cast<std::size_t>(item - 1)];
    if (!fileable(b)) {
      unfiled_.push_back(item);
      continue;
    }
    // The first fileable box seeds the origin and far corner, so a starting 0 never becomes a
    // bound.
    if (sizes.empty()) {
      originX_ = b.MinX, originY_ = b.MinY, maxX = b.MaxX, maxY = b.MaxY;
    }
    originX_ = std::min(originX_, b.MinX), originY_ = std::min(originY_, b.MinY);
    maxX = std::max(maxX, b.MaxX), maxY = std::max(maxY, b.MaxY);
    sizes.push_back(std::max(b.MaxX - b.MinX, b.MaxY - b.MinY));
  }
  if (sizes.empty()) return;
  spanX_ = maxX - originX_;
  spanY_ = maxY - originY_;

  const auto middle = sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2);
  std::nth_element(sizes.begin(), middle, sizes.end());
  // The median of each box's larger side, but at least the larger span over 2^31, so that level 0
  // cell numbers fit in 32 bits.
  baseCell_ = std::max(*middle, std::max(spanX_, spanY_) * finestFraction);
  if (!(baseCell_ > 0)) baseCell_ = 1;  // every box is one and the same point

  for (std::int32_t item = 1; item <= count_; ++item) {
    const PlanBox& b = boxes[static_cast<std::size_t>(item - 1)];
    if (!fileable(b)) continue;
    const std::size_t k = levelOf(b);
    const Level& level = levels_[k];
    const std::uint64_t column = cellOf(b.MinX - originX_, level.cell, level.lastColumn);
    const std::uint64_t row = cellOf(b.MinY - originY_, level.cell, level.lastRow);
    // The column takes the high 32 bits, so sorting by key groups each column's boxes in order of
    // row.
    levels_[k].filed.push_back(Filed{column << 32 | row, item, b});
  }
  // Equal keys keep their items ascending.
  const auto byKeyThenItem = [](const Filed& a, const Filed& b) { return a.key != b.key ? a.key < b.key : a.item < b.item; };
  for (Level& level : levels_) std::sort(level.filed.begin(), level.filed.end(), byKeyThenItem);
}

// Adds levels as they are needed. Example: base cell 2 and a box from 3 to 6.5 past the origin in
// X. At level 0 it covers cells 1 and 3, two apart, so it goes to level 1, where cell 4 gives
// cells 0 and 1.
std::size_t PlanBoxGrid::levelOf(const PlanBox& box) {
  for (std::size_t k = 0;; ++k) {
    if (k == levels_.size()) {
      Level level;
      level.cell = std::ldexp(baseCell_, static_cast<int>(k));
      level.lastColumn = cellOf(spanX_, level.cell, std::numeric_limits<std::uint32_t>::max());
      level.lastRow = cellOf(spanY_, level.cell, std::numeric_limits<std::uint32_t>::max());
      levels_.push_back(level);
    }
    const Level& level = levels_[k];
    const auto spans = [&](double low, double high, double origin, std::uint64_t last) {
      return cellOf(high - origin, level.cell, last) - cellOf(low - origin, level.cell, last);
    };
    // Once a cell is wider than the grid, every box lies in cell 0.
    if (spans(box.MinX, box.MaxX, originX_, level.lastColumn) <= 1 &&
        spans(box.MinY, box.MaxY, originY_, level.lastRow) <= 1) {
      return k;
    }
  }
}

// Each item comes out at most once, in ascending order, since a box is either filed at one level
// or unfiled.
void PlanBoxGrid::Meeting(const PlanBox& query, std::vector<std::int32_t>& items) const {
  items.clear();
  if (!fileable(query)) {
    items.resize(static_cast<std::size_t>(count_));
    std::iota(items.begin(), items.end(), 1);
    return;
  }
  for (const Level& level : levels_) meetingAt(level, query, items);
  items.insert(items.end(), unfiled_.begin(), unfiled_.end());
  std::sort(items.begin(), items.end());
}

void PlanBoxGrid::meetingAt(const Level& level, const PlanBox& query, std::vector<std::int32_t>& items) const {
  if (level.filed.empty()) return;
  // A box filed in the column (row) before the query's reaches into it when it spans two.
  const auto range = [&](double low, double high, double origin, std::uint64_t last) {
    const std::uint64_t first = cellOf(low - origin, level.cell, last);
    // Starts one cell below the query's first because a box is filed by its lower corner and may
    // reach one cell past it.
    return std::pair{first > 0 ? first - 1 : 0, cellOf(high - origin, level.cell, last)};
  };
  const auto [firstColumn, lastColumn] = range(query.MinX, query.MaxX, originX_, level.lastColumn);
  const auto [firstRow, lastRow] = range(query.MinY, query.MaxY, originY_, level.lastRow);
  const auto take = [&](const Filed& f) {
    if (f.box.Meets(query)) items.push_back(f.item);
  };
  // A query wider than the level holds boxes reads them all rather than its columns.
  if (lastColumn - firstColumn >= level.filed.size()) {
    std::for_each(level.filed.begin(), level.filed.end(), take);
    return;
  }
  for (std::uint64_t column = firstColumn; column <= lastColumn; ++column) {
    // Within one column, rows firstRow..lastRow form a single run of keys, found by binary search.
    const std::uint64_t lowKey = column << 32 | firstRow;
    const std::uint64_t highKey = column << 32 | lastRow;
    auto f = std::lower_bound(level.filed.begin(), level.filed.end(), lowKey,
                              [](const Filed& filed, std::uint64_t key) { return filed.key < key; });
    for (; f != level.filed.end() && f->key <= highKey; ++f) take(*f);
  }
}

}  // namespace qorven
