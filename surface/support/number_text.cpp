/*
 * Converts doubles to and from text: up to 15 significant digits in plain or E form, rounding to a
 * pattern of zeros, and parsing with a full stop or the user's decimal separator. Every formatter
 * starts from toDecimal15, which reduces a magnitude to 15 digits and a power of ten, so no digit
 * past the fifteenth ever shows. Parsing ends in FullStopNumber: LocaleNumber first rewrites
 * locale text into full-stop form, and LocaleOrFullStopNumber chooses the separator LocaleNumber
 * uses. Bad input raises through Raise with errTypeMismatch, errOverflow or
 * errInvalidProcedureCall.
 */
#include "surface/support/number_text.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "surface/support/automation_error.h"

namespace qorven {

namespace {

constexpr int significantDigits = 15;

// A finite, non-negative value as 15 decimal digits d0 d1 ... d14 and the power of
// ten of d0.
struct Decimal15 {
  std::string digits;
  int exponent = 0;
};

// Precision 14 in scientific form gives one digit, a point and 14 more: 1234.5 becomes
// "1.23450000000000e+03", so digits "123450000000000" and exponent 3. The magnitude must be finite
// and non-negative, since no sign or "inf" is handled here.
Decimal15 toDecimal15(double magnitude) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, significantDigits - 1);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t e = text.find('e');
  Decimal15 decimal;
  decimal.digits.reserve(significantDigits);
  for (std::size_t i = 0; i < e; ++i) {
    if (text[i] != '.') decimal.digits += text[i];
  }
  // from_chars for an int accepts a minus but not a plus, so the plus is stepped over.
  const std::string_view exponent = text.substr(text[e + 1] == '+' ? e + 2 : e + 1);
  std::from_chars(exponent.data(), exponent.data() + exponent.size(), decimal.exponent);
  return decimal;
}

std::string nonFiniteText(double value) {
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-Inf" : "Inf";
}

std::string numberText(double value, char separator, bool leadingZero) {
  if (!std::isfinite(value)) return nonFiniteText(value);
  if (value == 0) return "0";
  Decimal15 decimal = toDecimal15(std::fabs(value));
  std::string& d = decimal.digits;
  const int e = decimal.exponent;
  while (d.size() > 1 && d.back() == '0') d.pop_back();
  const int k = static_cast<int>(d.size());

  std::string text = value < 0 ? "-" : "";
  // E form when the integer part would need 16 or more digits, or when the fraction's leading
  // zeros plus the digits exceed 15: 0.0123456789012345 has e -2 and k 15, 1 + 15 > 15, giving
  // "1.23456789012345E-02", while 0.000123 (e -4, k 3) stays "0.000123".
  const bool exponentForm = e >= significantDigits || (e < 0 && -e - 1 + k > significantDigits);
  if (exponentForm) {
    text += d[0];
    if (k > 1) {
      text += separator;
      text.append(d, 1);
    }
    text += e < 0 ? "E-" : "E+";
    const int magnitude = std::abs(e);
    // The exponent keeps at least two digits, as in "E-02" above.
    if (magnitude < 10) text += '0';
    text += std::to_string(magnitude);
  } else if (e >= 0) {
    // Digits beyond the units place follow the separator, so 1234.5 (e 3, k 5) gives "1234.5";
    // otherwise zeros fill up to the units place, 1200 giving "12" and two zeros.
    if (k > e + 1) {
      text.append(d, 0, static_cast<std::size_t>(e + 1));
      text += separator;
      text.append(d, static_cast<std::size_t>(e + 1));
    } else {
      text += d;
      text.append(static_cast<std::size_t>(e + 1 - k), '0');
    }
  } else {
    // FullStopNumberText passes false here, so 0.5 comes out as ".5".
    if (leadingZero) text += '0';
    text += separator;
    text.append(static_cast<std::size_t>(-e - 1), '0');
    text += d;
  }
  return text;
}

}  // namespace

char LocaleDecimalSeparator() {
  // Read once from the environment's LC_NUMERIC and kept for the run; a radix of more than one
  // byte, or none, falls back to '.'.
  static const char separator = [] {
    locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (user == static_cast<locale_t>(nullptr)) return '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, user);
    const char result = (radix != nullptr && radix[0] != '\0' && radix[1] == '\0') ? radix[0] : '.';
    freelocale(user);
    return result;
  }();
  return separator;
}

std::string NumberText(double value, char decimalSeparator) { return numberText(value, decimalSeparator, true); }

std::string FullStopNumberText(double value) { return numberText(value, '.', false); }

// The pattern holds zeros only, with at most one point: "00.000" asks for at least two integer
// digits and exactly three decimals.
std::string FormatNumber(double value, std::string_view pattern, char decimalSeparator) {
  const std::size_t point = pattern.find('.');
  const std::string_view integerPattern = pattern.substr(0, point);
  const std::string_view fractionPattern = point == std::string_view::npos ? std::string_view() : pattern.substr(point + 1);
  const auto allZeros = [](std::string_view part) { return part.find_first_not_of('0') == std::string_view::npos; };
  if (!allZeros(integerPattern) || !allZeros(fractionPattern)) Raise(errInvalidProcedureCall);
  if (!std::isfinite(value)) return nonFiniteText(value);
  const std::size_t minIntegerDigits = integerPattern.size();
  const std::size_t decimals = fractionPattern.size();

  // The plain decimal form of the 15-digit value, as integer and fraction digits.
  std::string integerDigits = "0";
  std::string fractionDigits;
  if (value != 0) {
    const Decimal15 decimal = toDecimal15(std::fabs(value));
    const int e = decimal.exponent;
    if (e >= 0) {
      const std::size_t integerLength = static_cast<std::size_t>(e) + 1;
      integerDigits = decimal.digits.substr(0, integerLength);
      // For e of 15 or more the 15 digits fall short of the integer part and zeros fill it.
      integerDigits.append(integerLength - integerDigits.size(), '0');
      if (integerLength < decimal.digits.size()) fractionDigits = decimal.digits.substr(integerLength);
    } else {
      fractionDigits.assign(static_cast<std::size_t>(-e - 1), '0');
      fractionDigits += decimal.digits;
    }
  }

  // Half away from zero: the digits are the magnitude's.
  if (fractionDigits.size() > decimals) {
    // Rounding looks at the decimal digits, not the binary value: 9.96 with one decimal sees '6',
    // carries through "99" to "100" and yields "10.0".
    const bool roundUp = fractionDigits[decimals] >= '5';
    fractionDigits.resize(decimals);
    if (roundUp) {
      std::string all = integerDigits + fractionDigits;
      int i = static_cast<int>(all.size()) - 1;
      while (i >= 0 && all[static_cast<std::size_t>(i)] == '9') all[static_cast<std::size_t>(i--)] = '0';
      if (i >= 0) {
        ++all[static_cast<std::size_t>(i)];
      } else {
        all.insert(all.begin(), '1');
      }
      // With no decimals the whole carried string is the integer part.
      integerDigits = all.substr(0, all.size() - decimals);
      fractionDigits = all.substr(all.size() - decimals);
    }
  }
  fractionDigits.append(decimals - fractionDigits.size(), '0');

  const std::size_t firstNonZero = integerDigits.find_first_not_of('0');
  // An empty integer pattern keeps no leading zero: ".00" formats 0.25 as ".25".
  integerDigits = firstNonZero == std::string::npos ? std::string() : integerDigits.substr(firstNonZero);
  if (integerDigits.size() < minIntegerDigits) integerDigits.insert(0, minIntegerDigits - integerDigits.size(), '0');

  // A result that rounds to all zeros loses its minus, so -0.004 with "0.00" gives "0.00".
  const bool isZero = integerDigits.find_first_not_of('0') == std::string::npos &&
                      fractionDigits.find_first_not_of('0') == std::string::npos;
  std::string text = (value < 0 && !isZero) ? "-" : "";
  text += integerDigits;
  if (decimals > 0) {
    text += decimalSeparator;
    text += fractionDigits;
  }
  return text;
}

// Only an optional sign followed by a digit or a point can start a number, and from_chars must
// consume the whole text, exponent included, else errTypeMismatch.
double FullStopNumber(std::string_view text) {
  std::string_view number = text;
  const bool negative = !number.empty() && number.front() == '-';
  if (!number.empty() && (number.front() == '+' || number.front() == '-')) number.remove_prefix(1);
  // from_chars would also take "inf", "nan" and a sign of its own.
  if (number.empty() || !((number.front() >= '0' && number.front() <= '9') || number.front() == '.')) {
    Raise(errTypeMismatch);
  }
  double value = 0;
  const char* const last = number.data() + number.size();
  const auto [end, error] = std::from_chars(number.data(), last, value);
  if (end != last || (error != std::errc() && error != std::errc::result_out_of_range)) Raise(errTypeMismatch);
  if (error == std::errc::result_out_of_range) {
    // from_chars does not tell a magnitude too large from one too small to hold;
    // strtod given the C locale does.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const std::string digits(number);
    errno = 0;
    value = strtod_l(digits.c_str(), nullptr, cLocale);
    // Underflow keeps strtod's tiny or zero result; only an overflow to infinity goes on.
    if (errno == ERANGE && std::isinf(value)) {
      // The default text of the largest doubles, 1.79769313486232E+308, lies just
      // beyond them: it reads as the largest double, so that every number the suite
      // writes reads back.
      if (strtold_l(digits.c_str(), nullptr, cLocale) > 1.79769313486232e308L) Raise(errOverflow);
      value = DBL_MAX;
    }
  }
  return negative ? -value : value;
}

double LocaleNumber(std::string_view text, char decimalSeparator) {
  // The group separator is whichever of '.' and ',' is not the decimal one, and it is dropped
  // anywhere after the first digit: with ',' as decimal, "1.234,5" and "1.2.3,5" become "1234.5"
  // and "123.5".
  const char groupSeparator = decimalSeparator == '.' ? ',' : '.';
  const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);

  std::string plain;  // the number as FullStopNumber reads it
  std::size_t i = 0;
  const auto isDigit = [&](std::size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain += text[i++];
  bool digits = false;
  for (; i < text.size() && (isDigit(i) || (text[i] == groupSeparator && digits)); ++i) {
    if (text[i] != groupSeparator) plain += text[i];
    digits = true;
  }
  if (i < text.size() && text[i] == decimalSeparator) {
    plain += '.';
    for (++i; isDigit(i); ++i) {
      plain += text[i];
      digits = true;
    }
  }
  // An exponent letter E or D, in either case, needs digits before it and at least one digit after
  // its optional sign.
  if (digits && i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    plain += 'e';
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain += text[i++];
    if (!isDigit(i)) Raise(errTypeMismatch);
    for (; isDigit(i); ++i) plain += text[i];
  }
  // A lone ".", a bare sign or any trailing text raises errTypeMismatch.
  if (!digits || i != text.size()) Raise(errTypeMismatch);
  return FullStopNumber(plain);
}

double LocaleOrFullStopNumber(std::string_view text, char decimalSeparator) {
  // Text with no comma and at most one full stop is read with '.', so "1.5" is 1.5 even where ','
  // is the locale separator, while "1.234,5" there is read with ','.
  const bool fullStopForm = text.find(',') == std::string_view::npos &&
                            std::count(text.begin(), text.end(), '.') <= 1;
  return LocaleNumber(text, fullStopForm ? '.' : decimalSeparator);
}

}  // namespace qorven
