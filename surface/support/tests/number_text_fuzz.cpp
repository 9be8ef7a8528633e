// Reads arbitrary text as a number in each of the suite's forms. The first byte
// chooses the user's decimal separator (bit 0: "," else ".") and a fixed format (the
// other bits: 0 to 7 decimals); the rest is the text. Each reader must give a number
// or raise Type mismatch (13) or Overflow (6), never crash; a number read is finite
// and reads back the same from its own default text, in either form, and from its
// fixed format the nearest value of that format; a text kept in a Variant converts
// as LocaleNumber reads it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "surface/support/automation_error.h"
#include "surface/support/number_text.h"
#include "surface/support/variant.h"

namespace {

using qorven::AutomationError;

// The number a reader gives, or none when it raises one of a reader's errors.
template <class Read>
std::optional<double> readOrNone(Read&& read) {
  try {
    const double value = read();
    if (!std::isfinite(value)) __builtin_trap();
    return value;
  } catch (const AutomationError& error) {
    if (error.Number() != qorven::errTypeMismatch && error.Number() != qorven::errOverflow) __builtin_trap();
    return std::nullopt;
  }
}

// A number read comes back from the texts the suite writes of it: the default text
// is stable after one round (it keeps 15 digits), in the user's form and in the
// full-stop form, and the fixed format reads within half of its last digit.
void checkWrittenForms(double value, char separator, int decimals) {
  const std::string text = qorven::NumberText(value, separator);
  const double again = qorven::LocaleNumber(text, separator);
  if (qorven::NumberText(again, separator) != text) __builtin_trap();
  if (qorven::FullStopNumber(qorven::FullStopNumberText(value)) != again) __builtin_trap();
  if (qorven::LocaleOrFullStopNumber(qorven::NumberText(value, '.'), separator) != again) __builtin_trap();

  const std::string pattern = decimals == 0 ? "0" : "0." + std::string(static_cast<std::size_t>(decimals), '0');
  const std::string fixed = qorven::FormatNumber(value, pattern, separator);
  const double rounded = qorven::LocaleNumber(fixed, separator);
  const double half = 0.5 * std::pow(10.0, -decimals);
  // The fixed format rounds the 15-digit form, so a value with more digits than a
  // double separates may lie a little beyond half a digit away.
  if (!(std::fabs(rounded - value) <= half + std::fabs(value) * 1e-14)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char separator = (data[0] & 1) != 0 ? ',' : '.';
  const int decimals = (data[0] >> 1) & 7;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

  const auto fullStop = readOrNone([&] { return qorven::FullStopNumber(text); });
  const auto locale = readOrNone([&] { return qorven::LocaleNumber(text, separator); });
  const auto either = readOrNone([&] { return qorven::LocaleOrFullStopNumber(text, separator); });
  for (const auto& value : {fullStop, locale, either}) {
    if (value) checkWrittenForms(*value, separator, decimals);
  }
  // A full-stop number without "," is the number LocaleOrFullStopNumber reads.
  if (fullStop && text.find(',') == std::string::npos && either != fullStop) __builtin_trap();

  const qorven::Variant kept(text);
  if (kept.ToText() != text) __builtin_trap();
  const auto converted = readOrNone([&] { return kept.ToDouble(); });
  if (converted != readOrNone([&] { return qorven::LocaleNumber(text); })) __builtin_trap();
  return 0;
}
