/*
 * Implements the argument slots and member lookup that the dispatch tables rely on. A CallArgs
 * holds one typed slot per declared parameter. Store coerces a value into a slot, a member's body
 * reads and writes it by reference through the typed accessors, and Load turns it back into a
 * tagged value. A slot's type is fixed at construction, so every accessor checks it against the
 * type it asks for. ClassInfo::Find looks a member up by name.
 */
#include "platform/automation/member_table.h"

#include "platform/registry/case_fold.h"
#include "surface/support/automation_error.h"

#include <stdexcept>

namespace qorven {

std::string TypeName(const TypeSpec& type) {
  switch (type.type) {
    case ParamType::Void: return "";
    case ParamType::Boolean: return "Boolean";
    case ParamType::Integer: return "Integer";
    case ParamType::Long: return "Long";
    case ParamType::Single: return "Single";
    case ParamType::Double: return "Double";
    case ParamType::String: return "String";
    case ParamType::Variant: return "Variant";
    // An Object type with a class name is spelled by that class, so a TriangleMesh result reads
    // "TriangleMesh"; an empty class name takes any object and reads "Object".
    case ParamType::Object: return type.className.empty() ? "Object" : type.className;
  }
  // Reached only for a value outside the enumeration.
  return "";
}

CallArgs::CallArgs(const std::vector<ParamInfo>& params) {
  slots_.reserve(params.size());
  for (const ParamInfo& param : params) {
    // Each slot takes only the parameter's type; its values start at zero, "", Empty or Nothing,
    // and the parameter's default is not put in here.
    Slot empty;
    empty.type = param.type.type;
    slots_.push_back(std::move(empty));
  }
}

CallArgs::Slot& CallArgs::slot(std::size_t i, ParamType expected) {
  // at() throws std::out_of_range for an index past the declared parameters, so a body that reads
  // one argument more than its table declares fails here.
  Slot& s = slots_.at(i);
  // A table whose body reads a slot as another type than it declared is a
  // programming error, not a client's.
  if (s.type != expected) throw std::logic_error("argument read as a type it was not declared with");
  return s;
}

void CallArgs::throwObjectNotSet() { Raise(errObjectNotSet); }

void CallArgs::Store(std::size_t i, const Variant& coerced, bool missing) {
  Slot& s = slots_.at(i);
  s.missing = missing;
  switch (s.type) {
    // Any nonzero integer value counts as true, so 2 and -1 both store true.
    case ParamType::Boolean: s.b = coerced.IntegerValue() != 0; break;
    // A value that does not fit 16 bits here, or 32 bits for Long below, is cast without a range
    // check.
    case ParamType::Integer: s.i = static_cast<std::int16_t>(coerced.IntegerValue()); break;
    case ParamType::Long: s.l = static_cast<std::int32_t>(coerced.IntegerValue()); break;
    case ParamType::Single: s.f = static_cast<float>(coerced.FloatValue()); break;
    case ParamType::Double: s.d = coerced.FloatValue(); break;
    case ParamType::String: s.s = coerced.StringValue(); break;
    case ParamType::Variant: s.v = coerced; break;
    case ParamType::Object: s.o = coerced.ObjectValue(); break;
    case ParamType::Void: break;
  }
}

Variant CallArgs::Load(std::size_t i) const {
  const Slot& s = slots_.at(i);
  switch (s.type) {
    case ParamType::Boolean: return Variant(s.b);
    case ParamType::Integer: return Variant(s.i);
    case ParamType::Long: return Variant(s.l);
    case ParamType::Single: return Variant(s.f);
    case ParamType::Double: return Variant(s.d);
    case ParamType::String: return Variant(s.s);
    case ParamType::Variant: return s.v;
    case ParamType::Object: return Variant(s.o);
    case ParamType::Void: return Variant();
  }
  return Variant();
}

// Linear scan in declaration order; if two members differ only in case, the first declared wins.
const MemberInfo* ClassInfo::Find(const std::string& memberName) const {
  for (const MemberInfo& member : members) {
    if (EqualsIgnoringCase(member.name, memberName)) return &member;
  }
  return nullptr;
}

}  // namespace qorven
