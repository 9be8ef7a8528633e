#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "surface/support/variant.h"

namespace qorven {

// The declared type of a parameter, a property or a result. Arguments are coerced
// to it before a member runs (see coercion.h).
enum class ParamType { Void, Boolean, Integer, Long, Single, Double, String, Variant, Object };

// A declared type; for Object, the class an argument must be ("" takes any object).
struct TypeSpec {
  ParamType type = ParamType::Void;
  std::string className;
};

// The spelling of a declared type in descriptions: "Boolean", "Long", "Object",
// "TriangleMesh" (an object of that class), "" for Void.
std::string TypeName(const TypeSpec& type);

struct ParamInfo {
  std::string name;
  TypeSpec type;
  bool byRef = false;
  bool optional = false;
  // What an omitted optional argument holds; Empty when it has no default.
  Variant defaultValue;
};

// The arguments of one call, coerced to their declared types and held in typed
// slots, so that a member passes them on to the library by reference; the
// dispatcher reads the by-reference slots back when the member returns.
class CallArgs {
 public:
  explicit CallArgs(const std::vector<ParamInfo>& params);

  std::size_t Size() const { return slots_.size(); }
  // Whether the caller left optional argument i out (its slot holds the default).
  bool Missing(std::size_t i) const { return slots_.at(i).missing; }

  bool& Boolean(std::size_t i) { return slot(i, ParamType::Boolean).b; }
  std::int16_t& Integer(std::size_t i) { return slot(i, ParamType::Integer).i; }
  std::int32_t& Long(std::size_t i) { return slot(i, ParamType::Long).l; }
  float& Single(std::size_t i) { return slot(i, ParamType::Single).f; }
  double& Double(std::size_t i) { return slot(i, ParamType::Double).d; }
  std::string& String(std::size_t i) { return slot(i, ParamType::String).s; }
  Variant& Value(std::size_t i) { return slot(i, ParamType::Variant).v; }

  // Object argument i as class T; none for Nothing.
  template <class T>
  std::shared_ptr<T> Object(std::size_t i) {
    return std::dynamic_pointer_cast<T>(slot(i, ParamType::Object).o);
  }
  // Object argument i as class T; raises Object variable not set (91) for Nothing.
  template <class T>
  T& Existing(std::size_t i) {
    T* object = dynamic_cast<T*>(slot(i, ParamType::Object).o.get());
    if (object == nullptr) throwObjectNotSet();
    return *object;
  }
  // Sets by-reference object argument i.
  void SetObject(std::size_t i, ObjectRef object) { slot(i, ParamType::Object).o = std::move(object); }

  // Stores a value coerced to the slot's type; `missing` marks an omitted optional.
  void Store(std::size_t i, const Variant& coerced, bool missing = false);
  // Marks optional argument i omitted, its slot left at zero, "", Empty or Nothing.
  void MarkMissing(std::size_t i) { slots_.at(i).missing = true; }
  // The slot's value as a tagged value of its declared type.
  Variant Load(std::size_t i) const;

 private:
  struct Slot {
    ParamType type = ParamType::Void;
    bool missing = false;
    bool b = false;
    std::int16_t i = 0;
    std::int32_t l = 0;
    float f = 0;
    double d = 0;
    std::string s;
    Variant v;
    ObjectRef o;
  };
  Slot& slot(std::size_t i, ParamType expected);
  [[noreturn]] static void throwObjectNotSet();

  std::vector<Slot> slots_;
};

// Raises one event to a listener: the event's name and its arguments, which the
// listener may change (by-reference parameters come back in place).
using EventSink = std::function<void(const std::string& name, std::vector<Variant>& args)>;

enum class MemberKind { Method, Property };

struct MemberInfo {
  std::string name;
  MemberKind kind = MemberKind::Method;
  std::vector<ParamInfo> params;  // of a property: its index parameters
  TypeSpec result;                // of a property: its type
  std::int32_t dispId = 0;        // 0 when the member has none of its own
  // Runs the method, or reads the property.
  std::function<Variant(AutomationObject&, CallArgs&)> invoke;
  // Writes the property (the value coerced to its type); none when read-only.
  std::function<void(AutomationObject&, CallArgs&, const Variant&)> put;
};

struct EventInfo {
  std::string name;
  std::vector<ParamInfo> params;
  std::int32_t dispId = 0;
};

// The dispatch table of one class: what automation clients can call on its objects.
struct ClassInfo {
  std::string name;
  std::vector<MemberInfo> members;
  std::vector<EventInfo> events;
  // Attaches a listener to an object's events; none when the class has none.
  std::function<void(AutomationObject&, EventSink)> advise;

  // The member of that name, compared without regard to case; nullptr when none.
  const MemberInfo* Find(const std::string& memberName) const;
};

}  // namespace qorven
