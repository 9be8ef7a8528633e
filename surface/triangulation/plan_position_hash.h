#pragma once

#include <bit>
#include <cstdint>

namespace qorven {

// A hash of an exact plan position for tables of open addressing: positions with the
// same X and Y hash alike, -0 as 0.
inline std::uint64_t PlanPositionHash(double x, double y) {
  const std::uint64_t h = std::bit_cast<std::uint64_t>(x + 0.0) * 0x9E3779B97F4A7C15ULL ^
                          std::bit_cast<std::uint64_t>(y + 0.0) * 0xC2B2AE3D27D4EB4FULL;
  return h ^ (h >> 29);
}

}  // namespace qorven
