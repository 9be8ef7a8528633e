#pragma once

#include <bit>
#include <cstdint>

namespace qorven {

// A hash of an exact plan position for tables of open addressing: positions with the
// same X and Y hash alike, -0 as 0; every bit of it depends on every bit of both.
inline std::uint64_t PlanPositionHash(double x, double y) {
  std::uint64_t h = std::bit_cast<std::uint64_t>(x + 0.0) * 0x9E3779B97F4A7C15ULL ^
                    std::bit_cast<std::uint64_t>(y + 0.0) * 0xC2B2AE3D27D4EB4FULL;
  // Surveyed positions end in many zero bits (whole metres, millimetres), which a
  // product keeps at its low end, where a table's slot is taken: MurmurHash3's finaliser
  // folds the high bits down.
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDULL;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ULL;
  return h ^ (h >> 33);
}

}  // namespace qorven
