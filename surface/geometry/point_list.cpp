/*
 * Keeps vertices in a table indexed from 1, slot 0 unused, with count as the number in use and
 * listExtents_ as their bounds. AddVertex grows the extents as it goes; ChangePoint, RemovePoint
 * and InsertVertex leave them as they were until UpdateBounds rescans, which MergePointList and
 * Translate call themselves. UpdateBounds also resizes the property sets to count + 1. For
 * polygon, hull and hole lists, ChangePoint copies an edited first or last vertex onto the other
 * end. FindPoint returns the lowest index inside the InFindPointBox tolerance box.
 */
#include "surface/geometry/point_list.h"

#include <algorithm>
#include <array>

#include "surface/geometry/plane_geometry.h"
#include "surface/support/automation_error.h"
#include "surface/support/table_access.h"

namespace qorven {

PointList::PointList() { InitExtents(listExtents_); }

VertexRecord& PointList::vertex(std::int32_t i) { return TableElement(vertexTable_, i); }

const VertexRecord& PointList::vertex(std::int32_t i) const { return const_cast<PointList*>(this)->vertex(i); }

void PointList::Reserve(std::int32_t n) {
  if (n < 0) Raise(errSubscriptOutOfRange);
  // +1 for the unused slot 0.
  vertexTable_.reserve(static_cast<std::size_t>(n) + 1);
}

bool PointList::isClosedKind() const { return Model == tdPolygon || Model == csHull || Model == csHole; }

void PointList::AddVertex(double X, double Y, double z, double t) {
  const std::int32_t added = GrownCount(count);
  // A tag of 0 becomes the vertex's index, so the third vertex added with t 0 gets T 3.
  GrowExtents(listExtents_, PutLastRecord(vertexTable_, added, VertexRecord{X, Y, z, t != 0 ? t : added}));
  count = added;
}

void PointList::GetPoint(std::int32_t idx, double& X, double& Y, double& z) const {
  double t = 0;
  GetPoint(idx, X, Y, z, t);
}

void PointList::GetPoint(std::int32_t idx, double& X, double& Y, double& z, double& t) const {
  if (idx < 0) Raise(errSubscriptOutOfRange);
  // Index 0 or past count leaves the outputs as the caller had them.
  if (idx == 0 || idx > count) return;
  const VertexRecord& v = vertex(idx);
  X = v.X;
  Y = v.Y;
  z = v.Z;
  t = v.T;
}

void PointList::ChangePoint(std::int32_t idx, const std::optional<Variant>& X, const std::optional<Variant>& Y,
                            const std::optional<Variant>& z, const std::optional<Variant>& t) {
  if (idx < 1 || idx > count) return;
  const std::array<const std::optional<Variant>*, 4> given = {&X, &Y, &z, &t};
  std::array<std::optional<double>, 4> values;
  for (std::size_t k = 0; k < given.size(); ++k) {
    // Every given value is converted before the vertex is written; each member not given keeps its
    // value.
    if (given[k]->has_value()) values[k] = (*given[k])->ToDouble();
  }
  VertexRecord& v = vertex(idx);
  v.X = values[0].value_or(v.X);
  v.Y = values[1].value_or(v.Y);
  v.Z = values[2].value_or(v.Z);
  v.T = values[3].value_or(v.T);
  if (!isClosedKind()) return;
  // Editing either end of a closed ring copies it onto the other end, which keeps its own index as
  // tag.
  if (idx == 1) {
    VertexRecord& last = vertex(count);
    last = vertex(1);
    last.T = count;
  } else if (idx == count) {
    VertexRecord& first = vertex(1);
    first = vertex(count);
    first.T = 1;
  }
}

void PointList::RemovePoint(std::int32_t Index) {
  if (Index < 0) Raise(errSubscriptOutOfRange);
  if (Index == 0 || Index > count) return;
  vertex(count);  // the table must hold every vertex that moves
  // Shifts vertices Index + 1 .. count down one slot, over the removed one.
  std::copy(vertexTable_.begin() + Index + 1, vertexTable_.begin() + count + 1, vertexTable_.begin() + Index);
  --count;
  ResizeTable(vertexTable_, count);
  properties_->RemoveSet(Index);
}

bool InFindPointBox(const VertexRecord& v, double X, double Y, double Tolerance, double z) {
  // A z of 0 or below puts no bound on Z.
  const double zLow = z > 0 ? z - Tolerance : -NoValue;
  const double zHigh = z > 0 ? z + Tolerance : NoValue;
  return X - Tolerance <= v.X && v.X <= X + Tolerance && Y - Tolerance <= v.Y && v.Y <= Y + Tolerance &&
         zLow <= v.Z && v.Z <= zHigh;
}

std::int32_t PointList::FindPoint(double X, double Y, double Tolerance, double z) const {
  const std::int32_t n = count;
  for (std::int32_t i = 1; i <= n; ++i) {
    if (InFindPointBox(vertex(i), X, Y, Tolerance, z)) return i;
  }
  return 0;
}

void PointList::GetExtents(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax,
                           double& zmax) const {
  xmin = listExtents_.Min.X;
  ymin = listExtents_.Min.Y;
  zmin = listExtents_.Min.Z;
  xmax = listExtents_.Max.X;
  ymax = listExtents_.Max.Y;
  zmax = listExtents_.Max.Z;
}

void PointList::UpdateBounds() {
  properties_->PurgeDeletedSets();
  if (count < 0) Raise(errSubscriptOutOfRange);
  properties_->Sets.resize(static_cast<std::size_t>(count) + 1);
  InitExtents(listExtents_);
  for (std::int32_t i = 1; i <= count; ++i) GrowExtents(listExtents_, vertex(i));
}

std::vector<VertexRecord> VerticesOf(const PointList& list) {
  std::vector<VertexRecord> vertices(static_cast<std::size_t>(std::max(list.count, 0)));
  for (std::int32_t i = 1; i <= list.count; ++i) {
    VertexRecord& v = vertices[static_cast<std::size_t>(i - 1)];
    list.GetPoint(i, v.X, v.Y, v.Z, v.T);
  }
  return vertices;
}

VertexRecord PerpendicularFoot(const VertexRecord& A, const VertexRecord& B, const VertexRecord& P) {
  if (A.X == B.X) return VertexRecord{A.X, P.Y, 0, 0};
  if (A.Y == B.Y) return VertexRecord{P.X, A.Y, 0, 0};
  // Otherwise P, relative to A, is turned so that AB lies along +X, its Y dropped, and turned
  // back, all through float angles.
  const float theta = TriangleAngles(A, B, VertexRecord{B.X, A.Y, 0, 0});
  VertexRecord along = RotatePoint(VertexRecord{P.X - A.X, P.Y - A.Y, 0, 0}, -theta);
  along.Y = 0;
  const VertexRecord foot = RotatePoint(along, theta);
  return VertexRecord{foot.X + A.X, foot.Y + A.Y, 0, 0};
}

bool PointList::InsertVertex(double X, double Y, double MinRadius, double zMean) {
  const VertexRecord inserted{X, Y, zMean, 0};
  double minX = NoValue;
  double maxX = -NoValue;
  for (std::int32_t i = 1; i <= count; ++i) {
    const double x = vertex(i).X;
    if (x < minX) minX = x;
    if (x > maxX) maxX = x;
  }

  std::int32_t position = 0;  // the new vertex's index
  // A vertex left or right of every X in the list goes at that end with no distance test.
  if (X < minX) {
    position = 1;
  } else if (X > maxX) {
    position = count + 1;
  } else {
    // Otherwise it goes after vertex i of the segment whose perpendicular foot falls on it and
    // lies nearest, closer than MinRadius; strict < keeps the first of equal distances.
    double best = MinRadius;
    for (std::int32_t i = 1; i < count; ++i) {
      const VertexRecord& a = vertex(i);
      const VertexRecord& b = vertex(i + 1);
      const VertexRecord foot = PerpendicularFoot(a, b, inserted);
      if (SegmentRelation(a.X, a.Y, b.X, b.Y, foot.X, foot.Y) != 2) continue;
      const double d = PointDistance2D(inserted, foot);
      if (d < best) {
        best = d;
        position = i + 1;
      }
    }
    // No segment qualifies: the list is left unchanged.
    if (position == 0) {
      LastErrorCode = ecGeneralFailure;
      return false;
    }
  }

  const std::int32_t grown = GrownCount(count);
  if (count > 0) vertex(count);  // the table must hold every vertex that moves
  ResizeTable(vertexTable_, grown);
  count = grown;
  // Shifts position .. old count up one slot to free the new one.
  std::copy_backward(vertexTable_.begin() + position, vertexTable_.begin() + count,
                     vertexTable_.begin() + count + 1);
  vertexTable_[static_cast<std::size_t>(position)] = inserted;
  if (position == 1) vertexTable_[0] = VertexRecord{};
  return true;
}

bool PointList::MergePointList(const PointList& Plist) {
  if (Plist.Model != Model) {
    LastErrorCode = ecWrongFormat;
    return false;
  }
  // n is read once and each vertex copied before AddVertex, so merging a list into itself copies
  // only its original vertices; tags of 0 become the new index.
  const std::int32_t n = Plist.count;
  for (std::int32_t i = 1; i <= n; ++i) {
    const VertexRecord v = Plist.vertex(i);
    AddVertex(v.X, v.Y, v.Z, v.T);
  }
  UpdateBounds();
  return true;
}

void PointList::Translate(double X, double Y, double z) {
  for (std::int32_t i = 1; i <= count; ++i) {
    VertexRecord& v = vertex(i);
    v.X += X;
    v.Y += Y;
    v.Z += z;
  }
  UpdateBounds();
}

void PointList::InvertArray() {
  if (count < 2) return;
  vertex(count);
  // Tags travel with their vertices.
  std::reverse(vertexTable_.begin() + 1, vertexTable_.begin() + count + 1);
}

double PointList::length(bool in3D) const {
  const auto distance = [in3D](const VertexRecord& a, const VertexRecord& b) {
    return in3D ? Distance3D(a.X, a.Y, a.Z, b.X, b.Y, b.Z) : Distance2D(a.X, a.Y, b.X, b.Y);
  };
  double total = 0;
  for (std::int32_t i = 1; i < count; ++i) total += distance(vertex(i), vertex(i + 1));
  // An empty boundary or hole has no closing edge.
  if ((Model == csHull || Model == csHole) && count > 0) total += distance(vertex(count), vertex(1));
  return total;
}

double PointList::Length() const { return length(false); }

double PointList::Length3D() const { return length(true); }

}  // namespace qorven
