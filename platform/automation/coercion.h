#pragma once

#include "platform/automation/member_table.h"
#include "surface/support/variant.h"

namespace qorven {

// Converts an argument to a declared type as a late-bound call does: numbers,
// Booleans (True is -1), Empty (0, "" or False) and numeric texts (read in the
// user's locale) convert between the numeric types, whole-number types rounding
// halves to even. Raises Overflow (6) for a value outside the type's range, Invalid
// use of Null (94) for Null and Type mismatch (13) for anything else that does not
// convert, among them an object where a value is declared, a value other than Empty
// (which passes as Nothing) where an object is, and an object of another class. Variant takes anything as it is; Void nothing.
Variant Coerce(const Variant& value, const TypeSpec& type);

}  // namespace qorven
