/*
 * Removes repeated plan positions from positions[from..]. Finite entries are moved ahead of
 * non-finite ones, sorted by the bit patterns of X and Y, and adjacent equal keys are collapsed.
 */
#include "surface/triangulation/repeated_positions.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

namespace qorven {

void DropRepeatedPositions(std::vector<VertexRecord>& positions, std::size_t from) {
  if (from >= positions.size()) return;
  const auto finite = [](const VertexRecord& v) { return std::isfinite(v.X) && std::isfinite(v.Y); };
  const auto key = [](const VertexRecord& v) {
    // Bit patterns make -0 and 0 differ, so they count as two positions.
    return std::pair{std::bit_cast<std::uint64_t>(v.X), std::bit_cast<std::uint64_t>(v.Y)};
  };
  const auto first = positions.begin() + static_cast<std::ptrdiff_t>(from);
  const auto unplaced = std::partition(first, positions.end(), finite);
  std::sort(first, unplaced, [&](const VertexRecord& a, const VertexRecord& b) { return key(a) < key(b); });
  const auto repeats =
      std::unique(first, unplaced, [&](const VertexRecord& a, const VertexRecord& b) { return key(a) == key(b); });
  // Only the gap between the kept finite entries and the non-finite ones is erased; the non-finite
  // ones slide down and stay.
  positions.erase(repeats, unplaced);
}

}  // namespace qorven
