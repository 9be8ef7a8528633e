/*
 * Computes plan triangle areas and adds each prism of a linear difference to separate running cut
 * and fill sums.
 */
#include "programs/volsup/prism_volume.h"

#include <cmath>

#include "surface/geometry/linear_parts.h"

namespace qorven {

double PlanTriangle::Area() const { return std::abs(0.5 * ((y2 - y3) * x1 + (y3 - y1) * x2 + (y1 - y2) * x3)); }

void CutFillSums::AddPrism(const PlanTriangle& triangle, const std::array<double, 3>& d) {
  const double area = triangle.Area();
  CutPart = area * PositivePartMean(d);
  // Negating the corners makes the part below zero the positive part; the leading minus keeps
  // FillPart negative.
  FillPart = -area * PositivePartMean({-d[0], -d[1], -d[2]});
  Cut += CutPart;
  Fill += FillPart;
}

}  // namespace qorven
