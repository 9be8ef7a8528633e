#include "surface/tin/near_point_set.h"

#include <cmath>
#include <functional>

#include "surface/geometry/plane_geometry.h"

namespace qorven {

namespace {

// Cells twice the tolerance wide, so that the box of a query meets one or two cells
// on each axis.
constexpr double cellSize = 2 * PointTolerance;
// Beyond this magnitude a cell number would not fit 64 bits; doubles this large are
// more than the tolerance apart unless equal, so scanning them costs nothing in practice.
constexpr double largestCelled = 1e15;

std::int64_t cellNumber(double coordinate) { return static_cast<std::int64_t>(std::floor(coordinate / cellSize)); }

}  // namespace

std::size_t NearPointSet::CellHash::operator()(const Cell& c) const {
  const std::size_t hx = std::hash<std::int64_t>()(c.x);
  return hx ^ (std::hash<std::int64_t>()(c.y) + 0x9e3779b97f4a7c15ULL + (hx << 6) + (hx >> 2));
}

bool NearPointSet::hasCell(const VertexRecord& v) {
  return std::abs(v.X) <= largestCelled && std::abs(v.Y) <= largestCelled;
}

void NearPointSet::Add(const VertexRecord& v) {
  ++size_;
  if (!hasCell(v)) {
    uncelled_.push_back(v);
    return;
  }
  const auto added = static_cast<std::int32_t>(vertices_.size());
  vertices_.push_back(v);
  const auto [head, isNew] = heads_.try_emplace(Cell{cellNumber(v.X), cellNumber(v.Y)}, added);
  next_.push_back(isNew ? -1 : head->second);
  head->second = added;
}

bool NearPointSet::ContainsNear(const VertexRecord& v) const {
  for (const VertexRecord& other : uncelled_) {
    if (SamePoint3D(other, v)) return true;
  }
  if (!hasCell(v)) return false;
  // Rounding is monotonic, so every stored value strictly within the tolerance of v lies
  // in a cell between those of v - tolerance and v + tolerance.
  for (std::int64_t x = cellNumber(v.X - PointTolerance); x <= cellNumber(v.X + PointTolerance); ++x) {
    for (std::int64_t y = cellNumber(v.Y - PointTolerance); y <= cellNumber(v.Y + PointTolerance); ++y) {
      const auto head = heads_.find(Cell{x, y});
      if (head == heads_.end()) continue;
      for (std::int32_t k = head->second; k >= 0; k = next_[static_cast<std::size_t>(k)]) {
        if (SamePoint3D(vertices_[static_cast<std::size_t>(k)], v)) return true;
      }
    }
  }
  return false;
}

}  // namespace qorven
