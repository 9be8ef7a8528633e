#pragma once

#include <bit>
#include <cstdint>

#include "surface/support/bit_mix.h"

namespace qorven {

// A hash of an exact plan position for tables of open addressing: positions with the
// same X and Y hash alike, -0 as 0; every bit of it depends on every bit of both.
inline std::uint64_t PlanPositionHash(double x, double y) {
  // Surveyed positions end in many zero bits (whole metres, millimetres), which a
  // product keeps at its low end, where a table's slot is taken: the mix folds the high
  // bits down.
  return MixBits(std::bit_cast<std::uint64_t>(x + 0.0) * 0x9E3779B97F4A7C15ULL ^
                 std::bit_cast<std::uint64_t>(y + 0.0) * 0xC2B2AE3D27D4EB4FULL);
}

}  // namespace qorven
