/*
 * Reads one text field as a double. The field is trimmed of blanks and tabs and first read as a
 * full-stop number. Only when that fails is it rewritten by the locale, with groups dropped and
 * its decimal separator turned to '.', and read once more.
 */
#include "programs/filedec/locale_number.h"

#include <charconv>
#include <cmath>

namespace qorven {

namespace {

std::string_view trimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Strips the sign itself and needs a digit or '.' next; from_chars must then use up all the text
// and give a finite value, so "12m" and "1E400" give nothing.
std::optional<double> fullStopNumber(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // from_chars would also take "inf", "nan" and a second sign.
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.')) {
    return std::nullopt;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace

std::optional<double> ReadLocaleNumber(std::string_view field, const NumberFormat& format) {
  const std::string_view text = trimBlanks(field);
  if (const std::optional<double> value = fullStopNumber(text)) return value;

  std::string plain;
  plain.reserve(text.size());
  const std::string& group = format.groupSeparator;
  // A group separator equal to the decimal point is ignored, else the decimal point itself would
  // be dropped.
  const bool grouped = !group.empty() && group != std::string(1, format.decimalPoint);
  for (std::size_t i = 0; i < text.size();) {
    if (grouped && text.substr(i, group.size()) == group) {
      i += group.size();
      continue;
    }
    plain += text[i] == format.decimalPoint ? '.' : text[i];
    ++i;
  }
  // Nothing was rewritten, so a second reading would fail just as the first did.
  if (plain == text) return std::nullopt;
  return fullStopNumber(plain);
}

}  // namespace qorven
