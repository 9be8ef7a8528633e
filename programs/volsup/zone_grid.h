#pragma once

#include <functional>
#include <memory>

#include "surface/geometry/point_list.h"
#include "surface/tin/triangle_mesh.h"

namespace qorven {

// The longest triangle side that the zone grid's triangulation keeps: above the
// zone's plan diagonal, so that no triangle of the grid, whose corners all lie in
// the zone's extents, is ever left out; never below the usual 1000.
double ZoneSideLimit(const PointList& zone);

// Lays the calculation grid over the zone's plan extents at elevation z (from the
// minimum, adding step again and again while not past the maximum, x then y),
// keeping the positions that `keep` accepts (all without it), adds the zone itself,
// closed, as the boundary, and triangulates: the grid triangles inside the zone.
// With thin, grid points closer than 0.001 in x and y to a kept one are dropped
// first. The message loop runs after every grid position and every column. The
// step must be checked (CheckGridStep) before. A zone that gives no triangle gives
// an empty surface.
std::shared_ptr<TriangleMesh> TriangulateZone(const PointList& zone, double step, double z, bool thin,
                                              const std::function<bool(double x, double y)>& keep = {});

}  // namespace qorven
