#include "surface/triangulation/position_numbers.h"

#include <bit>
#include <cmath>
#include <limits>

#include "surface/support/automation_error.h"
#include "surface/triangulation/plan_position_hash.h"

namespace qorven {

namespace {

std::size_t tableSize(std::size_t entries) { return std::bit_ceil(std::max<std::size_t>(2 * entries, 16)); }

bool samePlace(const VertexRecord& v, double x, double y) { return v.X == x && v.Y == y; }

// Whether a point-list lookup at v's own X and Y finds v once it is appended.
bool findsItself(const VertexRecord& v) {
  return std::isfinite(v.X) && std::isfinite(v.Y) && -NoValue <= v.Z && v.Z <= NoValue;
}

}  // namespace

// Most vertices of a constraint repeat others (segments meet at their ends): the table
// starts at a quarter of them and grows when half full.
PositionNumbers::PositionNumbers(std::size_t expected) : slots_(tableSize(expected / 4), 0), mask_(slots_.size() - 1) {
  positions_.reserve(expected);
}

std::size_t PositionNumbers::slotOf(double x, double y) const {
  return static_cast<std::size_t>(PlanPositionHash(x, y)) & mask_;
}

void PositionNumbers::grow() {
  slots_.assign(slots_.size() * 2, 0);
  mask_ = slots_.size() - 1;
  for (std::size_t k = 0; k < positions_.size(); ++k) {
    const VertexRecord& v = positions_[k];
    // The first of a place that finds itself is held; the others stay out, as they did.
    std::size_t s = slotOf(v.X, v.Y);
    bool held = false;
    while (slots_[s] != 0 && !held) {
      held = samePlace(positions_[static_cast<std::size_t>(slots_[s] - 1)], v.X, v.Y);
      s = (s + 1) & mask_;
    }
    if (!held && findsItself(v)) slots_[s] = static_cast<std::int32_t>(k + 1);
  }
}

std::int32_t PositionNumbers::Number(const VertexRecord& v) {
  std::size_t s = 0;
  if (std::isfinite(v.X) && std::isfinite(v.Y)) {
    for (s = slotOf(v.X, v.Y); slots_[s] != 0; s = (s + 1) & mask_) {
      if (samePlace(positions_[static_cast<std::size_t>(slots_[s] - 1)], v.X, v.Y)) return slots_[s];
    }
  }
  if (positions_.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) Raise(errOverflow);
  positions_.push_back(v);
  const auto number = static_cast<std::int32_t>(positions_.size());
  if (findsItself(v)) {
    slots_[s] = number;
    if (++shared_ * 2 > slots_.size()) grow();
  }
  return number;
}

}  // namespace qorven
