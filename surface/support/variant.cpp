#include "surface/support/variant.h"

#include <charconv>
#include <cmath>

#include "surface/support/automation_error.h"
#include "surface/support/number_text.h"

namespace qorven {

Variant Variant::Null() { return Variant(VarType::Null, std::monostate{}); }
Variant Variant::Currency(std::int64_t scaledBy10000) { return Variant(VarType::Currency, scaledBy10000); }
Variant Variant::Date(double serial) { return Variant(VarType::Date, serial); }
Variant Variant::Error(std::int32_t code) { return Variant(VarType::Error, std::int64_t{code}); }
Variant Variant::Byte(std::uint8_t value) { return Variant(VarType::Byte, std::int64_t{value}); }
Variant Variant::Decimal(double value) { return Variant(VarType::Decimal, value); }

namespace {

// A number written with the user's decimal separator, blanks around it allowed.
double parseLocaleNumber(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  const std::size_t last = text.find_last_not_of(" \t");
  if (first == std::string::npos) Raise(errTypeMismatch);
  std::string number = text.substr(first, last - first + 1);
  const char separator = LocaleDecimalSeparator();
  for (char& c : number) {
    if (c == separator) {
      c = '.';
    } else if (c == '.') {
      Raise(errTypeMismatch);
    }
  }
  if (number[0] == '+') number.erase(0, 1);
  double value = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec != std::errc() || result.ptr != number.data() + number.size()) Raise(errTypeMismatch);
  return value;
}

// The text of a single-precision value: 7 significant digits.
std::string singleText(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 6);
  double rounded = 0;
  std::from_chars(buffer, result.ptr, rounded);
  return NumberText(rounded);
}

}  // namespace

double Variant::ToDouble() const {
  switch (type_) {
    case VarType::Empty: return 0;
    case VarType::Null: Raise(errInvalidUseOfNull);
    case VarType::Integer:
    case VarType::Long:
    case VarType::Error:
    case VarType::Boolean:
    case VarType::Byte: return static_cast<double>(IntegerValue());
    case VarType::Currency: return static_cast<double>(IntegerValue()) / 10000.0;
    case VarType::Single:
    case VarType::Double:
    case VarType::Date:
    case VarType::Decimal: return FloatValue();
    case VarType::String: return parseLocaleNumber(StringValue());
    case VarType::Object: Raise(errTypeMismatch);
  }
  Raise(errTypeMismatch);
}

std::string Variant::ToText() const {
  switch (type_) {
    case VarType::Empty: return "";
    case VarType::Null: Raise(errInvalidUseOfNull);
    case VarType::Boolean: return IntegerValue() != 0 ? "True" : "False";
    case VarType::Error: return "Error " + std::to_string(IntegerValue());
    case VarType::Single: return singleText(FloatValue());
    case VarType::String: return StringValue();
    case VarType::Object: Raise(errTypeMismatch);
    default: return NumberText(ToDouble());
  }
}

}  // namespace qorven
