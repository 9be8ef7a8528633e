/*
 * Constructing the drape copies each triangle's corners, their turn and a grid of their plan
 * boxes, and Lay uses all three. Lay asks the grid for the triangles whose boxes meet the
 * segment's box. It gathers the fractions along the segment where their sides or corners cut it,
 * then sorts them and drops repeats. Each piece between neighbouring cuts goes to the first listed
 * triangle that holds its middle, with ends raised onto that triangle's plane.
 */
#include "surface/triangulation/surface_drape.h"

#include <algorithm>
#include <cmath>

#include "surface/geometry/plane_geometry.h"
#include "surface/triangulation/exact_predicates.h"

namespace qorven {

namespace {

std::vector<PlanBox> boxesOf(const std::vector<TriangleCorners>& triangles) {
  std::vector<PlanBox> boxes;
  boxes.reserve(triangles.size());
  for (const TriangleCorners& t : triangles) boxes.push_back(BoxOf(t));
  return boxes;
}

// Fractions 0 and 1 give a and b exactly, so the first and last parts start and end on the
// caller's points without rounding.
VertexRecord at(const PlanPoint& a, const PlanPoint& b, double t) {
  if (t == 0) return VertexRecord{a.X, a.Y, 0, 0};
  if (t == 1) return VertexRecord{b.X, b.Y, 0, 0};
  return VertexRecord{a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y), 0, 0};
}

}  // namespace

SurfaceDrape::SurfaceDrape(const TriangleMesh& surface) : triangles_(CornersOf(surface)), grid_(boxesOf(triangles_)) {
  turns_.reserve(triangles_.size());
  for (const TriangleCorners& t : triangles_) turns_.push_back(TurnOf(t));
}

void SurfaceDrape::Lay(const PlanPoint& a, const PlanPoint& b, std::vector<SpaceSegment>& parts) const {
  const VertexRecord p{a.X, a.Y, 0, 0}, q{b.X, b.Y, 0, 0};
  const double dx = q.X - p.X, dy = q.Y - p.Y;
  const double length2 = dx * dx + dy * dy;
  // Zero-length segments lay nothing, and so do NaN or infinite ones, because !(length2 > 0) is
  // also true for NaN.
  if (!(length2 > 0) || !std::isfinite(length2)) return;
  std::vector<std::int32_t> near;
  grid_.Meeting(PlanBox{std::min(p.X, q.X), std::min(p.Y, q.Y), std::max(p.X, q.X), std::max(p.Y, q.Y)}, near);

  // Where the segment meets the triangles' sides and corners, as fractions along it.
  std::vector<double> cuts{0, 1};
  for (const std::int32_t k : near) {
    // Triangle numbers from the grid start at 1.
    const TriangleCorners& t = triangles_[static_cast<std::size_t>(k) - 1];
    if (turns_[static_cast<std::size_t>(k) - 1] == 0) continue;
    for (int m = 0; m < 3; ++m) {
      const VertexRecord& u = t[m];
      const VertexRecord& v = t[(m + 1) % 3];
      if (ProperlyCross(p, q, u, v)) {
        const double ex = v.X - u.X, ey = v.Y - u.Y;
        // This is the cross-product ratio of the two lines. For p=(0,0), q=(2,0), u=(1,-1),
        // v=(1,1) it gives 2/4 = 0.5.
        cuts.push_back(((u.X - p.X) * ey - (u.Y - p.Y) * ex) / (dx * ey - dy * ex));
      } else if (Orientation(p, q, u) == 0) {
        const double f = ((u.X - p.X) * dx + (u.Y - p.Y) * dy) / length2;
        // A corner on the segment's line but outside the segment, or at an end, adds no cut.
        if (f > 0 && f < 1) cuts.push_back(f);
      }
    }
  }
  std::sort(cuts.begin(), cuts.end());
  // A side shared by two triangles yields the same cut twice, and removing the repeat avoids a
  // zero-length part.
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

  // Each part on the triangle that holds its middle.
  for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
    const VertexRecord from = at(a, b, cuts[c]);
    const VertexRecord to = at(a, b, cuts[c + 1]);
    const VertexRecord middle{(from.X + to.X) / 2, (from.Y + to.Y) / 2, 0, 0};
    for (const std::int32_t k : near) {
      const TriangleCorners& t = triangles_[static_cast<std::size_t>(k) - 1];
      const int turn = turns_[static_cast<std::size_t>(k) - 1];
      // The middle is inside the triangle, or on its sides, when no side sees it turned against
      // the triangle's own turn.
      if (turn == 0 || Orientation(t[0], t[1], middle) == -turn || Orientation(t[1], t[2], middle) == -turn ||
          Orientation(t[2], t[0], middle) == -turn) {
        continue;
      }
      const auto z = [&t](const VertexRecord& v) {
        return PlaneZ(v.X, v.Y, t[0].X, t[0].Y, t[0].Z, t[1].X, t[1].Y, t[1].Z, t[2].X, t[2].Y, t[2].Z);
      };
      parts.push_back(SpaceSegment{SpacePoint{from.X, from.Y, z(from)}, SpacePoint{to.X, to.Y, z(to)}});
      // Only one triangle takes each part, even when its middle lies on a shared side.
      break;
    }
  }
}

}  // namespace qorven
