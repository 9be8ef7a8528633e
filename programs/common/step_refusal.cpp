#include "programs/common/step_refusal.h"

#include <cmath>

#include "surface/support/automation_error.h"
#include "surface/support/number_text.h"

namespace qorven {
namespace {

[[noreturn]] void refuse(const std::string& what, double value, const std::string& why, char decimalSeparator) {
  const std::string shown = std::isfinite(value) ? " " + NumberText(value, decimalSeparator) : std::string();
  Raise(errInvalidProcedureCall, StandardDescription(errInvalidProcedureCall) + ": " + what + shown + " " + why);
}

}  // namespace

void RefuseStepNotAboveZero(const std::string& what, double value, char decimalSeparator) {
  refuse(what, value, "is not a number above 0", decimalSeparator);
}

void RefuseStepOverBudget(const std::string& what, double value, std::int64_t budget, const std::string& things,
                          char decimalSeparator) {
  refuse(what, value, "gives more than " + std::to_string(budget) + " " + things + " over the surface",
         decimalSeparator);
}

}  // namespace qorven
