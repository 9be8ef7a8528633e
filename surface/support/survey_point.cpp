/*
 * Applies the survey-point rule and builds the refusal text for a point that breaks it, with
 * coordinates printed by NumberText in the caller's decimal separator. RequireSurveyPoint joins
 * the check to the raise, while callers can also build the refusal and raise it in separate steps.
 */
#include "surface/support/survey_point.h"

#include <cmath>

#include "surface/support/automation_error.h"
#include "surface/support/number_text.h"
#include "surface/support/work_budget.h"

namespace qorven {

bool IsSurveyPoint(double x, double y, double z) {
  // z only has to be finite, so -999 passes as an ordinary value.
  return WithinCoordinateRange(x) && WithinCoordinateRange(y) && std::isfinite(z);
}

std::string SurveyPointRefusal(const std::string& point, double x, double y, double z, char decimalSeparator) {
  return point + " (" + NumberText(x, decimalSeparator) + " " + NumberText(y, decimalSeparator) + " " +
         NumberText(z, decimalSeparator) + ") is not a survey point: x and y must be numbers below " +
         NumberText(LargestCoordinate, decimalSeparator) + " in size, z a number";
}

std::string NextPointName(const std::string& noun, std::int64_t count) {
  return noun + " " + std::to_string(count + 1);
}

void RaiseSurveyPointRefusal(const std::string& refusal) {
  Raise(errInvalidProcedureCall, StandardDescription(errInvalidProcedureCall) + ": " + refusal);
}

void RequireSurveyPoint(const std::string& point, double x, double y, double z, char decimalSeparator) {
  if (!IsSurveyPoint(x, y, z)) RaiseSurveyPointRefusal(SurveyPointRefusal(point, x, y, z, decimalSeparator));
}

}  // namespace qorven
