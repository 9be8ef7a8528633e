#pragma once

#include <limits>

#include "surface/tin/triangle_mesh.h"

namespace qorven {

// The elevation difference a computation measures: the first surface minus the second,
// or a level minus a surface. The surfaces must outlive it.
class ElevationDifference {
 public:
  ElevationDifference(const TriangleMesh& first, const TriangleMesh& second) : first_(&first), second_(&second) {}
  ElevationDifference(double level, const TriangleMesh& surface) : first_(&surface), level_(level) {}

  // Makes the tables that each surface keeps for the lookups of At and OnPlanesUnder
  // (its triangle grid, else made at its first lookup), so that a computation holds
  // them before it counts its grid against the memory available.
  void BuildLookups() const;

  // At a point (InterpolateZ of each surface); NaN where a surface does not hold it.
  double At(double x, double y) const;

  // At (x, y) on the planes of the surfaces' triangles that hold (xc, yc), whether or
  // not they hold (x, y) too: for a corner of a grid triangle whose centroid is (xc, yc)
  // that rounding puts just off a surface's edge. NaN where a surface does not hold the
  // centroid.
  double OnPlanesUnder(double xc, double yc, double x, double y) const;

 private:
  // The difference of elevations z1 of the first surface and z2 of the second.
  double of(double z1, double z2) const { return second_ != nullptr ? z1 - z2 : level_ - z1; }

  const TriangleMesh* first_;
  const TriangleMesh* second_ = nullptr;
  double level_ = 0;
};

// What InterpolateZ gives off a surface here, so that no elevation is mistaken for it.
constexpr double kNoElevation = std::numeric_limits<double>::quiet_NaN();

}  // namespace qorven
