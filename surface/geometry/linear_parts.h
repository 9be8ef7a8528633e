#pragma once

#include <array>

namespace qorven {

// The mean over a triangle of the positive part, max(f, 0), of the linear function f
// that takes the values d at its corners (in any order): times the triangle's area, it
// is the volume of what lies above zero. The part of the triangle where f > 0 is cut
// off at f = 0 exactly, so the result is exact but for rounding. With values of mixed
// signs, PositivePartMean(d) - PositivePartMean(-d) is the mean of d.
double PositivePartMean(std::array<double, 3> d);

}  // namespace qorven
