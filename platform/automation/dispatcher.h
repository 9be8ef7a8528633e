#pragma once

#include <string>
#include <vector>

#include "platform/automation/type_library.h"
#include "surface/support/variant.h"

namespace qorven {

enum class InvokeKind { Method, PropertyGet, PropertyPut };

// One positional argument of a call; `missing` marks an omitted optional argument.
struct Argument {
  Variant value;
  bool missing = false;
  // Set by Invoke when the argument went to a by-reference parameter: `value` then
  // holds the member's final value for it.
  bool byRef = false;
};

// Calls member `memberName` (compared without regard to case) of `object`, whose
// class `library` must publish. Method and PropertyGet both run a method or read a
// property; PropertyPut writes a property, its new value being the last argument.
// Each argument is coerced to its parameter's type first (see Coerce); omitted
// optional arguments take their defaults. When the member returns, every argument
// passed to a by-reference parameter holds the member's final value for it, of the
// parameter's type; other arguments stay as given.
//
// Raises Object variable not set (91) for no object; Object doesn't support this
// property or method (438) for a member or class the library does not know;
// Argument not optional (449) for a required argument left out; Wrong number of
// arguments (450) for more arguments than parameters or a put to a method;
// Can't assign to read-only property (383); the coercion's errors; and whatever
// the member raises. Arguments are left as given when it raises.
Variant Invoke(const TypeLibrary& library, const ObjectRef& object, const std::string& memberName, InvokeKind kind,
               std::vector<Argument>& args);

}  // namespace qorven
