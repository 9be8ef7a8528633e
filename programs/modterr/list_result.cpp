/*
 * Turns groups of already formatted values into the list shapes of list_result.h, and formats the
 * numbers that go into those lists.
 */
#include "programs/modterr/list_result.h"

#include "surface/support/number_text.h"

namespace qorven {

std::string ListResult(const ListShape& shape, const std::vector<std::vector<std::string>>& groups) {
  // Without groups, kSection gives "( )", its open and close texts, while kHull gives the empty
  // text.
  if (groups.empty() && shape.emptyWhenNoGroups) return {};
  std::string text(shape.open);
  for (const auto& group : groups) {
    text += shape.groupOpen;
    for (std::size_t i = 0; i < group.size(); ++i) {
      if (i > 0) text += ' ';
      text += group[i];
    }
    text += shape.groupClose;
  }
  text += shape.close;
  return text;
}

std::string DefaultNumber(double value, char decimalSeparator) { return NumberText(value, decimalSeparator); }

std::string FixedNumber(double value, char decimalSeparator) {
  return FormatNumber(value, "0.00000000", decimalSeparator);
}

std::string PrintForm(double value, char decimalSeparator) {
  std::string digits = NumberText(value, decimalSeparator);
  const bool negative = digits.front() == '-';
  const std::size_t first = negative ? 1 : 0;
  // Drops the one 0 that stands right before the separator: -0.5 gives "-.5 " and 0.25 gives " .25
  // ", while a lone "0" is too short to change and stays " 0 ".
  if (digits.size() > first + 1 && digits[first] == '0' && digits[first + 1] == decimalSeparator) {
    digits.erase(first, 1);
  }
  return (negative ? "" : " ") + digits + " ";
}

}  // namespace qorven
