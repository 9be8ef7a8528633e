// Reads arbitrary text by the leading-number rule and as a number typed into a box.
// The first byte chooses the user's decimal separator (bit 0: "," else "."); the
// rest is the text. The rule gives a finite number or raises Overflow (6), never
// crashes; it reads the same with its ignored characters taken out and with a
// character that continues no number put after the text; a text without a leading
// number reads 0; a number read comes back from its default text, and a typed
// number from its text in the user's form.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "programs/common/leading_number.h"
#include "surface/support/automation_error.h"
#include "surface/support/number_text.h"

namespace {

// The number a reader gives, or none when it raises Overflow.
template <class Read>
std::optional<double> readOrOverflow(Read&& read) {
  try {
    const double value = read();
    if (!std::isfinite(value)) __builtin_trap();
    return value;
  } catch (const qorven::AutomationError& error) {
    if (error.Number() != qorven::errOverflow) __builtin_trap();
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char separator = (data[0] & 1) != 0 ? ',' : '.';
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

  const auto value = readOrOverflow([&] { return qorven::LeadingNumber(text); });
  std::string compact = text;
  compact.erase(std::remove_if(compact.begin(), compact.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n'; }),
                compact.end());
  if (readOrOverflow([&] { return qorven::LeadingNumber(compact); }) != value) __builtin_trap();
  if (readOrOverflow([&] { return qorven::LeadingNumber(text + "#"); }) != value) __builtin_trap();
  if (!qorven::HasLeadingNumber(text) && value != 0.0) __builtin_trap();
  if (value) {
    const double again = qorven::LeadingNumber(qorven::NumberText(*value, '.'));
    if (qorven::LeadingNumber(qorven::FullStopNumberText(*value)) != again) __builtin_trap();
    if (qorven::TypedNumber(qorven::NumberText(*value, separator), separator) != again) __builtin_trap();
  }

  const auto typed = readOrOverflow([&] { return qorven::TypedNumber(text, separator); });
  if (separator == '.' && typed != value) __builtin_trap();
  if (typed && qorven::TypedNumber(qorven::NumberText(*typed, separator), separator) !=
                   qorven::LeadingNumber(qorven::NumberText(*typed, '.'))) {
    __builtin_trap();
  }
  return 0;
}
