#pragma once

#include <vector>

#include "surface/support/types.h"
#include "surface/tin/triangle_mesh.h"
#include "surface/triangulation/plan_box_grid.h"
#include "surface/triangulation/triangle_corners.h"

namespace qorven {

// Lays plan segments on a surface: each is cut where it crosses the sides of the
// surface's triangles (or passes through their corners), and each part that lies on a
// triangle becomes a segment with the surface's elevations at its ends. Parts off the
// surface (beyond its outline, in its holes) are left out. Which triangle holds a part
// is decided exactly; triangles without plan area take no part. The surface must
// outlive the drape and keep its triangles.
class SurfaceDrape {
 public:
  explicit SurfaceDrape(const TriangleMesh& surface);

  // Appends the draped parts of a-b to `parts`, in order from a.
  void Lay(const PlanPoint& a, const PlanPoint& b, std::vector<SpaceSegment>& parts) const;

 private:
  std::vector<TriangleCorners> triangles_;
  std::vector<int> turns_;  // of each triangle's corners; 0 for none without plan area
  PlanBoxGrid grid_;
};

}  // namespace qorven
