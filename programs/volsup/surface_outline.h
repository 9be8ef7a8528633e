#pragma once

#include <cstdint>
#include <vector>

#include "surface/support/types.h"
#include "surface/tin/triangle_mesh.h"

namespace qorven {

// A straight line between two points in plan.
struct PlanSegment {
  PlanPoint A;
  PlanPoint B;
};

// A point in plan as a vertex at elevation 0, for the exact predicates.
inline VertexRecord PlanVertex(const PlanPoint& p) { return VertexRecord{p.X, p.Y, 0, 0}; }

// The outline of a surface in plan: the sides of its triangles that no other triangle
// shares, which bound its outer edge, its holes and each of its parts, however many and
// whatever their shape. It tells where the surface lies exactly, with no tolerance.
class SurfaceOutline {
 public:
  // The outline of an indexed surface (point indexes in the triangles' T, as Reindex
  // leaves them). Rebuilds the surface's edge list.
  explicit SurfaceOutline(TriangleMesh& surface);

  const std::vector<PlanSegment>& Sides() const { return sides_; }

  // Whether (x, y) lies inside the outline: an odd number of its sides cross the ray
  // from the point towards +x. Decided by exact orientation tests, so a point off the
  // outline, however near, is judged right; a point on a side may go either way.
  bool Holds(double x, double y) const;

 private:
  std::int64_t bandOf(double y) const;

  std::vector<PlanSegment> sides_;
  // Horizontal bands over the outline's Y range: per band, the sides whose Y range
  // meets it.
  double minY_ = 0;
  double bandHeight_ = 1;
  std::vector<std::vector<std::int32_t>> bands_;
};

}  // namespace qorven
