/*
 * Converts an argument to a declared parameter type: Variant passes unchanged, Object is checked
 * against the class, and other types refuse objects, then convert from the value's double or text.
 */
#include "platform/automation/coercion.h"

#include <cfloat>
#include <cmath>

#include "platform/registry/case_fold.h"
#include "surface/support/automation_error.h"
#include "surface/support/rounding.h"

namespace qorven {

namespace {

bool toBoolean(const Variant& value) {
  if (value.Type() == VarType::String) {
    if (EqualsIgnoringCase(value.StringValue(), "True")) return true;
    if (EqualsIgnoringCase(value.StringValue(), "False")) return false;
  }
  return value.ToDouble() != 0;
}

float toSingle(const Variant& value) {
  const double number = value.ToDouble();
  // Infinities and NaN pass unchecked; a finite 1e39 exceeds FLT_MAX and raises Overflow.
  if (std::isfinite(number) && std::fabs(number) > FLT_MAX) Raise(errOverflow);
  return static_cast<float>(number);
}

Variant toObject(const Variant& value, const std::string& className) {
  if (value.IsEmpty()) return Variant(ObjectRef());
  if (!value.IsObject()) Raise(errTypeMismatch);
  const ObjectRef& object = value.ObjectValue();
  // Empty became Nothing above; a Nothing object and an empty className both skip the class check.
  if (object && !className.empty() && !EqualsIgnoringCase(object->ClassName(), className)) Raise(errTypeMismatch);
  return value;
}

}  // namespace

Variant Coerce(const Variant& value, const TypeSpec& type) {
  if (type.type == ParamType::Variant) return value;
  if (type.type == ParamType::Object) return toObject(value, type.className);
  if (value.IsObject()) Raise(errTypeMismatch);
  switch (type.type) {
    case ParamType::Boolean: return Variant(toBoolean(value));
    case ParamType::Integer: return Variant(RoundToInt16(value.ToDouble()));
    case ParamType::Long: return Variant(RoundToInt32(value.ToDouble()));
    case ParamType::Single: return Variant(toSingle(value));
    case ParamType::Double: return Variant(value.ToDouble());
    case ParamType::String: return Variant(value.ToText());
    // Void and any other type with no conversion land here.
    default: Raise(errTypeMismatch);
  }
}

}  // namespace qorven
