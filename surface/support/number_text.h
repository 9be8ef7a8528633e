#pragma once

#include <string>
#include <string_view>

namespace qorven {

// The decimal separator of the user's locale (LC_ALL, LC_NUMERIC, LANG), read once.
char LocaleDecimalSeparator();

// The default number-to-text conversion: the value rounded to 15 significant
// digits, trailing zeros and a bare separator dropped, a 0 before the separator
// below 1, "-" only before a negative value (never "-0"), no digit grouping, and an
// exponent form (1E+30, 3.33333333333333E-03) only when the plain form would need
// more than 15 digits.
std::string NumberText(double value, char decimalSeparator);
inline std::string NumberText(double value) { return NumberText(value, LocaleDecimalSeparator()); }

// The same with "." whatever the locale and no 0 before the point (.5, -.25).
std::string FullStopNumberText(double value);

// A fixed format such as "0.000", "0.00", "000" or ".00": the number of 0s before the
// point is the least number of integer digits, the number after it the decimals.
// The value's 15-significant-digit form is rounded half away from zero (2.675 with
// "0.00" gives 2.68); a result of zero has no minus sign; no digit grouping.
// Raises Invalid procedure call (5) for any other pattern.
std::string FormatNumber(double value, std::string_view pattern, char decimalSeparator);
inline std::string FormatNumber(double value, std::string_view pattern) {
  return FormatNumber(value, pattern, LocaleDecimalSeparator());
}

// The value of "[+|-]digits[.digits][e[+|-]digits]" (digits on at least one side of
// the point) with "." as the decimal point whatever the process's locale, rounded
// to the nearest 64-bit float; a magnitude too small to hold reads as 0 or the
// nearest subnormal, and one up to 1.79769313486232E+308 (the default text of the
// largest double) as the largest double. Raises Overflow (6) beyond that and Type
// mismatch (13) for any other text.
double FullStopNumber(std::string_view text);

// Reads a number written in the user's form: blanks around it, an optional sign,
// digits with the group separator ("," when the decimal separator is ".", "."
// otherwise) allowed among the integer digits, the decimal separator, and an
// optional exponent (E or D, either case). Raises Type mismatch (13) for any other
// text, the empty text included, and Overflow (6) beyond the range of a 64-bit float.
double LocaleNumber(std::string_view text, char decimalSeparator);
inline double LocaleNumber(std::string_view text) { return LocaleNumber(text, LocaleDecimalSeparator()); }

// Reads a number that may be written in the user's form or in the full-stop form
// of the files the suite writes: a text without a comma and with at most one "."
// reads with "." as the decimal point (there the "." can be nothing else, 1.234 is
// 1.234), any other text in the user's form (LocaleNumber). Raises as LocaleNumber.
double LocaleOrFullStopNumber(std::string_view text, char decimalSeparator);

}  // namespace qorven
