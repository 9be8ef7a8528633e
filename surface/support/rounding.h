#pragma once

#include <cstdint>

namespace qorven {

// Rounds to the nearest whole number, halves to even (2.5 -> 2, 3.5 -> 4, -0.5 -> 0).
// Raises Overflow (6) when the result lies outside the 32-bit signed range or the
// value is not a number. Every conversion of a 64-bit float to an integer goes here.
std::int32_t RoundToInt32(double value);

// The same for 64-bit signed results.
std::int64_t RoundToInt64(double value);

// The same for 16-bit signed results.
std::int16_t RoundToInt16(double value);

}  // namespace qorven
