#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>

namespace qorven {

// Type codes of tagged values: the automation VARIANT type numbers, which the
// binary files store as they stand.
enum class VarType : std::int16_t {
  Empty = 0,
  Null = 1,
  Integer = 2,  // 16-bit
  Long = 3,     // 32-bit
  Single = 4,
  Double = 5,
  Currency = 6,  // 64-bit integer scaled by 10 000
  Date = 7,
  String = 8,
  Object = 9,
  Error = 10,
  Boolean = 11,
  Decimal = 14,
  Byte = 17,
};

// Base of every library object that a tagged value, a collection or an
// automation client can hold by reference.
class AutomationObject {
 public:
  virtual ~AutomationObject() = default;
  // The class name that automation clients see ("PointList", "TriangleMesh", ...).
  virtual const char* ClassName() const = 0;
};

// A reference to a library object; an empty pointer is "no object".
using ObjectRef = std::shared_ptr<AutomationObject>;

// A tagged value. Strings are UTF-8. Objects are shared, never copied.
class Variant {
 public:
  Variant() = default;  // Empty
  Variant(std::int16_t value) : type_(VarType::Integer), value_(std::int64_t{value}) {}
  Variant(std::int32_t value) : type_(VarType::Long), value_(std::int64_t{value}) {}
  Variant(float value) : type_(VarType::Single), value_(double{value}) {}
  Variant(double value) : type_(VarType::Double), value_(value) {}
  Variant(bool value) : type_(VarType::Boolean), value_(std::int64_t{value ? -1 : 0}) {}
  Variant(std::string value) : type_(VarType::String), value_(std::move(value)) {}
  Variant(const char* value) : Variant(std::string(value)) {}
  Variant(ObjectRef object) : type_(VarType::Object), value_(std::move(object)) {}
  template <class T, class = std::enable_if_t<std::is_base_of_v<AutomationObject, T>>>
  Variant(std::shared_ptr<T> object) : Variant(ObjectRef(std::move(object))) {}

  static Variant Null();
  static Variant Currency(std::int64_t scaledBy10000);
  static Variant Date(double serial);
  static Variant Error(std::int32_t code);
  static Variant Byte(std::uint8_t value);
  static Variant Decimal(double value);

  VarType Type() const { return type_; }
  bool IsEmpty() const { return type_ == VarType::Empty; }
  bool IsNull() const { return type_ == VarType::Null; }
  bool IsObject() const { return type_ == VarType::Object; }

  // The stored value of an Integer, Long, Currency (scaled), Error, Boolean (-1 or 0) or Byte.
  std::int64_t IntegerValue() const { return std::get<std::int64_t>(value_); }
  // The stored value of a Single, Double, Date or Decimal.
  double FloatValue() const { return std::get<double>(value_); }
  const std::string& StringValue() const { return std::get<std::string>(value_); }
  const ObjectRef& ObjectValue() const { return std::get<ObjectRef>(value_); }

  // Conversions as automation performs them. Empty converts to 0 or "", Boolean
  // True to -1, a string by the user's locale; Null raises Invalid use of Null (94),
  // an object or an unconvertible string Type mismatch (13).
  double ToDouble() const;
  std::string ToText() const;

  friend bool operator==(const Variant& a, const Variant& b) { return a.type_ == b.type_ && a.value_ == b.value_; }

 private:
  Variant(VarType type, std::variant<std::monostate, std::int64_t, double, std::string, ObjectRef> value)
      : type_(type), value_(std::move(value)) {}

  VarType type_ = VarType::Empty;
  std::variant<std::monostate, std::int64_t, double, std::string, ObjectRef> value_;
};

}  // namespace qorven
