/*
 * Builds the AutomationError exceptions the library throws and supplies the standard text for an
 * error number. Raise with a number alone looks its description up through StandardDescription,
 * while Raise with a description passes the caller's text and source through unchanged. Both
 * overloads always throw, so no code after a call to either one runs.
 */
#include "surface/support/automation_error.h"

namespace qorven {

// Base classes are built before members whatever the initialiser order, so runtime_error gets its
// copy of description before description_ takes it by move; what() and Description() therefore
// hold the same text.
AutomationError::AutomationError(std::int32_t number, std::string description, std::string source)
    : std::runtime_error(description),
      number_(number),
      description_(std::move(description)),
      source_(std::move(source)) {}

std::string StandardDescription(std::int32_t number) {
  // Any number not listed, including a component's own numbers from vbObjectError onwards, falls
  // to the generic text at the default.
  switch (number) {
    case errInvalidProcedureCall: return "Invalid procedure call or argument";
    case errOverflow: return "Overflow";
    case errOutOfMemory: return "Out of memory";
    case errSubscriptOutOfRange: return "Subscript out of range";
    case errDivisionByZero: return "Division by zero";
    case errTypeMismatch: return "Type mismatch";
    case errBadFileNameOrNumber: return "Bad file name or number";
    case errFileNotFound: return "File not found";
    case errDeviceIO: return "Device I/O error";
    case errDiskFull: return "Disk full";
    case errInputPastEndOfFile: return "Input past end of file";
    case errPermissionDenied: return "Permission denied";
    case errPathFileAccess: return "Path/File access error";
    case errPathNotFound: return "Path not found";
    case errObjectNotSet: return "Object variable or With block variable not set";
    case errInvalidUseOfNull: return "Invalid use of Null";
    case errReadOnlyProperty: return "Can't assign to read-only property";
    case errCannotCreateObject: return "Cannot create object";
    case errMemberNotSupported: return "Object doesn't support this property or method";
    case errArgumentNotOptional: return "Argument not optional";
    case errWrongArgumentCount: return "Wrong number of arguments or invalid property assignment";
    case errServerUnavailable: return "The remote server machine does not exist or is unavailable";
    default: return "Application-defined or object-defined error";
  }
}

void Raise(std::int32_t number) { throw AutomationError(number, StandardDescription(number)); }

void Raise(std::int32_t number, std::string description, std::string source) {
  throw AutomationError(number, std::move(description), std::move(source));
}

}  // namespace qorven
