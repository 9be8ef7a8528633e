#pragma once

#include <cstdint>

namespace qorven {

// MurmurHash3's 64-bit finaliser: every bit of the result depends on every bit of key.
// Hash tables of open addressing take their slot from the low bits, where keys built
// from coordinates or cell indexes differ least.
inline std::uint64_t MixBits(std::uint64_t key) {
  key ^= key >> 33;
  key *= 0xFF51AFD7ED558CCDULL;
  key ^= key >> 33;
  key *= 0xC4CEB9FE1A85EC53ULL;
  return key ^ (key >> 33);
}

}  // namespace qorven
