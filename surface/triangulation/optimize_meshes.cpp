#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "surface/support/automation_error.h"
#include "surface/tin/triangle_mesh.h"
#include "surface/triangulation/plan_point_lookup.h"
#include "surface/triangulation/triangulator.h"

namespace qorven {

namespace {

// The longest triangle side of the clipped surfaces.
constexpr double longestSide = 1000;

// Whether FindPoint(x, y, 0.001, 0) on `among` finds every vertex of `list`.
bool allFoundIn(const PointList& list, const PointList& among) {
  // Both from 1, as the hash wants them.
  std::vector<VertexRecord> reach = VerticesOf(among);
  reach.insert(reach.begin(), VertexRecord{});
  std::vector<VertexRecord> sought = VerticesOf(list);
  sought.insert(sought.begin(), VertexRecord{});
  reach.insert(reach.end(), sought.begin() + 1, sought.end());
  PlanPointLookup lookup(reach);
  for (std::int32_t i = 1; i <= among.count; ++i) lookup.Add(i, reach[static_cast<std::size_t>(i)]);
  for (std::int32_t i = 1; i <= list.count; ++i) {
    const VertexRecord& v = sought[static_cast<std::size_t>(i)];
    if (!lookup.Finds(v.X, v.Y)) return false;
  }
  return true;
}

// The outline in plan: its vertices at elevation 0.
std::shared_ptr<PointList> inPlan(const PointList& outline) {
  auto plan = std::make_shared<PointList>();
  plan->Model = outline.Model;
  for (std::int32_t i = 1; i <= outline.count; ++i) {
    double x = 0, y = 0, z = 0;
    outline.GetPoint(i, x, y, z);
    plan->AddVertex(x, y, 0);
  }
  return plan;
}

// Gives each vertex of the outline the surface's elevation where the surface holds it.
void takeElevations(PointList& outline, const TriangleMesh& surface) {
  for (std::int32_t i = 1; i <= outline.count; ++i) {
    double x = 0, y = 0, z = 0;
    outline.GetPoint(i, x, y, z);
    const double onSurface = surface.InterpolateZ(x, y, z);
    if (onSurface != z) outline.ChangePoint(i, std::nullopt, std::nullopt, Variant(onSurface));
  }
}

std::shared_ptr<TriangleMesh> triangulateInside(PointList& points,
                                                const std::shared_ptr<Collection<PointList>>& outline) {
  Triangulator triangulator;
  triangulator.Initialise(points, outline);
  return triangulator.TakeTriangleMesh(longestSide);
}

}  // namespace

void Triangulator::OptimizeMeshes(std::shared_ptr<TriangleMesh>& m1, std::shared_ptr<TriangleMesh>& m2) const {
  if (!m1 || !m2) Raise(errObjectNotSet);
  const std::shared_ptr<PointList> outline1 = m1->GetConcaveHull(false);
  const std::shared_ptr<PointList> outline2 = m2->GetConcaveHull(false);
  if (!outline1 || !outline2) Raise(errObjectNotSet);
  if (allFoundIn(*outline1, *outline2)) return;

  // The overlap outline chains its pieces where they meet in space; the two outlines
  // carry different surfaces' elevations, so where they share a vertex they would not
  // meet. Compared in plan they do; the common outline takes each surface's elevations
  // below.
  const std::shared_ptr<PointList> common = inPlan(*outline1)->BooleanXOR(*inPlan(*outline2));
  if (!common) Raise(errObjectNotSet);
  common->Model = csHull;
  const std::shared_ptr<PointList> common2 = common->Clone();
  takeElevations(*common, *m1);
  takeElevations(*common2, *m2);

  const std::shared_ptr<PointList> points1 = m1->GetPointList();
  const std::shared_ptr<PointList> points2 = m2->GetPointList();
  auto boundary = std::make_shared<Collection<PointList>>();
  boundary->Add(common);
  m1 = triangulateInside(*points1, boundary);
  boundary->Remove(1);
  boundary->Add(common2);
  m2 = triangulateInside(*points2, boundary);
}

}  // namespace qorven
