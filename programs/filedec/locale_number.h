#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qorven {

// How the user's locale writes numbers: its decimal separator and its digit
// grouping separator (empty when it groups no digits).
struct NumberFormat {
  char decimalPoint = '.';
  std::string groupSeparator;
};

// Reads a whole field as a number. Blanks and tabs before and after it are
// accepted. A field that reads as a plain number with "." as decimal point (an
// optional sign, digits, an optional "." and digits, an optional exponent) is
// taken that way whatever the locale, so that the suite's full-stop files read back
// as they were written in every locale; any other field is read by the locale: its
// grouping separators are dropped and its decimal separator stands for ".".
// Returns nothing for an empty field, one that is no number as a whole, and one
// beyond the range of a 64-bit float.
std::optional<double> ReadLocaleNumber(std::string_view field, const NumberFormat& format);

}  // namespace qorven
