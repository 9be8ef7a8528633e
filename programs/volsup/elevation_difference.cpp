/*
 * Gives the elevation difference at a point, either from each surface's InterpolateZ or from the
 * planes of the triangles that hold a centroid; `of` combines the two elevations.
 */
#include "programs/volsup/elevation_difference.h"

namespace qorven {

// A single lookup makes each surface's tables as a side effect, and its value is thrown away.
void ElevationDifference::BuildLookups() const { (void)At(0, 0); }

double ElevationDifference::At(double x, double y) const {
  const double z1 = first_->InterpolateZ(x, y, kNoElevation);
  return of(z1, second_ != nullptr ? second_->InterpolateZ(x, y, kNoElevation) : 0);
}

double ElevationDifference::OnPlanesUnder(double xc, double yc, double x, double y) const {
  const auto onPlane = [&](const TriangleMesh& surface) {
    const std::int32_t t = surface.TriangleAt(xc, yc);
    return t == 0 ? kNoElevation : surface.GetZ(t, x, y);
  };
  return of(onPlane(*first_), second_ != nullptr ? onPlane(*second_) : 0);
}

}  // namespace qorven
