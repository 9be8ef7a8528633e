#include "surface/geometry/linear_parts.h"

#include <algorithm>
#include <functional>

namespace qorven {

double PositivePartMean(std::array<double, 3> d) {
  std::sort(d.begin(), d.end(), std::greater<>());
  const double mean = (d[0] + d[1] + d[2]) / 3;
  if (d[2] >= 0) return mean;
  if (d[0] <= 0) return 0;
  // One corner above zero: the positive part is the triangle cut off at that corner,
  // whose sides are the fractions d0 / (d0 - dk) of the triangle's.
  if (d[1] <= 0) return d[0] * (d[0] / (d[0] - d[1])) * (d[0] / (d[0] - d[2])) / 3;
  // One corner below zero: the whole less the negative triangle cut off there.
  return mean + -d[2] * (d[2] / (d[2] - d[0])) * (d[2] / (d[2] - d[1])) / 3;
}

}  // namespace qorven
