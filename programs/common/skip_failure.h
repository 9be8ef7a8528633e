#pragma once

#include <exception>

namespace qorven {

// Runs one step of a procedure that skips its failing steps and goes on with the
// next: a failure the step raises (any standard exception, AutomationError among
// them) is dropped. Returns whether the step ran to its end.
template <class Step>
bool SkipFailure(Step&& step) {
  try {
    step();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace qorven
