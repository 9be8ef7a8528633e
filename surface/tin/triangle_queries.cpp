/*
 * Answers point-location and elevation queries on the mesh's triangle table, where element 0 is a
 * spare and triangles are 1-based. locatableTriangles clamps TriangleCount to what the table
 * holds, and triangleGrid caches a grid over that slice, rebuilding it when the revision or count
 * no longer matches. TriangleAt, FindTriangle and InterpolateZ ask the grid for the first triangle
 * that passes a test. They raise Subscript out of range when nothing is found while TriangleCount
 * exceeds the table.
 */
#include "surface/tin/triangle_mesh.h"

#include <algorithm>
#include <memory>

#include "surface/geometry/plane_geometry.h"
#include "surface/support/automation_error.h"
#include "surface/tin/point_in_triangle.h"
#include "surface/tin/triangle_grid.h"

namespace qorven {

// ---- Point location ----

std::span<const TriangleRecord> TriangleMesh::locatableTriangles() const {
  // The table's size less the spare, never below 0. For example, a table of 5 elements with
  // TriangleCount 7 gives held 4 and count 4, so the span covers elements 1 to 4. An empty table
  // gives held 0.
  const auto held = static_cast<std::int32_t>(std::max<std::size_t>(triangleTable_.size(), 1) - 1);
  const std::int32_t count = std::clamp(TriangleCount, 0, held);
  return std::span<const TriangleRecord>(triangleTable_).subspan(count > 0 ? 1 : 0, static_cast<std::size_t>(count));
}

bool TriangleMesh::trianglesBeyondTable() const {
  return TriangleCount > static_cast<std::int32_t>(locatableTriangles().size());
}

// The grid is shared and replaced, never rebuilt in place, so references handed out earlier stay
// valid until the next rebuild.
const TriangleGrid& TriangleMesh::triangleGrid() const {
  const std::span<const TriangleRecord> triangles = locatableTriangles();
  // A client may have written TriangleCount without changing the table.
  const bool current = triangleGrid_ && triangleGridRevision_ == trianglesRevision_ &&
                       triangleGrid_->Count() == static_cast<std::int32_t>(triangles.size());
  if (!current) {
    triangleGrid_ = std::make_shared<const TriangleGrid>(triangles);
    triangleGridRevision_ = trianglesRevision_;
  }
  return *triangleGrid_;
}

// ---- Queries ----

bool TriangleMesh::PointInsideTriangle(std::int32_t idx, double X, double Y) const {
  if (idx < 1 || idx > TriangleCount) return false;
  return InsideOpenRing(triangle(idx), X, Y);
}

std::int32_t TriangleMesh::TriangleAt(double X, double Y) const {
  const std::span<const TriangleRecord> triangles = locatableTriangles();
  const std::int32_t found = triangleGrid().First(
      triangles, X, Y, [&](std::int32_t, const TriangleRecord& t) { return InsideOpenRing(t, X, Y); });
  // A scan would have gone on to the triangles the table does not hold.
  if (found == 0 && trianglesBeyondTable()) Raise(errSubscriptOutOfRange);
  return found;
}

std::int32_t TriangleMesh::FindTriangle(double x1, double y1, double z1, double x2, double y2, double z2, double x3,
                                        double y3, double z3, bool CheckZ) const {
  // The given corners carry T 0; only their positions, and Z when CheckZ is set, are compared.
  const VertexRecord given[] = {{x1, y1, z1, 0}, {x2, y2, z2, 0}, {x3, y3, z3, 0}};
  const std::span<const TriangleRecord> triangles = locatableTriangles();
  const auto matchesAll = [&](std::int32_t, const TriangleRecord& t) {
    return std::all_of(std::begin(given), std::end(given), [&](const VertexRecord& p) {
      return SamePoint(p, t.V1, CheckZ) || SamePoint(p, t.V2, CheckZ) || SamePoint(p, t.V3, CheckZ);
    });
  };
  // A triangle that matches the first given point reaches it.
  const std::int32_t found = triangleGrid().First(triangles, x1, y1, matchesAll);
  if (found == 0 && trianglesBeyondTable()) Raise(errSubscriptOutOfRange);
  return found;
}

double TriangleMesh::InterpolateZ(double X, double Y, double DefaultValue) const {
  const std::span<const TriangleRecord> triangles = locatableTriangles();
  double z = DefaultValue;
  triangleGrid().First(triangles, X, Y, [&](std::int32_t, const TriangleRecord& t) {
    // The test includes the box check, and a point in no triangle leaves DefaultValue in place.
    if (!InsideBoxAndRing(t, X, Y)) return false;
    z = PlaneElevation(t, X, Y);
    return true;
  });
  return z;
}

double TriangleMesh::GetZ(std::int32_t TriIndex, double X, double Y) const {
  if (TriIndex == 0 || TriIndex > TriangleCount) return 0;
  const TriangleRecord& t = triangle(TriIndex);
  // A zero PlanCross skips PlaneElevation and gives the first corner's elevation.
  if (PlanCross(t) == 0) return t.V1.Z;
  return PlaneElevation(t, X, Y);
}

}  // namespace qorven
