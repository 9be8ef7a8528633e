/*
 * Holds counts at positions 1..Size() in a Fenwick layout, with tree_[i] summing the positions (i
 * - lowestBit(i), i]. The constructor converts plain counts in one linear pass. Add climbs through
 * every node that covers a position, UpTo sums nodes while stripping lowest bits, and Reaching
 * descends by halving powers of two.
 */
#include "surface/support/position_counts.h"

#include <utility>

namespace qorven {

namespace {

// The lowest set bit by two's complement: 12 (1100) gives 4 (100).
std::size_t lowestBit(std::size_t i) { return i & (~i + 1); }

}  // namespace

PositionCounts::PositionCounts(std::vector<std::int32_t> counts) : tree_(std::move(counts)) {
  if (tree_.empty()) tree_.push_back(0);
  tree_[0] = 0;
  // Each node passes its total on to its parent: the tree in one pass.
  for (std::size_t i = 1; i < tree_.size(); ++i) {
    const std::size_t parent = i + lowestBit(i);
    if (parent < tree_.size()) tree_[parent] += tree_[i];
  }
}

void PositionCounts::Add(std::size_t position, std::int32_t change) {
  for (std::size_t i = position; i < tree_.size(); i += lowestBit(i)) tree_[i] += change;
}

std::int32_t PositionCounts::UpTo(std::size_t position) const {
  std::int32_t total = 0;
  for (std::size_t i = position; i > 0; i -= lowestBit(i)) total += tree_[i];
  return total;
}

std::size_t PositionCounts::Reaching(std::int32_t total) const {
  std::size_t at = 0;
  std::size_t step = 1;
  while (step * 2 < tree_.size()) step *= 2;
  for (; step > 0; step /= 2) {
    if (at + step < tree_.size() && tree_[at + step] < total) {
      at += step;
      total -= tree_[at];
    }
  }
  return at + 1;
}

}  // namespace qorven
