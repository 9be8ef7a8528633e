#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/automation/member_table.h"
#include "surface/support/automation_error.h"

namespace qorven {

// Declared types, for the tables.
inline const TypeSpec tVoid{ParamType::Void, {}};
inline const TypeSpec tBoolean{ParamType::Boolean, {}};
inline const TypeSpec tInteger{ParamType::Integer, {}};
inline const TypeSpec tLong{ParamType::Long, {}};
inline const TypeSpec tSingle{ParamType::Single, {}};
inline const TypeSpec tDouble{ParamType::Double, {}};
inline const TypeSpec tString{ParamType::String, {}};
inline const TypeSpec tVariant{ParamType::Variant, {}};
// An object of the class `className` ("" for any).
inline TypeSpec ObjectOf(std::string className) { return {ParamType::Object, std::move(className)}; }

inline ParamInfo ByVal(std::string name, TypeSpec type) { return {std::move(name), std::move(type), false, false, {}}; }
inline ParamInfo ByRef(std::string name, TypeSpec type) { return {std::move(name), std::move(type), true, false, {}}; }
// Makes a parameter optional; an omitted argument holds `defaultValue`.
inline ParamInfo Optional(ParamInfo param, Variant defaultValue = {}) {
  param.optional = true;
  param.defaultValue = std::move(defaultValue);
  return param;
}

// Builds the dispatch table of class T, member by member:
//
//   ClassInfo info = ClassBuilder<PointList>("PointList")
//       .Field("count", &PointList::count)
//       .Method("FindPoint", {ByRef("X", tDouble), ByRef("Y", tDouble),
//                             Optional(ByRef("Tolerance", tDouble), 0.001)}, tLong,
//               [](PointList& p, CallArgs& a) { return Variant(p.FindPoint(a.Double(0), ...)); })
//       .Build();
//
// Member bodies read their arguments from the CallArgs by position, already coerced
// to the declared types, and write by-reference outputs into the same slots.
template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(std::string name) { info_.name = std::move(name); }

  // A method with a result of type `result`.
  ClassBuilder& Method(std::string name, std::vector<ParamInfo> params, TypeSpec result,
                       std::function<Variant(T&, CallArgs&)> body, std::int32_t dispId = 0) {
    MemberInfo member{std::move(name), MemberKind::Method, std::move(params), std::move(result), dispId, {}, {}};
    member.invoke = [body = std::move(body)](AutomationObject& object, CallArgs& args) {
      return body(self(object), args);
    };
    info_.members.push_back(std::move(member));
    return *this;
  }

  // A method without a result.
  ClassBuilder& Sub(std::string name, std::vector<ParamInfo> params, std::function<void(T&, CallArgs&)> body,
                    std::int32_t dispId = 0) {
    return Method(std::move(name), std::move(params), tVoid,
                  [body = std::move(body)](T& object, CallArgs& args) {
                    body(object, args);
                    return Variant();
                  },
                  dispId);
  }

  // A property with index parameters; read-only without `put`.
  ClassBuilder& IndexedProperty(std::string name, std::vector<ParamInfo> params, TypeSpec type,
                                std::function<Variant(T&, CallArgs&)> get,
                                std::function<void(T&, CallArgs&, const Variant&)> put = {},
                                std::int32_t dispId = 0) {
    MemberInfo member{std::move(name), MemberKind::Property, std::move(params), std::move(type), dispId, {}, {}};
    member.invoke = [get = std::move(get)](AutomationObject& object, CallArgs& args) {
      return get(self(object), args);
    };
    if (put) {
      member.put = [put = std::move(put)](AutomationObject& object, CallArgs& args, const Variant& value) {
        put(self(object), args, value);
      };
    }
    info_.members.push_back(std::move(member));
    return *this;
  }

  // A property without parameters; read-only without `put`.
  ClassBuilder& Property(std::string name, TypeSpec type, std::function<Variant(T&)> get,
                         std::function<void(T&, const Variant&)> put = {}, std::int32_t dispId = 0) {
    std::function<void(T&, CallArgs&, const Variant&)> indexedPut;
    if (put) indexedPut = [put = std::move(put)](T& object, CallArgs&, const Variant& value) { put(object, value); };
    return IndexedProperty(
        std::move(name), {}, std::move(type), [get = std::move(get)](T& object, CallArgs&) { return get(object); },
        std::move(indexedPut), dispId);
  }

  // A public data member as a read-write property: double, 32-bit integer (or an
  // enumeration), Boolean, text or tagged value.
  template <class F>
  ClassBuilder& Field(std::string name, F T::*field, std::int32_t dispId = 0) {
    return Property(
        std::move(name), fieldType<F>(), [field](T& object) { return Variant(toStored(object.*field)); },
        [field](T& object, const Variant& value) { object.*field = fromCoerced<F>(value); }, dispId);
  }

  ClassBuilder& Event(std::string name, std::vector<ParamInfo> params, std::int32_t dispId = 0) {
    info_.events.push_back({std::move(name), std::move(params), dispId});
    return *this;
  }

  // How a listener is attached to an object's events.
  ClassBuilder& Advise(std::function<void(T&, EventSink)> attach) {
    info_.advise = [attach = std::move(attach)](AutomationObject& object, EventSink sink) {
      attach(self(object), std::move(sink));
    };
    return *this;
  }

  ClassInfo Build() const { return info_; }

 private:
  static T& self(AutomationObject& object) {
    auto* typed = dynamic_cast<T*>(&object);
    if (typed == nullptr) Raise(errTypeMismatch);
    return *typed;
  }

  template <class F>
  static TypeSpec fieldType() {
    if constexpr (std::is_same_v<F, double>) return tDouble;
    else if constexpr (std::is_same_v<F, bool>) return tBoolean;
    else if constexpr (std::is_same_v<F, std::string>) return tString;
    else if constexpr (std::is_same_v<F, Variant>) return tVariant;
    else {
      static_assert(std::is_same_v<F, std::int32_t> || std::is_enum_v<F>, "unsupported field type");
      return tLong;
    }
  }

  template <class F>
  static auto toStored(const F& value) {
    if constexpr (std::is_enum_v<F>) return static_cast<std::int32_t>(value);
    else return value;
  }

  template <class F>
  static F fromCoerced(const Variant& value) {
    if constexpr (std::is_same_v<F, double>) return value.FloatValue();
    else if constexpr (std::is_same_v<F, bool>) return value.IntegerValue() != 0;
    else if constexpr (std::is_same_v<F, std::string>) return value.StringValue();
    else if constexpr (std::is_same_v<F, Variant>) return value;
    else return static_cast<F>(value.IntegerValue());
  }

  ClassInfo info_;
};

}  // namespace qorven
