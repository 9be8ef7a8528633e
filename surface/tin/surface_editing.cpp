#include "surface/tin/triangle_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "surface/support/automation_error.h"
#include "surface/support/rounding.h"
#include "surface/support/status.h"
#include "surface/tin/near_point_set.h"

namespace qorven {

namespace {

std::array<VertexRecord*, 3> verticesOf(TriangleRecord& t) { return {&t.V1, &t.V2, &t.V3}; }

}  // namespace

void TriangleMesh::RemoveUnusedPoints() {
  NearPointSet vertices;
  for (TriangleRecord& t : triangles()) {
    for (const VertexRecord* v : verticesOf(t)) vertices.Add(*v);
  }
  const std::span<VertexRecord> all = points();
  std::int32_t kept = 0;
  for (const VertexRecord& p : all) {
    if (vertices.ContainsNear(p)) pointTable_[static_cast<std::size_t>(++kept)] = p;
  }
  PointCount = kept;
  pointTable_.resize(static_cast<std::size_t>(kept) + 1);
}

void TriangleMesh::RemoveTriangle(std::int32_t Index) {
  if (Index < 1 || Index > TriangleCount) return;
  triangles();  // every triangle that moves down must be held
  const TriangleRecord removed = triangle(Index);
  // The set goes with its triangle at once, so every later triangle keeps its own.
  properties_.RemoveSet(Index);
  triangleTable_.erase(triangleTable_.begin() + Index);
  --TriangleCount;
  triangleTable_.resize(static_cast<std::size_t>(TriangleCount) + 1);

  // A point of the removed triangle that no remaining triangle uses must go.
  const auto stillUsed = [this](double index) {
    if (!(index > 0)) return true;
    for (const TriangleRecord& t : triangles()) {
      if (t.V1.T == index || t.V2.T == index || t.V3.T == index) return true;
    }
    return false;
  };
  if (!stillUsed(removed.V1.T) || !stillUsed(removed.V2.T) || !stillUsed(removed.V3.T)) Reindex();
}

void TriangleMesh::MergeTriangleMesh(const std::shared_ptr<TriangleMesh>& TriMesh, bool DoReindex) {
  NearPointSet known;
  mergeTriangleMesh(TriMesh, DoReindex, known);
}

void TriangleMesh::mergeTriangleMesh(const std::shared_ptr<TriangleMesh>& TriMesh, bool DoReindex,
                                     NearPointSet& known) {
  LastErrorCode = ecNoErrors;
  if (!TriMesh) return;
  const TriangleMesh& other = *TriMesh;  // may be this surface itself

  const auto learnPoints = [&] {
    known = NearPointSet();
    for (const VertexRecord& p : points()) known.Add(p);
  };
  // The caller's set holds this surface's first points; those appended since join it.
  const std::span<const VertexRecord> all = points();
  for (std::size_t i = known.Size(); i < all.size(); ++i) known.Add(all[i]);
  const std::int32_t pointTotal = other.PointCount;
  for (std::int32_t i = 1; i <= pointTotal; ++i) {
    ActiveStatus().SendEvents(std::min(100, RoundToInt32(static_cast<double>(i) / pointTotal * 100)));
    if (CancelRequested) {
      CancelRequested = false;
      LastErrorCode = ecInterruptByUser;
      return;
    }
    // A progress handler may have run other work on this surface.
    if (known.Size() != static_cast<std::size_t>(std::max(PointCount, 0))) learnPoints();
    const VertexRecord p = other.point(i);
    if (!known.ContainsNear(p)) {
      AddPoint(p.X, p.Y, p.Z);
      known.Add(pointTable_[static_cast<std::size_t>(PointCount)]);
    }
  }

  const std::int32_t triangleTotal = other.TriangleCount;
  for (std::int32_t i = 1; i <= triangleTotal; ++i) {
    const TriangleRecord t = other.triangle(i);
    AddTriangle(t.V1.X, t.V1.Y, t.V1.Z, 0, t.V2.X, t.V2.Y, t.V2.Z, 0, t.V3.X, t.V3.Y, t.V3.Z, 0);
    TriangleRecord& added = triangle(TriangleCount);
    added.Color = t.Color;
    added.Group = t.Group;
  }
  if (DoReindex) Reindex();
}

void TriangleMesh::ChangePoint(std::int32_t Index, double X, double Y, double z) {
  if (TriangleCount <= 0) return;
  if (triangle(1).V1.T == 0) Reindex();
  if (Index > PointCount) {
    LastErrorCode = ecMissingData;
    return;
  }
  VertexRecord& moved = point(Index);
  moved = VertexRecord{X, Y, z, static_cast<double>(Index)};
  for (TriangleRecord& t : triangles()) {
    for (VertexRecord* v : verticesOf(t)) {
      if (v->T == Index) *v = moved;
    }
  }
}

void TriangleMesh::ChangeElevations(const std::function<double(double)>& newElevation) {
  if (TriangleCount <= 0) return;
  if (triangle(1).V1.T == 0) Reindex();
  for (std::int32_t i = 1; i <= PointCount; ++i) {
    VertexRecord& p = point(i);
    p = VertexRecord{p.X, p.Y, newElevation(p.Z), static_cast<double>(i)};
  }
  // A vertex follows the point whose index it carries exactly, as ChangePoint's test has it.
  for (TriangleRecord& t : triangles()) {
    for (VertexRecord* v : verticesOf(t)) {
      if (v->T >= 1 && v->T <= PointCount && v->T == std::trunc(v->T)) *v = point(static_cast<std::int32_t>(v->T));
    }
  }
}

void TriangleMesh::Translate(double X, double Y, double z) {
  // Every index is checked before anything moves, so a bad one leaves the surface as it was.
  const std::span<VertexRecord> shifted = points();
  for (TriangleRecord& t : triangles()) {
    for (const VertexRecord* v : verticesOf(t)) point(RoundToInt32(v->T));
  }

  for (VertexRecord& p : shifted) {
    p.X += X;
    p.Y += Y;
    p.Z += z;
  }
  for (TriangleRecord& t : triangles()) {
    for (VertexRecord* v : verticesOf(t)) {
      const std::int32_t index = RoundToInt32(v->T);
      *v = point(index);
      v->T = index;
    }
  }
}

void TriangleMesh::InvertTriangleOrientation(std::int32_t Index) {
  TriangleRecord& t = triangle(Index);
  std::swap(t.V1, t.V3);
}

}  // namespace qorven
