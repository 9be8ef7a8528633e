#include "programs/common/leading_number.h"

#include <locale.h>
#include <stdlib.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

#include "surface/support/automation_error.h"

namespace qorven {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The text without the characters that the rule ignores.
std::string withoutBlanks(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (const char c : text) {
    if (c != ' ' && c != '\t' && c != '\n') kept += c;
  }
  return kept;
}

std::size_t skipDigits(const std::string& s, std::size_t i) {
  while (i < s.size() && isDigit(s[i])) ++i;
  return i;
}

}  // namespace

double LeadingNumber(std::string_view text) {
  const std::string s = withoutBlanks(text);
  bool negative = false;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';

  // The number in the form strtod reads: digits, point, digits, then "e" and the
  // exponent, whatever letter the text used.
  std::string number;
  const std::size_t integerEnd = skipDigits(s, i);
  number.append(s, i, integerEnd - i);
  i = integerEnd;
  if (i < s.size() && s[i] == '.') {
    const std::size_t fractionEnd = skipDigits(s, i + 1);
    number.append(s, i, fractionEnd - i);
    i = fractionEnd;
  }
  if (number.find_first_not_of('.') == std::string::npos) return 0;  // no digit at all

  if (i < s.size() && std::strchr("EeDd", s[i]) != nullptr) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent += s[j++];
    const std::size_t exponentEnd = skipDigits(s, j);
    if (exponentEnd > j) number += exponent + s.substr(j, exponentEnd - j);
  }

  // strtod in the C locale: the user's decimal separator plays no part.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  errno = 0;
  const double value = strtod_l(number.c_str(), nullptr, cLocale);
  // ERANGE also flags a magnitude too small to hold, which reads as 0 (or nearly).
  if (errno == ERANGE && std::isinf(value)) Raise(errOverflow);
  return negative ? -value : value;
}

bool HasLeadingNumber(std::string_view text) {
  const std::string s = withoutBlanks(text);
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  if (i < s.size() && s[i] == '.') ++i;
  return i < s.size() && isDigit(s[i]);
}

}  // namespace qorven
