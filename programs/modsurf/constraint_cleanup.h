#pragma once

#include "surface/geometry/point_list.h"
#include "surface/support/collection.h"

namespace qorven {

// The clean-ups of the survey points before they are triangulated with their
// constraints. A point coincides with a constraint vertex when it lies within 0.001
// of it in x and in y, bounds included; for each vertex, in order, only the first
// such point of the list (as it is at that moment) is considered.

// Removes the point that coincides with each vertex of the boundary, so that the
// boundary's own vertices take their place; then recomputes the extents.
void RemovePointsOnBoundary(PointList& points, const PointList& boundary);

// For each constraint of the given kind (cspath: break lines, csHole: exclusion
// zones), removes the point that coincides with each of its vertices when that
// point has no elevation (exactly -999), so the constraint's vertex, with its own
// elevation, takes its place; the constraints themselves are kept whole. The extents
// are recomputed after each member of the collection.
void RemovePointsWithoutElevation(PointList& points, const Collection<PointList>& constraints, cEnumModel kind);

}  // namespace qorven
