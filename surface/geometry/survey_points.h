#pragma once

#include <optional>
#include <string>

#include "surface/geometry/point_list.h"

namespace qorven {

// The SurveyPointRefusal (surface/support/survey_point.h) of the first vertex of the
// list that is not a survey point, which it names `noun`, its index from 1 and
// `whose` ("vertex", " of the boundary": "vertex 2 of the boundary"); nothing when
// every vertex is one.
std::optional<std::string> SurveyPointsRefusal(const PointList& list, const std::string& noun,
                                               const std::string& whose, char decimalSeparator);

}  // namespace qorven
