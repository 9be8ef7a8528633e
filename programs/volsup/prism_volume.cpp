#include "programs/volsup/prism_volume.h"

#include <cmath>

namespace qorven {

double PlanTriangle::Area() const {
  return std::abs(0.5 * ((y2 - y3) * x1 + (y3 - y1) * x2 + (y1 - y2) * x3));
}

void CutFillSums::AddPrism(const PlanTriangle& triangle, double dz) {
  const double v = triangle.Area() * dz;
  CutPart = 0;
  FillPart = 0;
  if (v > 0) {
    Cut += v;
    CutPart = v;
  } else if (v < 0) {
    Fill += v;
    FillPart = v;
  }
}

}  // namespace qorven
