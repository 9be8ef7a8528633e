/*
 * Provides the surface's storage primitives: checked access to the point and triangle tables,
 * appends of single points and triangles, reservation and adoption of a whole point table, and the
 * plain getters and setters of triangle fields. The non-const triangle() and triangles(), and
 * AddTriangle, call trianglesChanged so the triangle grid is rebuilt before the next point query;
 * the const accessors leave it. Points grow the extents as they arrive, whereas triangles never
 * touch them.
 */
#include "surface/tin/triangle_mesh.h"

#include <algorithm>

#include "surface/geometry/plane_geometry.h"
#include "surface/support/automation_error.h"
#include "surface/support/table_access.h"

namespace qorven {

namespace {

// Shared by the surface's extents and one triangle's, so both write their six outputs alike.
void writeExtents(const ExtentsRecord& extents, double& xmin, double& ymin, double& zmin, double& xmax, double& ymax,
                  double& zmax) {
  xmin = extents.Min.X;
  ymin = extents.Min.Y;
  zmin = extents.Min.Z;
  xmax = extents.Max.X;
  ymax = extents.Max.Y;
  zmax = extents.Max.Z;
}

}  // namespace

TriangleMesh::TriangleMesh() { InitExtents(meshExtents_); }

VertexRecord& TriangleMesh::point(std::int32_t i) { return TableElement(pointTable_, i); }

const VertexRecord& TriangleMesh::point(std::int32_t i) const { return TableElement(pointTable_, i); }

// The revision is bumped before the reference is handed out, since the caller may write through
// it; a mere read through a non-const surface marks the grid stale as well.
TriangleRecord& TriangleMesh::triangle(std::int32_t i) {
  trianglesChanged();
  return TableElement(triangleTable_, i);
}

const TriangleRecord& TriangleMesh::triangle(std::int32_t i) const { return TableElement(triangleTable_, i); }

std::span<VertexRecord> TriangleMesh::points() { return UsedElements(pointTable_, PointCount); }

// As with triangle(), the span is writable, so the grid is marked stale before it is returned.
std::span<TriangleRecord> TriangleMesh::triangles() {
  trianglesChanged();
  return UsedElements(triangleTable_, TriangleCount);
}

std::span<const TriangleRecord> TriangleMesh::triangles() const { return UsedElements(triangleTable_, TriangleCount); }

// count is the new PointCount, and PointCount is written only once the record is stored; a point
// added fifth with t 0 gets T 5.
void TriangleMesh::AddPoint(double X, double Y, double z, double t) {
  const std::int32_t count = GrownCount(PointCount);
  const VertexRecord& added = PutLastRecord(pointTable_, count, VertexRecord{X, Y, z, t != 0 ? t : count});
  PointCount = count;
  GrowExtents(meshExtents_, added);
}

void TriangleMesh::GetPoint(std::int32_t idx, double& X, double& Y, double& z) const {
  double t = 0;
  GetPoint(idx, X, Y, z, t);
}

void TriangleMesh::GetPoint(std::int32_t idx, double& X, double& Y, double& z, double& t) const {
  if (idx < 1 || idx > PointCount) return;
  const VertexRecord& p = point(idx);
  X = p.X;
  Y = p.Y;
  z = p.Z;
  t = p.T;
}

void TriangleMesh::AddTriangle(double x1, double y1, double z1, std::int32_t i1, double x2, double y2, double z2,
                               std::int32_t i2, double x3, double y3, double z3, std::int32_t i3) {
  const std::int32_t count = GrownCount(TriangleCount);
  const TriangleRecord added{VertexRecord{x1, y1, z1, static_cast<double>(i1)},
                             VertexRecord{x2, y2, z2, static_cast<double>(i2)},
                             VertexRecord{x3, y3, z3, static_cast<double>(i3)}};
  // The triangle's T values carry the point indexes as doubles.
  PutLastRecord(triangleTable_, count, added);
  trianglesChanged();
  TriangleCount = count;
}

void ReserveTables(TriangleMesh& mesh, std::int32_t points, std::int32_t triangles) {
  // One extra element each for the spare element 0; negative counts are taken as 0.
  mesh.pointTable_.reserve(static_cast<std::size_t>(std::max(mesh.PointCount, 0)) +
                           static_cast<std::size_t>(std::max(points, 0)) + 1);
  mesh.triangleTable_.reserve(static_cast<std::size_t>(std::max(mesh.TriangleCount, 0)) +
                              static_cast<std::size_t>(std::max(triangles, 0)) + 1);
}

void AdoptPoints(TriangleMesh& mesh, std::vector<VertexRecord> table) {
  // A table that is empty or holds only the spare element adds nothing.
  if (table.size() < 2) return;
  // A surface that already has points, or a table too long for a 32-bit count, goes point by point
  // through AddPoint.
  if (mesh.PointCount != 0 || !mesh.pointTable_.empty() ||
      table.size() - 1 > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    for (std::size_t i = 1; i < table.size(); ++i) mesh.AddPoint(table[i].X, table[i].Y, table[i].Z, table[i].T);
    return;
  }
  for (std::size_t i = 1; i < table.size(); ++i) {
    VertexRecord& p = table[i];
    // Gives T = index where T is 0, as AddPoint does.
    if (p.T == 0) p.T = static_cast<double>(i);
    GrowExtents(mesh.meshExtents_, p);
  }
  // The count is taken before the move, which leaves table empty.
  mesh.PointCount = static_cast<std::int32_t>(table.size() - 1);
  mesh.pointTable_ = std::move(table);
}

void TriangleMesh::GetTriangle(std::int32_t idx, double& x1, double& y1, double& z1, double& x2, double& y2, double& z2,
                               double& x3, double& y3, double& z3) const {
  // Only the upper bound is tested: 0 reads the spare triangle, and a negative idx reaches
  // triangle(), which raises.
  if (idx > TriangleCount) return;
  const TriangleRecord& t = triangle(idx);
  x1 = t.V1.X;
  y1 = t.V1.Y;
  z1 = t.V1.Z;
  x2 = t.V2.X;
  y2 = t.V2.Y;
  z2 = t.V2.Z;
  x3 = t.V3.X;
  y3 = t.V3.Y;
  z3 = t.V3.Z;
}

void TriangleMesh::GetExtents(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax,
                              double& zmax) const {
  writeExtents(meshExtents_, xmin, ymin, zmin, xmax, ymax, zmax);
}

void TriangleMesh::GetTriangleExtents(std::int32_t Index, double& xmin, double& ymin, double& zmin, double& xmax,
                                      double& ymax, double& zmax) const {
  // Unlike GetTriangle this passes over 0; a negative Index still raises in triangle().
  if (Index == 0 || Index > TriangleCount) return;
  const TriangleRecord& t = triangle(Index);
  ExtentsRecord extents;
  InitExtents(extents);
  GrowExtents(extents, t.V1);
  GrowExtents(extents, t.V2);
  GrowExtents(extents, t.V3);
  writeExtents(extents, xmin, ymin, zmin, xmax, ymax, zmax);
}

std::int32_t TriangleMesh::Color(std::int32_t Index) const { return triangle(Index).Color; }

// The setters go through the non-const triangle(), so colour, group or selection changes also mark
// the grid stale, though they move no vertex.
void TriangleMesh::SetColor(std::int32_t Index, std::int32_t value) { triangle(Index).Color = value; }

std::int32_t TriangleMesh::Group(std::int32_t TriangleIndex) const { return triangle(TriangleIndex).Group; }

void TriangleMesh::SetGroup(std::int32_t TriangleIndex, std::int32_t value) { triangle(TriangleIndex).Group = value; }

bool TriangleMesh::Selected(std::int32_t Index) const { return triangle(Index).Selected; }

void TriangleMesh::SetSelected(std::int32_t Index, bool value) { triangle(Index).Selected = value; }

}  // namespace qorven
