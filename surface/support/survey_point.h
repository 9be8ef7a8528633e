#pragma once

#include <cstdint>
#include <string>

namespace qorven {

// The one rule for a survey point, wherever it comes in (a client's call, a point or
// polyline file, a point list handed to the triangulator): x and y plan coordinates
// within WithinCoordinateRange (numbers below 2^31 in size), z a finite number (-999
// marks a point without elevation). NaN and infinities have no place on a surface,
// and a NaN elevation would pass unseen into every volume and contour.
bool IsSurveyPoint(double x, double y, double z);

// Why a point that is not IsSurveyPoint is refused, naming it (`point`, such as
// "point 3" or "vertex 2 of the boundary") and its coordinates in the form of
// decimalSeparator: "point 3 (NaN 5,5 5) is not a survey point: x and y must be
// numbers below 2147483648 in size, z a number".
std::string SurveyPointRefusal(const std::string& point, double x, double y, double z, char decimalSeparator);

// The name of the point that follows `count` points: `noun` and count + 1 ("point 5").
std::string NextPointName(const std::string& noun, std::int64_t count);

// Raises Invalid procedure call or argument (5): its description, ": " and the
// refusal.
[[noreturn]] void RaiseSurveyPointRefusal(const std::string& refusal);

// Raises the SurveyPointRefusal of a point that is not IsSurveyPoint.
void RequireSurveyPoint(const std::string& point, double x, double y, double z, char decimalSeparator);

}  // namespace qorven
