#pragma once

#include <exception>
#include <new>
#include <string>

#include "surface/support/automation_error.h"

namespace qorven {

// Runs one step of a procedure that skips its failing steps and goes on with the
// next: a failure the step raises (any standard exception, AutomationError among
// them) is dropped. Returns whether the step ran to its end; a caller that wants the
// skip to go unnoticed says so with (void). When reason is given, a failure's
// description is written to it; memory that ran out (std::bad_alloc) is described as
// run-time error 7 is, "Out of memory".
template <class Step>
[[nodiscard]] bool SkipFailure(Step&& step, std::string* reason = nullptr) {
  try {
    step();
    return true;
  } catch (const std::bad_alloc&) {
    if (reason != nullptr) *reason = StandardDescription(errOutOfMemory);
    return false;
  } catch (const std::exception& failure) {
    if (reason != nullptr) *reason = failure.what();
    return false;
  }
}

// Runs one step as SkipFailure does, but memory that runs out in it (std::bad_alloc)
// passes on to the caller: for a step whose result the next steps write, which must
// not write what the step left half done.
template <class Step>
[[nodiscard]] bool SkipFailureButOutOfMemory(Step&& step) {
  try {
    step();
    return true;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace qorven
