#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "programs/volsup/prism_volume.h"
#include "programs/volsup/surface_outline.h"
#include "surface/geometry/point_list.h"
#include "surface/tin/triangle_mesh.h"

namespace qorven {

// The calculation grid of a zone, triangulated: Tin covers the zone, and Kept lists
// (ascending) those of its triangles that lie on every surface. No triangle crosses a
// surface's edge, so the kept ones cover exactly the part of the zone where every
// surface lies.
struct ZoneGrid {
  std::shared_ptr<TriangleMesh> Tin = std::make_shared<TriangleMesh>();
  std::vector<std::int32_t> Kept;
};

// What TriangulateZone tells as it goes; either may be empty.
struct ZoneGridProgress {
  std::function<void(std::int64_t i, std::int64_t columns)> laid;  // after column i (from 1) of the grid's
  std::function<void()> triangulating;  // the grid laid: its thinning, intake and triangulation begin
};

// Lays the calculation grid over the zone's plan extents (GridOver) and triangulates
// it, elevation 0, with the zone, closed, as its boundary and the pieces of the
// surfaces' outlines inside it as break lines (BoundariesOf). Grid positions outside
// the zone, off any surface, or within kBoundaryClearance of a boundary are left out;
// with thin, so are those closer than 0.001 in X and Y to a kept one. The message
// loop runs after every grid position and every column. The step must be checked
// (CheckGridStep) before. A zone that gives no triangle gives an empty grid; a cancel of
// the triangulation (Escape) raises RunRefused without a message.
ZoneGrid TriangulateZone(const PointList& zone, double step, const std::vector<const SurfaceOutline*>& surfaces,
                         bool thin, const ZoneGridProgress& progress);

// The plan vertices of triangle t of a grid's triangulation.
PlanTriangle PlanTriangleOf(const TriangleMesh& tin, std::int32_t t);

}  // namespace qorven
