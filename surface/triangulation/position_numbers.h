#pragma once

#include <cstdint>
#include <vector>

#include "surface/support/types.h"

namespace qorven {

// Numbers the constraint vertices to be looked up, so that each plan position is
// looked up once: a vertex at the X and Y of an earlier one (the same finite numbers,
// -0 counting as 0) takes that one's number, provided a lookup of that earlier one
// would find it again once appended (its Z within +-NoValue). Any other vertex takes
// the next number. Numbers run from 1 in the order of first use, so looking up
// Positions() in order appends to a point list what looking up every vertex in order
// would, and each vertex's lookup is its number's.
class PositionNumbers {
 public:
  // `expected`: about how many vertices will be numbered (sizes the table once).
  explicit PositionNumbers(std::size_t expected);

  std::int32_t Number(const VertexRecord& v);

  // The position of number k at k - 1, as first numbered.
  const std::vector<VertexRecord>& Positions() const { return positions_; }

 private:
  std::size_t slotOf(double x, double y) const;
  void grow();

  std::vector<VertexRecord> positions_;
  std::vector<std::int32_t> slots_;  // open addressing: a number, or 0 for free
  std::size_t mask_ = 0;
  std::size_t shared_ = 0;  // numbers held in the slots
};

}  // namespace qorven
