#include "surface/support/rounding.h"

#include <cmath>

#include "surface/support/automation_error.h"

namespace qorven {

namespace {

// std::nearbyint under the default rounding mode rounds halves to even.
double roundHalfEven(double value, double lowest, double highest) {
  const double rounded = std::nearbyint(value);
  if (!(rounded >= lowest && rounded <= highest)) Raise(errOverflow);
  return rounded;
}

}  // namespace

std::int32_t RoundToInt32(double value) {
  // Whole values, the common case (point indexes), convert directly.
  if (value >= -2147483648.0 && value <= 2147483647.0) {
    const auto whole = static_cast<std::int32_t>(value);
    if (whole == value) return whole;
  }
  return static_cast<std::int32_t>(roundHalfEven(value, -2147483648.0, 2147483647.0));
}

std::int64_t RoundToInt64(double value) {
  // The highest double below 2^63; 2^63 itself would overflow the conversion.
  return static_cast<std::int64_t>(roundHalfEven(value, -9223372036854775808.0, 9223372036854774784.0));
}

std::int16_t RoundToInt16(double value) {
  return static_cast<std::int16_t>(roundHalfEven(value, -32768.0, 32767.0));
}

}  // namespace qorven
