/*
 * Checks the list's vertices from 1 to count in order and returns the refusal text for the first
 * one that fails the survey-point test, so the message names the lowest failing index; when all
 * pass it returns nothing.
 */
#include "surface/geometry/survey_points.h"

#include "surface/support/survey_point.h"

namespace qorven {

std::optional<std::string> SurveyPointsRefusal(const PointList& list, const std::string& noun,
                                               const std::string& whose, char decimalSeparator) {
  for (std::int32_t i = 1; i <= list.count; ++i) {
    double x = 0, y = 0, z = 0;
    list.GetPoint(i, x, y, z);
    if (!IsSurveyPoint(x, y, z)) {
      return SurveyPointRefusal(noun + " " + std::to_string(i) + whose, x, y, z, decimalSeparator);
    }
  }
  return std::nullopt;
}

}  // namespace qorven
