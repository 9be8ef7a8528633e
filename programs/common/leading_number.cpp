#include "programs/common/leading_number.h"

#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "surface/support/automation_error.h"
#include "surface/support/number_text.h"

namespace qorven {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isIgnored(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Walks the text from its start, passing over the characters that the rule ignores.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) { skipIgnored(); }

  // The current character, or NUL at the end of the text.
  char peek() const { return i_ < text_.size() ? text_[i_] : '\0'; }
  void advance() {
    ++i_;
    skipIgnored();
  }
  // Appends the digits from here on to number.
  void takeDigits(std::string& number) {
    for (; isDigit(peek()); advance()) number += peek();
  }

 private:
  void skipIgnored() {
    while (i_ < text_.size() && isIgnored(text_[i_])) ++i_;
  }

  std::string_view text_;
  std::size_t i_ = 0;
};

}  // namespace

double LeadingNumber(std::string_view text) {
  // Most fields are a plain number, "[-]digits[.digits]" and nothing else, which
  // from_chars reads as the rule does; any other field takes the rule's way.
  const std::size_t first = !text.empty() && text.front() == '-' ? 1 : 0;
  if (first < text.size() && (isDigit(text[first]) || text[first] == '.')) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error == std::errc() && end == text.data() + text.size()) return value;
  }

  Cursor at(text);
  bool negative = false;
  if (at.peek() == '+' || at.peek() == '-') {
    negative = at.peek() == '-';
    at.advance();
  }

  // The number in the form from_chars reads: digits, point, digits, then "e" and the
  // exponent, whatever letter the text used. Survey values fit the string's own buffer.
  std::string number;
  bool hasDigit = isDigit(at.peek());
  at.takeDigits(number);
  if (at.peek() == '.') {
    number += '.';
    at.advance();
    hasDigit = hasDigit || isDigit(at.peek());
    at.takeDigits(number);
  }
  if (!hasDigit) return 0;

  const char letter = at.peek();
  if (letter == 'E' || letter == 'e' || letter == 'D' || letter == 'd') {
    at.advance();
    std::string exponent = "e";
    if (at.peek() == '+' || at.peek() == '-') {
      exponent += at.peek();
      at.advance();
    }
    const std::size_t before = exponent.size();
    at.takeDigits(exponent);
    if (exponent.size() > before) number += exponent;
  }

  const double value = FullStopNumber(number);
  return negative ? -value : value;
}

double LeadingNumberOrInfinity(std::string_view text) {
  try {
    return LeadingNumber(text);
  } catch (const AutomationError& error) {
    if (error.Number() != errOverflow) throw;
    return Cursor(text).peek() == '-' ? -HUGE_VAL : HUGE_VAL;
  }
}

bool HasLeadingNumber(std::string_view text) {
  Cursor at(text);
  if (at.peek() == '+' || at.peek() == '-') at.advance();
  if (at.peek() == '.') at.advance();
  return isDigit(at.peek());
}

std::string TypedNumberText(std::string text, char decimalSeparator) {
  if (decimalSeparator != '.' && text.find('.') == std::string::npos) {
    const std::size_t separator = text.find(decimalSeparator);
    if (separator != std::string::npos) text[separator] = '.';
  }
  return text;
}

double TypedNumber(std::string text, char decimalSeparator) {
  return LeadingNumber(TypedNumberText(std::move(text), decimalSeparator));
}

}  // namespace qorven
