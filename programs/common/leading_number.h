#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "surface/support/number_text.h"

namespace qorven {

// Reads a number from text where no locale applies (point and polyline block files,
// numeric fields of windows, outline texts). Blanks, tabs and line feeds anywhere in
// the text are ignored; the rest is read from its start as an optional sign, digits
// with at most one "." as decimal point and an optional exponent (E or D in either
// case, an optional sign, digits), up to the first character that does not fit.
// Text without a leading number reads as 0 ("abc" 0, "12.5m" 12.5, "1,5" 1).
// Raises Overflow (6) for a value beyond the range of a 64-bit float.
double LeadingNumber(std::string_view text);

// LeadingNumber, except that a value beyond the range of a 64-bit float reads as the
// infinity of its sign ("1e400" +Inf, "-1e400" -Inf) instead of raising: for the
// survey readers, whose callers then refuse the point by name, as they refuse every
// coordinate that is not a survey coordinate. A value too small to hold reads as 0.
double LeadingNumberOrInfinity(std::string_view text);

// Whether the text, read as LeadingNumber reads it, starts with a number: an
// optional sign and "." followed by a digit. "abc", "", "-" and "." do not.
bool HasLeadingNumber(std::string_view text);

// The text of a number typed into a window's box, in the form LeadingNumber reads:
// a text without "." may use the user's decimalSeparator instead, whose first
// occurrence becomes the decimal point ("12,5" reads 12.5 where "," is that
// separator; "1.5,2" stays 1.5, and "12,5" stays 12 where "." is).
std::string TypedNumberText(std::string text, char decimalSeparator);

// LeadingNumber of TypedNumberText: the number a user typed into a box.
double TypedNumber(std::string text, char decimalSeparator);

// The same with the user's own decimal separator (LocaleDecimalSeparator).
inline std::string TypedNumberText(std::string text) {
  return TypedNumberText(std::move(text), LocaleDecimalSeparator());
}
inline double TypedNumber(std::string text) { return TypedNumber(std::move(text), LocaleDecimalSeparator()); }

}  // namespace qorven
