#pragma once

#include <cstdint>

#include "surface/support/automation_error.h"

namespace qorven::test {

// The automation error number that the action raises, or 0 when it raises none.
template <class Action>
std::int32_t ErrorNumberOf(const Action& action) {
  try {
    action();
  } catch (const AutomationError& e) {
    return e.Number();
  }
  return 0;
}

}  // namespace qorven::test
