#include "surface/tin/triangle_grid.h"

#include <limits>
#include <utility>

#include "surface/support/bit_mix.h"

namespace qorven {

namespace {

// A triangle with a plan coordinate beyond this (or not a finite number) reaches
// everywhere: the arithmetic of the tests is not bounded for it.
constexpr double largestFiled = 1e150;
// Columns and rows stay below this, so that they are computed exactly and fit 32 bits.
constexpr double mostCellsAcross = 0x1p31;
// The lowest level's cells hold the reach of this share of the triangles within
// cellsSpanned cells; the few larger ones go to higher levels.
constexpr double lowestLevelShare = 0.95;

bool fileable(double c) { return std::fabs(c) <= largestFiled; }

// Widening of a triangle's plan box that holds every point its tests can take (see the
// header): 0.0011 for the vertices' 0.001, three ten-thousandths of the box's width and
// height for the lenses of the sides (a side is never longer than their sum), and a
// margin far above the rounding of the box's own edges.
double reachBeyondBox(double width, double height, double magnitude) {
  return 0.0011 + 0.0003 * (width + height) + 0x1p-40 * (magnitude + width + height);
}

// An offset from the origin (never negative) rounded to single precision downwards or
// upwards; one too large for single precision is held by its largest value or infinity.
float floatBelow(double offset) {
  if (offset >= std::numeric_limits<float>::max()) return std::numeric_limits<float>::max();
  const auto f = static_cast<float>(offset);
  return f > offset ? std::nextafter(f, 0.0f) : f;
}
float floatAbove(double offset) {
  if (offset > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  const auto f = static_cast<float>(offset);
  return f < offset ? std::nextafter(f, std::numeric_limits<float>::infinity()) : f;
}

std::uint64_t keyOf(std::uint64_t column, std::uint64_t row) { return column << 32 | row; }

}  // namespace

bool ReachOf(const TriangleRecord& t, TriangleReach& reach) {
  const double xs[] = {t.V1.X, t.V2.X, t.V3.X};
  const double ys[] = {t.V1.Y, t.V2.Y, t.V3.Y};
  if (!std::all_of(std::begin(xs), std::end(xs), fileable) || !std::all_of(std::begin(ys), std::end(ys), fileable)) {
    return false;
  }
  const auto [x0, x1] = std::minmax({xs[0], xs[1], xs[2]});
  const auto [y0, y1] = std::minmax({ys[0], ys[1], ys[2]});
  const double magnitude = std::max({std::fabs(x0), std::fabs(x1), std::fabs(y0), std::fabs(y1)});
  const double beyond = reachBeyondBox(x1 - x0, y1 - y0, magnitude);
  reach = TriangleReach{x0 - beyond, y0 - beyond, x1 + beyond, y1 + beyond};
  return true;
}

TriangleGrid::TriangleGrid(std::span<const TriangleRecord> triangles)
    : count_(static_cast<std::int32_t>(triangles.size())) {
  // ---- Reaches ----
  constexpr double infinity = std::numeric_limits<double>::infinity();
  std::vector<std::int32_t> filedIndexes;
  std::vector<TriangleReach> reaches;
  TriangleReach bounds{infinity, infinity, -infinity, -infinity};
  for (std::int32_t i = 1; i <= count_; ++i) {
    TriangleReach reach;
    if (!ReachOf(triangles[static_cast<std::size_t>(i - 1)], reach)) {
      everywhere_.push_back(i);
      continue;
    }
    bounds = TriangleReach{std::min(bounds.x0, reach.x0), std::min(bounds.y0, reach.y0), std::max(bounds.x1, reach.x1),
                   std::max(bounds.y1, reach.y1)};
    filedIndexes.push_back(i);
    reaches.push_back(reach);
  }
  if (filedIndexes.empty()) return;
  originX_ = bounds.x0;
  originY_ = bounds.y0;
  spanX_ = bounds.x1 - bounds.x0;
  spanY_ = bounds.y1 - bounds.y0;

  // ---- Levels ----
  std::vector<double> widths;
  widths.reserve(reaches.size());
  for (const TriangleReach& r : reaches) widths.push_back(std::max(r.x1 - r.x0, r.y1 - r.y0));
  const auto share =
      widths.begin() + static_cast<std::ptrdiff_t>(lowestLevelShare * static_cast<double>(widths.size() - 1));
  std::nth_element(widths.begin(), share, widths.end());
  // The lowest level's cells are a (cellsSpanned - 1)th of the share's reach, so that such
  // a reach touches at most cellsSpanned of them.
  const double lowestCell = std::max(*share / (cellsSpanned - 1), std::max(spanX_, spanY_) / mostCellsAcross);
  const double perLowestCell = 1 / lowestCell;

  // A triangle's level: the first where its reach spans at most cellsSpanned cells each
  // way, by the rounding the queries use.
  const auto fits = [this](double perCell, const TriangleReach& r) {
    const auto cellOf = [perCell](double offset) { return std::floor(offset * perCell); };
    return cellOf(r.x1 - originX_) - cellOf(r.x0 - originX_) < cellsSpanned &&
           cellOf(r.y1 - originY_) - cellOf(r.y0 - originY_) < cellsSpanned;
  };
  std::vector<std::uint8_t> levelOf(reaches.size());
  std::vector<std::size_t> perLevel;
  for (std::size_t k = 0; k < reaches.size(); ++k) {
    std::size_t level = 0;
    // Every reach fits the cells of level maxLevels - 1, which are as wide as the grid.
    while (level + 1 < maxLevels && !fits(std::ldexp(perLowestCell, -static_cast<int>(level)), reaches[k])) ++level;
    if (level >= perLevel.size()) perLevel.resize(level + 1);
    ++perLevel[level];
    levelOf[k] = static_cast<std::uint8_t>(level);
  }
  for (std::size_t level = 0; level < perLevel.size(); ++level) {
    levels_.emplace_back(std::ldexp(perLowestCell, -static_cast<int>(level)), spanX_, spanY_, perLevel[level]);
  }

  // ---- Filing ----
  // Each triangle in the cell of its reach's south-west corner, in ascending order.
  const auto home = [this](const Level& at, const TriangleReach& r) {
    return std::pair{at.CellOf(r.x0 - originX_), at.CellOf(r.y0 - originY_)};
  };
  for (std::size_t k = 0; k < reaches.size(); ++k) {
    Level& at = levels_[levelOf[k]];
    const auto [column, row] = home(at, reaches[k]);
    at.Count(column, row);
  }
  for (Level& at : levels_) at.FinishCounting();
  for (std::size_t k = 0; k < reaches.size(); ++k) {
    Level& at = levels_[levelOf[k]];
    const TriangleReach& r = reaches[k];
    const TriangleRecord& t = triangles[static_cast<std::size_t>(filedIndexes[k] - 1)];
    const auto [column, row] = home(at, r);
    at.Place(column, row,
             Filed{floatBelow(r.x0 - originX_),
                   floatBelow(r.y0 - originY_),
                   floatAbove(r.x1 - originX_),
                   floatAbove(r.y1 - originY_),
                   filedIndexes[k],
                   {t.V1.X, t.V2.X, t.V3.X},
                   {t.V1.Y, t.V2.Y, t.V3.Y},
                   {t.V1.Z, t.V2.Z, t.V3.Z}});
  }
  for (Level& at : levels_) at.FinishPlacing();
}

void TriangleGrid::gather(double dx, double dy, Candidates& candidates) const {
  if (!(dx >= 0 && dx <= spanX_ && dy >= 0 && dy <= spanY_)) return;
  // The memory of every cell around the point, at every level, is asked for before the
  // first is read, so that the reads overlap instead of waiting one for another.
  Run runs[cellsSpanned * cellsSpanned * maxLevels];  // only runs[0, n) are written
  std::size_t n = 0;
  for (const Level& at : levels_) n += at.RunsAround(dx, dy, runs + n);
  for (std::size_t k = 0; k < n; ++k) {
    const auto* bytes = reinterpret_cast<const char*>(runs[k].begin);
    const auto* end = reinterpret_cast<const char*>(runs[k].end);
    for (; bytes < end; bytes += 64) __builtin_prefetch(bytes);
  }
  for (std::size_t k = 0; k < n; ++k) {
    for (const Filed* f = runs[k].begin; f != runs[k].end; ++f) {
      const bool holds = (f->x0 <= dx) & (dx <= f->x1) & (f->y0 <= dy) & (dy <= f->y1);
      candidates.AddIf(holds, Candidate{f->index, f});
    }
  }
}

void TriangleGrid::AppendNearSegment(double ax, double ay, double bx, double by,
                                     std::vector<std::int32_t>& indexes) const {
  indexes.insert(indexes.end(), everywhere_.begin(), everywhere_.end());
  if (levels_.empty()) return;
  if (!fileable(ax) || !fileable(ay) || !fileable(bx) || !fileable(by)) {
    for (std::int32_t i = 1; i <= count_; ++i) indexes.push_back(i);
    return;
  }
  // Far above the rounding of the offsets, of the clipping and of the pieces' ends.
  const double margin = 0x1p-40 * (std::max({std::fabs(ax), std::fabs(ay), std::fabs(bx), std::fabs(by),
                                             std::fabs(originX_), std::fabs(originY_)}) +
                                   spanX_ + spanY_ + std::fabs(bx - ax) + std::fabs(by - ay));

  // The part of the segment over the grid, in offsets from its origin, with a cell to spare.
  const double x0 = ax - originX_;
  const double y0 = ay - originY_;
  const double dx = bx - ax;
  const double dy = by - ay;
  const double pad = levels_.front().CellWidth() + margin;
  double t0 = 0;
  double t1 = 1;
  const auto clip = [&t0, &t1](double start, double delta, double low, double high) {
    if (delta == 0) return low <= start && start <= high;
    double enter = (low - start) / delta;
    double leave = (high - start) / delta;
    if (delta < 0) std::swap(enter, leave);
    t0 = std::max(t0, enter);
    t1 = std::min(t1, leave);
    return t0 <= t1;
  };
  if (!clip(x0, dx, -pad, spanX_ + pad) || !clip(y0, dy, -pad, spanY_ + pad)) return;
  const double sx = x0 + dx * t0;
  const double sy = y0 + dy * t0;
  const double ex = x0 + dx * t1;
  const double ey = y0 + dy * t1;

  // A box of offsets, clipped to the grid; false when nothing of it is left.
  struct Box {
    double x0, y0, x1, y1;
  };
  const auto clipped = [this, margin](double px, double py, double qx, double qy, Box& box) {
    box = Box{std::max(std::min(px, qx) - margin, 0.0), std::max(std::min(py, qy) - margin, 0.0),
              std::min(std::max(px, qx) + margin, spanX_), std::min(std::max(py, qy) + margin, spanY_)};
    return box.x0 <= box.x1 && box.y0 <= box.y1;
  };
  const auto appendMeeting = [&indexes](const Filed& f, const Box& box) {
    if (f.x0 <= box.x1 && box.x0 <= f.x1 && f.y0 <= box.y1 && box.y0 <= f.y1) indexes.push_back(f.index);
  };

  // At each level, pieces of the segment no longer than a cell each way: a triangle whose
  // reach meets a piece is filed in a cell of the piece's box or in the cell before it.
  std::vector<Run> runs;
  for (const Level& at : levels_) {
    const double length = std::max(std::fabs(ex - sx), std::fabs(ey - sy));
    const double pieces = std::max(1.0, std::ceil(length / at.CellWidth()));
    if (pieces > static_cast<double>(at.AllFiled().size())) {
      // Fewer triangles than pieces: the level's triangles near the segment's box.
      Box box;
      if (!clipped(sx, sy, ex, ey, box)) continue;
      for (const Filed& f : at.AllFiled()) appendMeeting(f, box);
      continue;
    }
    const auto count = static_cast<std::uint64_t>(pieces);
    for (std::uint64_t k = 0; k < count; ++k) {
      const double from = static_cast<double>(k) / pieces;
      const double to = static_cast<double>(k + 1) / pieces;
      Box box;
      if (!clipped(sx + (ex - sx) * from, sy + (ey - sy) * from, sx + (ex - sx) * to, sy + (ey - sy) * to, box)) {
        continue;
      }
      const std::uint64_t c0 = at.CellOf(box.x0);
      const std::uint64_t r0 = at.CellOf(box.y0);
      runs.clear();
      at.AppendRunsIn(c0 - std::min<std::uint64_t>(c0, cellsSpanned - 1), at.CellOf(box.x1),
                      r0 - std::min<std::uint64_t>(r0, cellsSpanned - 1), at.CellOf(box.y1), runs);
      for (const Run& run : runs) {
        for (const Filed* f = run.begin; f != run.end; ++f) appendMeeting(*f, box);
      }
    }
  }
}

// ---- Cells of a level ----

TriangleGrid::Level::Level(double perCell, double spanX, double spanY, std::size_t triangles) : perCell_(perCell) {
  const double columns = static_cast<double>(CellOf(spanX)) + 1;
  const double rows = static_cast<double>(CellOf(spanY)) + 1;
  if (columns * rows <= 2 * static_cast<double>(triangles) + 65536) {
    rows_ = static_cast<std::uint64_t>(rows);
    starts_.assign(static_cast<std::size_t>(columns * rows) + 1, 0);
    return;
  }
  std::size_t capacity = 16;
  while (capacity < 2 * triangles) capacity *= 2;
  slots_.assign(capacity, Slot{});
}

void TriangleGrid::Level::Count(std::uint64_t column, std::uint64_t row) {
  if (rows_ != 0) {
    ++starts_[tableIndex(column, row) + 1];
  } else {
    ++slotFor(column, row).count;
  }
}

void TriangleGrid::Level::FinishCounting() {
  std::uint32_t total = 0;
  if (rows_ != 0) {
    for (std::uint32_t& s : starts_) s = total += s;
    placed_.assign(starts_.size() - 1, 0);
  } else {
    for (Slot& s : slots_) {
      s.begin = total;
      total += s.count;
      s.count = 0;
    }
  }
  filed_.resize(total);
}

void TriangleGrid::Level::Place(std::uint64_t column, std::uint64_t row, const Filed& filed) {
  if (rows_ != 0) {
    const std::size_t k = tableIndex(column, row);
    filed_[starts_[k] + placed_[k]++] = filed;
  } else {
    Slot& s = slotFor(column, row);
    filed_[s.begin + s.count++] = filed;
  }
}

void TriangleGrid::Level::FinishPlacing() { placed_ = {}; }

std::size_t TriangleGrid::Level::RunsAround(double dx, double dy, Run* runs) const {
  const std::uint64_t column = CellOf(dx);
  const std::uint64_t row = CellOf(dy);
  // A reach spans at most cellsSpanned cells each way from its home: the point's cell is
  // its home or one of the cells after it.
  const std::uint64_t firstColumn = column - std::min<std::uint64_t>(column, cellsSpanned - 1);
  const std::uint64_t firstRow = row - std::min<std::uint64_t>(row, cellsSpanned - 1);
  std::size_t n = 0;
  if (rows_ != 0) {
    // Column by column, the cells of one column lie together.
    const std::uint64_t columns = (starts_.size() - 1) / rows_;
    const std::uint64_t lastRow = std::min(row, rows_ - 1);
    for (std::uint64_t c = firstColumn; c <= column && c < columns && firstRow <= lastRow; ++c) {
      runs[n++] =
          Run{filed_.data() + starts_[tableIndex(c, firstRow)], filed_.data() + starts_[tableIndex(c, lastRow) + 1]};
    }
    return n;
  }
  for (std::uint64_t c = firstColumn; c <= column; ++c) {
    for (std::uint64_t r = firstRow; r <= row; ++r) {
      const Slot& s = slots_[slotIndex(keyOf(c, r))];
      runs[n++] = Run{filed_.data() + s.begin, filed_.data() + s.begin + s.count};
    }
  }
  return n;
}

void TriangleGrid::Level::AppendRunsIn(std::uint64_t c0, std::uint64_t c1, std::uint64_t r0, std::uint64_t r1,
                                       std::vector<Run>& runs) const {
  if (rows_ != 0) {
    const std::uint64_t columns = (starts_.size() - 1) / rows_;
    const std::uint64_t lastRow = std::min(r1, rows_ - 1);
    for (std::uint64_t c = c0; c <= c1 && c < columns && r0 <= lastRow; ++c) {
      runs.push_back(
          Run{filed_.data() + starts_[tableIndex(c, r0)], filed_.data() + starts_[tableIndex(c, lastRow) + 1]});
    }
    return;
  }
  for (std::uint64_t c = c0; c <= c1; ++c) {
    for (std::uint64_t r = r0; r <= r1; ++r) {
      const Slot& s = slots_[slotIndex(keyOf(c, r))];
      if (s.count != 0) runs.push_back(Run{filed_.data() + s.begin, filed_.data() + s.begin + s.count});
    }
  }
}

std::size_t TriangleGrid::Level::slotIndex(std::uint64_t key) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t k = MixBits(key) & mask;
  while (slots_[k].key != freeKey && slots_[k].key != key) k = (k + 1) & mask;
  return k;
}

TriangleGrid::Slot& TriangleGrid::Level::slotFor(std::uint64_t column, std::uint64_t row) {
  const std::uint64_t key = keyOf(column, row);
  std::size_t k = slotIndex(key);
  if (slots_[k].key == freeKey) {
    if (2 * (usedSlots_ + 1) > slots_.size()) {
      growSlots();
      k = slotIndex(key);
    }
    slots_[k].key = key;
    ++usedSlots_;
  }
  return slots_[k];
}

void TriangleGrid::Level::growSlots() {
  std::vector<Slot> old(2 * slots_.size());
  old.swap(slots_);
  for (const Slot& s : old) {
    if (s.key != freeKey) slots_[slotIndex(s.key)] = s;
  }
}

}  // namespace qorven
