#pragma once

#include <exception>
#include <string>

namespace qorven {

// Runs one step of a procedure that skips its failing steps and goes on with the
// next: a failure the step raises (any standard exception, AutomationError among
// them) is dropped. Returns whether the step ran to its end; a caller that wants the
// skip to go unnoticed says so with (void). When reason is given, a failure's
// description is written to it.
template <class Step>
[[nodiscard]] bool SkipFailure(Step&& step, std::string* reason = nullptr) {
  try {
    step();
    return true;
  } catch (const std::exception& failure) {
    if (reason != nullptr) *reason = failure.what();
    return false;
  }
}

}  // namespace qorven
