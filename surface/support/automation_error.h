#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace qorven {

// The classic automation run-time error numbers that ordinary input can raise.
enum ErrorNumber : std::int32_t {
  errInvalidProcedureCall = 5,
  errOverflow = 6,
  errOutOfMemory = 7,
  errSubscriptOutOfRange = 9,
  errDivisionByZero = 11,
  errTypeMismatch = 13,
  errBadFileNameOrNumber = 52,
  errFileNotFound = 53,
  errDeviceIO = 57,
  errDiskFull = 61,
  errInputPastEndOfFile = 62,
  errPermissionDenied = 70,
  errPathFileAccess = 75,
  errPathNotFound = 76,
  errObjectNotSet = 91,
  errInvalidUseOfNull = 94,
  errReadOnlyProperty = 383,
  errCannotCreateObject = 429,
  errMemberNotSupported = 438,
  errArgumentNotOptional = 449,
  errWrongArgumentCount = 450,
  errServerUnavailable = 462,
};

// The first error number for errors that a component defines (-2147221504,
// hexadecimal 80040000); such errors are numbered from it.
constexpr std::int32_t vbObjectError = -2147221504;

// A run-time failure raised to the caller, carrying its automation error number,
// its description and (optionally) the name of the object that raised it.
class AutomationError : public std::runtime_error {
 public:
  AutomationError(std::int32_t number, std::string description, std::string source = {});

  std::int32_t Number() const { return number_; }
  const std::string& Description() const { return description_; }
  const std::string& Source() const { return source_; }

 private:
  std::int32_t number_;
  std::string description_;
  std::string source_;
};

// The standard description of a run-time error number ("Overflow" for 6, ...).
std::string StandardDescription(std::int32_t number);

// Throws AutomationError with the number's standard description.
[[noreturn]] void Raise(std::int32_t number);

// Throws AutomationError with a description of the caller's.
[[noreturn]] void Raise(std::int32_t number, std::string description, std::string source = {});

}  // namespace qorven
