#include "surface/geometry/cell_hash.h"

#include <algorithm>
#include <cmath>

#include "surface/support/bit_mix.h"

namespace qorven {

namespace {

// Beyond this many cells from the origin, a cell index computed in 64-bit floats loses
// the resolution a search needs.
constexpr double maxCellIndex = 0x1p50;

// A search box is widened by this fraction of |coordinate| + half-width. That is more
// than the rounding of a coordinate difference and of the box's own edges, so no vertex
// that a nearness test puts within the half-width lies outside the cells searched.
constexpr double searchSlack = 0x1p-50;

std::int64_t cellIndex(double x, double cell) { return static_cast<std::int64_t>(std::floor(x / cell)); }

}  // namespace

CellHash::CellHash(const std::vector<VertexRecord>& vertices, std::int32_t n, double halfX, double halfY,
                   std::optional<double> halfZ) {
  axes_[0].half = halfX;
  axes_[1].half = halfY;
  if (halfZ) {
    axes_[2].half = *halfZ;
    axisCount_ = 3;
  }
  const std::size_t last = static_cast<std::size_t>(std::max(n, 0));
  for (std::size_t a = 0; a < axisCount_; ++a) {
    Axis& axis = axes_[a];
    axis.cell = 4 * axis.half;
    double maxAbs = 0;
    for (std::size_t i = 1; i <= last; ++i) {
      const double c = std::fabs(coordinate(vertices[i], a));
      if (std::isfinite(c) && c > maxAbs) maxAbs = c;
    }
    // Cells too small for the coordinates to count them are widened until they can be:
    // a wider cell holds more candidates but loses none, and at that width a cell
    // spans only a few doubles, so a tiny search box still finds few. Only a box or
    // coordinates beyond the doubles leave one bucket.
    axis.cell = std::max(axis.cell, maxAbs / maxCellIndex);
    // Cells whose edges are not finite: one cell spans the axis, so the other axes alone
    // tell the buckets apart.
    axis.whole = !std::isfinite(axis.cell) || !std::isfinite(maxAbs + 2 * axis.cell);
  }
  std::size_t capacity = 16;
  while (capacity < 2 * last) capacity *= 2;  // load factor at most one half
  slots_.resize(capacity);
  next_.assign(last + 1, 0);
}

double CellHash::coordinate(const VertexRecord& v, std::size_t axis) {
  return axis == 0 ? v.X : axis == 1 ? v.Y : v.Z;
}

std::uint64_t CellHash::hashOf(std::int64_t kx, std::int64_t ky, std::int64_t kz) {
  return MixBits(static_cast<std::uint64_t>(kx) * 0x9E3779B97F4A7C15u +
                 static_cast<std::uint64_t>(ky) * 0xC2B2AE3D27D4EB4Fu +
                 static_cast<std::uint64_t>(kz) * 0x165667B19E3779F9u);
}

bool CellHash::searchCells(const VertexRecord& v, std::array<std::int64_t, 3>& low,
                           std::array<std::int64_t, 3>& high) const {
  low.fill(0);
  high.fill(0);
  for (std::size_t a = 0; a < axisCount_; ++a) {
    const double x = coordinate(v, a);
    if (!std::isfinite(x)) return false;
    const Axis& axis = axes_[a];
    if (axis.whole) continue;
    const double reach = axis.half + (std::fabs(x) + axis.half) * searchSlack;
    low[a] = cellIndex(x - reach, axis.cell);
    high[a] = cellIndex(x + reach, axis.cell);
  }
  return true;
}

void CellHash::Prefetch(const VertexRecord& v) const {
  std::array<std::int64_t, 3> low{};
  std::array<std::int64_t, 3> high{};
  if (!searchCells(v, low, high)) return;
  const std::size_t mask = slots_.size() - 1;
  for (std::int64_t kx = low[0]; kx <= high[0]; ++kx) {
    for (std::int64_t ky = low[1]; ky <= high[1]; ++ky) {
      for (std::int64_t kz = low[2]; kz <= high[2]; ++kz) __builtin_prefetch(&slots_[hashOf(kx, ky, kz) & mask]);
    }
  }
}

std::int32_t CellHash::bucketHead(std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  const auto tag = static_cast<std::uint32_t>(hash >> 32);
  for (std::size_t k = hash & mask; slots_[k].head != 0; k = (k + 1) & mask) {
    if (slots_[k].tag == tag) return slots_[k].head;
  }
  return 0;
}

CellHash::Slot& CellHash::slotFor(std::uint64_t hash) {
  const std::size_t mask = slots_.size() - 1;
  const auto tag = static_cast<std::uint32_t>(hash >> 32);
  std::size_t k = hash & mask;
  while (slots_[k].head != 0 && slots_[k].tag != tag) k = (k + 1) & mask;
  slots_[k].tag = tag;
  return slots_[k];
}

void CellHash::Insert(std::int32_t index, const VertexRecord& v) {
  std::array<std::int64_t, 3> cell{};
  for (std::size_t a = 0; a < axisCount_; ++a) {
    const double x = coordinate(v, a);
    if (!std::isfinite(x)) return;
    if (!axes_[a].whole) cell[a] = cellIndex(x, axes_[a].cell);
  }
  Slot& slot = slotFor(hashOf(cell[0], cell[1], cell[2]));
  next_[static_cast<std::size_t>(index)] = slot.head;
  slot.head = index;
}

}  // namespace qorven
