#include "programs/volsup/zone_grid.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "programs/volsup/grid_step.h"
#include "programs/volsup/run_refused.h"
#include "programs/volsup/zone_boundaries.h"
#include "surface/geometry/plane_geometry.h"
#include "surface/geometry/ring_classifier.h"
#include "surface/support/host_services.h"
#include "surface/triangulation/triangulator.h"

namespace qorven {

namespace {

// Whether a point of the zone lies on every surface. An outline that no boundary of
// the zone meets lies wholly around the zone or wholly beside it: the first point
// asked about tells which, for the whole zone.
class SurfaceCover {
 public:
  SurfaceCover(const std::vector<const SurfaceOutline*>& outlines, const std::vector<bool>& reached)
      : outlines_(outlines), reached_(reached), whole_(outlines.size()) {}

  bool Holds(double x, double y) {
    for (std::size_t k = 0; k < outlines_.size(); ++k) {
      if (reached_[k]) {
        if (!outlines_[k]->Holds(x, y)) return false;
        continue;
      }
      if (!whole_[k]) whole_[k] = outlines_[k]->Holds(x, y);
      if (!*whole_[k]) return false;
    }
    return true;
  }

 private:
  const std::vector<const SurfaceOutline*>& outlines_;
  const std::vector<bool>& reached_;
  std::vector<std::optional<bool>> whole_;
};

// Marks the grid positions within the clearance of the segment from p to q.
void markNear(const PlanPoint& p, const PlanPoint& q, const GridLines& grid, std::vector<bool>& near) {
  const auto range = [&](double low, double high, double origin, std::int64_t lines) {
    const auto first = std::max<std::int64_t>(
        0, static_cast<std::int64_t>(std::ceil((low - kBoundaryClearance - origin) / grid.step)));
    const auto last = std::min<std::int64_t>(
        lines - 1, static_cast<std::int64_t>(std::floor((high + kBoundaryClearance - origin) / grid.step)));
    return std::pair(first, last);
  };
  const auto [i0, i1] = range(std::min(p.X, q.X), std::max(p.X, q.X), grid.x0, grid.columns);
  const auto [j0, j1] = range(std::min(p.Y, q.Y), std::max(p.Y, q.Y), grid.y0, grid.rows);
  for (std::int64_t i = i0; i <= i1; ++i) {
    for (std::int64_t j = j0; j <= j1; ++j) {
      if (PointSegmentDistance(grid.X(i), grid.Y(j), p.X, p.Y, q.X, q.Y) <= kBoundaryClearance) {
        near[static_cast<std::size_t>(i * grid.rows + j)] = true;
      }
    }
  }
}

// The longest triangle side that the zone grid's triangulation keeps: above the
// zone's plan diagonal, so that no triangle of the grid, whose corners all lie in
// the zone's extents, is ever left out; never below the usual 1000.
double zoneSideLimit(const PointList& zone) {
  const ZoneExtents extents = ExtentsOf(zone);
  return std::max(1000.0, 2 * std::hypot(extents.Width(), extents.Height()));
}

// The grid positions inside the zone, on every surface, clear of the boundaries, in
// column order; the message loop runs after each position and each column.
PointList insidePositions(const GridLines& grid, const ZoneBoundaries& boundaries, SurfaceCover& cover,
                          const ZoneGridProgress& progress) {
  std::vector<bool> near(static_cast<std::size_t>(grid.columns * grid.rows), false);
  for (std::size_t k = 1; k < boundaries.Ring.size(); ++k)
    markNear(boundaries.Ring[k - 1], boundaries.Ring[k], grid, near);
  for (const PlanSegment& piece : boundaries.Pieces) markNear(piece.A, piece.B, grid, near);
  const RingClassifier zoneRing(boundaries.Zone, static_cast<std::int32_t>(boundaries.Zone.size()));
  PointList points;
  for (std::int64_t i = 0; i < grid.columns; ++i) {
    for (std::int64_t j = 0; j < grid.rows; ++j) {
      const double x = grid.X(i), y = grid.Y(j);
      std::int16_t code = 0;
      if (!near[static_cast<std::size_t>(i * grid.rows + j)]) zoneRing.ClassifyOnSidesExactly(x, y, code);
      if (code == 4 && cover.Holds(x, y)) points.AddVertex(x, y, 0, 0);
      Host().DoEvents();
    }
    if (progress.laid) progress.laid(i + 1, grid.columns);
    Host().DoEvents();
  }
  return points;
}

}  // namespace

ZoneGrid TriangulateZone(const PointList& zone, double step, const std::vector<const SurfaceOutline*>& surfaces,
                         bool thin, const ZoneGridProgress& progress) {
  if (zone.count < 3) return {};
  const GridLines grid = GridOver(ExtentsOf(zone), step);
  const ZoneBoundaries boundaries = BoundariesOf(zone, surfaces, grid);
  SurfaceCover cover(surfaces, boundaries.Reached);

  // ---- Triangulated inside the zone, the outlines' pieces forced in ----
  auto hull = std::make_shared<PointList>();
  hull->Model = csHull;
  for (const PlanPoint& p : boundaries.Ring) hull->AddVertex(p.X, p.Y, 0, 0);
  auto constraints = std::make_shared<Collection<PointList>>();
  constraints->Add(hull);
  std::vector<SpaceSegment> breakLines;
  for (const PlanSegment& piece : boundaries.Pieces) {
    breakLines.push_back(SpaceSegment{SpacePoint{piece.A.X, piece.A.Y, 0}, SpacePoint{piece.B.X, piece.B.Y, 0}});
  }
  Triangulator triangulator;
  {
    // The triangulator keeps a copy of the points: the grid's own goes before the
    // triangulation builds its tables.
    PointList points = insidePositions(grid, boundaries, cover, progress);
    if (progress.triangulating) progress.triangulating();
    if (thin) points.Decimate(0.001, false, false);
    triangulator.Initialise(points, constraints, breakLines);
  }
  ZoneGrid result;
  if (std::shared_ptr<TriangleMesh> tin = triangulator.TakeTriangleMesh(zoneSideLimit(zone))) result.Tin = tin;
  if (triangulator.LastErrorCode == ecInterruptByUser) throw RunRefused("");

  // ---- The triangles on every surface ----
  // No triangle crosses a boundary, so the one point inside it that the centroid is
  // tells for the whole triangle.
  result.Kept.reserve(static_cast<std::size_t>(result.Tin->TriangleCount));
  for (std::int32_t t = 1; t <= result.Tin->TriangleCount; ++t) {
    const PlanTriangle triangle = PlanTriangleOf(*result.Tin, t);
    if (cover.Holds(triangle.CentroidX(), triangle.CentroidY())) result.Kept.push_back(t);
  }
  return result;
}

PlanTriangle PlanTriangleOf(const TriangleMesh& tin, std::int32_t t) {
  double z1 = 0, z2 = 0, z3 = 0;
  PlanTriangle triangle{};
  tin.GetTriangle(t, triangle.x1, triangle.y1, z1, triangle.x2, triangle.y2, z2, triangle.x3, triangle.y3, z3);
  return triangle;
}

}  // namespace qorven
