#include "surface/tin/near_point_set.h"

#include <cmath>
#include <algorithm>
#include <cstdint>

#include "surface/geometry/plane_geometry.h"

namespace qorven {

namespace {

// Cells eight times the tolerance wide: the box of a query meets one cell on each axis
// three times in four, and a cell holds few vertices of any survey.
constexpr double cellSize = 8 * PointTolerance;
// Beyond this magnitude a cell number would not fit 64 bits; doubles this large are
// more than the tolerance apart unless equal, so scanning them costs nothing in practice.
constexpr double largestCelled = 1e15;

std::int64_t cellNumber(double coordinate) { return static_cast<std::int64_t>(std::floor(coordinate / cellSize)); }

std::uint64_t hashOf(std::int64_t x, std::int64_t y) {
  std::uint64_t h = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15u + static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Fu;
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDu;
  h ^= h >> 33;
  return h;
}

}  // namespace

bool NearPointSet::hasCell(const VertexRecord& v) {
  return std::abs(v.X) <= largestCelled && std::abs(v.Y) <= largestCelled;
}

std::size_t NearPointSet::slotOf(std::int64_t x, std::int64_t y) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t k = hashOf(x, y) & mask;
  while (slots_[k].head != -1 && (slots_[k].x != x || slots_[k].y != y)) k = (k + 1) & mask;
  return k;
}

void NearPointSet::growSlots() {
  std::vector<Slot> old(std::max<std::size_t>(16, 2 * slots_.size()));
  old.swap(slots_);
  for (const Slot& s : old) {
    if (s.head != -1) slots_[slotOf(s.x, s.y)] = s;
  }
}

void NearPointSet::Add(const VertexRecord& v) {
  ++size_;
  if (!hasCell(v)) {
    uncelled_.push_back(v);
    return;
  }
  const auto added = static_cast<std::int32_t>(vertices_.size());
  vertices_.push_back(v);
  if (2 * (usedSlots_ + 1) > slots_.size()) growSlots();
  const std::int64_t x = cellNumber(v.X);
  const std::int64_t y = cellNumber(v.Y);
  Slot& slot = slots_[slotOf(x, y)];
  if (slot.head == -1) {
    slot = Slot{x, y, -1};
    ++usedSlots_;
  }
  next_.push_back(slot.head);
  slot.head = added;
}

bool NearPointSet::ContainsNear(const VertexRecord& v) const {
  for (const VertexRecord& other : uncelled_) {
    if (near_(other, v)) return true;
  }
  if (!hasCell(v) || slots_.empty()) return false;
  // Rounding is monotonic, so every stored value within the tolerance of v, bound
  // included, lies in a cell between those of v - tolerance and v + tolerance.
  for (std::int64_t x = cellNumber(v.X - PointTolerance); x <= cellNumber(v.X + PointTolerance); ++x) {
    for (std::int64_t y = cellNumber(v.Y - PointTolerance); y <= cellNumber(v.Y + PointTolerance); ++y) {
      for (std::int32_t k = slots_[slotOf(x, y)].head; k >= 0; k = next_[static_cast<std::size_t>(k)]) {
        if (near_(vertices_[static_cast<std::size_t>(k)], v)) return true;
      }
    }
  }
  return false;
}

}  // namespace qorven
