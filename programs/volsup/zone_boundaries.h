#pragma once

#include <vector>

#include "programs/volsup/grid_step.h"
#include "programs/volsup/surface_outline.h"
#include "surface/geometry/point_list.h"

namespace qorven {

// How near a grid position may come to a boundary before it is left out, and how near
// to each other the points put into a boundary at the grid's lines may come: ten times
// the distance within which the triangulation takes two points for one, so that it
// never moves a boundary onto a grid position.
constexpr double kBoundaryClearance = 10 * PointTolerance;

// The boundaries of a zone's calculation grid, as the triangulation takes them: the
// zone's own sides, and the pieces of the surfaces' outlines that lie inside the zone
// (where a surface ends, or a hole in it begins). Both are split wherever one meets
// another, each such point computed once for both, so that no boundary crosses
// another; and they are cut again where they cross the grid's lines, so that each
// segment runs through at most about one grid cell and is forced into the
// triangulation among a few triangles.
struct ZoneBoundaries {
  std::vector<PlanPoint> Zone;      // the zone's own vertices, closed (last = first)
  std::vector<PlanPoint> Ring;      // the zone's ring with its new points, closed
  std::vector<PlanSegment> Pieces;  // the outline pieces inside the zone
  std::vector<bool> Reached;        // per outline: whether any of it lies inside the zone
};

// The boundaries of the zone's grid over the given outlines. A piece of outline that
// runs along a side of the zone is the zone's side already and is left out; so are
// pieces that repeat one another (two surfaces with a common edge).
ZoneBoundaries BoundariesOf(const PointList& zone, const std::vector<const SurfaceOutline*>& outlines,
                            const GridLines& grid);

}  // namespace qorven
