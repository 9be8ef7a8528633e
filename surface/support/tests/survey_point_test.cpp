/*
 * Checks IsSurveyPoint and RequireSurveyPoint: x and y must be finite with a magnitude below
 * 2147483648, and z may be any finite number, including -999 and ±1e308. RequireSurveyPoint raises
 * an invalid procedure call whose description names the point. The description prints the point's
 * coordinates with the decimal separator passed in.
 */
#include "surface/support/survey_point.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "surface/support/automation_error.h"

namespace qorven {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(IsSurveyPoint, TakesProjectedPositionsAndAnyElevationThatIsANumber) {
  for (const auto& [x, y, z] : std::array<std::array<double, 3>, 5>{{{0, -0.0, 0},
                                                                     {500000.774, 4100000.125, 806.5},
                                                                     {-2147483647, 2147483647, -999},
                                                                     {1e-320, 0, 1e308},
                                                                     {0, 0, -1e308}}}) {
    EXPECT_TRUE(IsSurveyPoint(x, y, z)) << x << " " << y << " " << z;
  }
  // -2147483648 is refused because its magnitude is not below 2147483648, even though int32 holds
  // it.
  for (const auto& [x, y, z] : std::array<std::array<double, 3>, 7>{{{kNaN, 0, 0},
                                                                     {0, kNaN, 0},
                                                                     {0, 0, kNaN},
                                                                     {kInf, 0, 0},
                                                                     {0, -kInf, 0},
                                                                     {0, 0, kInf},
                                                                     {-2147483648, 1e308, 0}}}) {
    EXPECT_FALSE(IsSurveyPoint(x, y, z)) << x << " " << y << " " << z;
  }
}

TEST(RequireSurveyPoint, NamesThePointInTheUsersForm) {
  // A valid point raises nothing.
  RequireSurveyPoint("point 1", 0.5, 0.5, -999, ',');
  try {
    RequireSurveyPoint("point 3", kNaN, 5.5, 1e308, ',');
    ADD_FAILURE() << "taken";
  } catch (const AutomationError& error) {
    EXPECT_EQ(error.Number(), errInvalidProcedureCall);
    // With ',' as the separator, 5.5 prints as 5,5, while NaN and 1e308 print as NaN and 1E+308.
    EXPECT_EQ(error.Description(),
              "Invalid procedure call or argument: point 3 (NaN 5,5 1E+308) is not a survey point: x and y must be "
              "numbers below 2147483648 in size, z a number");
  }
}

}  // namespace
}  // namespace qorven
