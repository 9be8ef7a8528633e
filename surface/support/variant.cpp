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

// The text of a single-precision value: 7 significant digits.
std::string singleText(double value) {
  char buffer[32];
  // Scientific form with 6 digits after the point keeps 7 significant digits: 0.1f, held as
  // 0.10000000149..., prints as 1.000000e-01 and reads back as 0.1.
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
    // A stored 12345 gives 1.2345.
    case VarType::Currency: return static_cast<double>(IntegerValue()) / 10000.0;
    case VarType::Single:
    case VarType::Double:
    case VarType::Date:
    case VarType::Decimal: return FloatValue();
    case VarType::String: return LocaleNumber(StringValue());
    case VarType::Object: Raise(errTypeMismatch);
  }
  // Reached only for a type code outside the named ones, since the switch handles each of them.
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
