#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qorven {

// A count at each of the positions 1..size, with the total up to a position and the
// position where the running total reaches a number, each found in time logarithmic in
// the size (a Fenwick tree).
class PositionCounts {
 public:
  // Positions 1..counts.size() - 1, position i counting counts[i]; counts[0] is not read.
  explicit PositionCounts(std::vector<std::int32_t> counts);

  std::size_t Size() const { return tree_.size() - 1; }

  // Adds `change` to the count of `position` (1..Size()).
  void Add(std::size_t position, std::int32_t change);

  // The counts of positions 1..position summed (0 for position 0).
  std::int32_t UpTo(std::size_t position) const;

  // The first position whose total up to it reaches `total` (1..UpTo(Size())), when no
  // count is negative.
  std::size_t Reaching(std::int32_t total) const;

 private:
  std::vector<std::int32_t> tree_;  // tree_[i] sums the counts of the positions (i - lowbit(i), i]
};

}  // namespace qorven
