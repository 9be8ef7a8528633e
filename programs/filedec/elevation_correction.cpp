/*
 * Builds a new point list with corrected elevations, leaving the input untouched, and gives
 * nullptr as soon as one result is not finite.
 */
#include "programs/filedec/elevation_correction.h"

#include <cmath>

namespace qorven {

std::shared_ptr<PointList> CorrectedElevations(const PointList& points, double factor, bool add) {
  auto corrected = std::make_shared<PointList>();
  for (std::int32_t i = 1; i <= points.count; ++i) {
    double x = 0, y = 0, z = 0;
    points.GetPoint(i, x, y, z);
    const double elevation = add ? factor + z : factor * z;
    // Example: factor 1e308 times z 10 gives infinity, so the whole result is dropped, not only
    // that point.
    if (!std::isfinite(elevation)) return nullptr;
    corrected->AddVertex(x, y, elevation, 0);
  }
  return corrected;
}

}  // namespace qorven
