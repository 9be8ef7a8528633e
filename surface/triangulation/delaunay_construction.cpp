#include <algorithm>
#include <cmath>

#include "surface/geometry/plane_geometry.h"
#include "surface/support/rounding.h"
#include "surface/support/status.h"
#include "surface/tin/triangle_mesh.h"
#include "surface/triangulation/circum_circle.h"
#include "surface/triangulation/constraint_edges.h"
#include "surface/triangulation/sort_points_by_x.h"
#include "surface/triangulation/triangulator.h"
#include "surface/triangulation/vertex_insertion.h"

namespace qorven {

namespace {

// i / n x 100 to the nearest integer, halves to even, at most 100.
std::int32_t percent(std::int64_t i, std::int64_t n) {
  return std::min(RoundToInt32(static_cast<double>(i) / static_cast<double>(n) * 100), 100);
}

void reportProgress(std::int64_t i, std::int64_t n) { ActiveStatus().SendEvents(percent(i, n), false); }

// Removes the triangles that fail `keep`: a removed position receives the last
// triangle, which is examined next. The table ends at the count.
template <class Keep>
void compact(WorkTriangleTable& triangles, std::int32_t& count, Keep keep) {
  std::int32_t j = 0;
  while (j < count) {
    ++j;
    if (!keep(triangles[static_cast<std::size_t>(j)])) {
      triangles[static_cast<std::size_t>(j)] = triangles[static_cast<std::size_t>(count)];
      --count;
      --j;
    }
  }
  triangles.resize(static_cast<std::size_t>(count) + 1);
}

// Twice the signed area by the trapezoid rule; positive for corners running
// clockwise with X to the east and Y to the north.
double clockwiseArea(const VertexRecord& q1, const VertexRecord& q2, const VertexRecord& q3) {
  const VertexRecord* q[4] = {&q1, &q2, &q3, &q1};
  double s = 0;
  for (int k = 0; k < 3; ++k) s = s + (q[k + 1]->X - q[k]->X) * (q[k]->Y + q[k + 1]->Y) / 2;
  return s;
}

}  // namespace

std::shared_ptr<TriangleMesh> Triangulator::GetTriangleMesh(double ladoMax) {
  LastErrorCode = ecNoErrors;
  if (inputPointCount_ == 0 || keptVertexCount_ == 0) {
    LastErrorCode = ecMissingData;
    return nullptr;
  }
  ActiveStatus().SendPhase("INITTRI");
  ActiveStatus().SendEvents(0, false);
  auto mesh = std::make_shared<TriangleMesh>();

  // ---- Sort, and enclose every vertex in one large triangle ----
  const std::int32_t n = keptVertexCount_;
  keptVertices_.resize(static_cast<std::size_t>(n) + 1);
  SortPointsByX(1, n, keptVertices_);
  const double dx = inputExtents_.Max.X - inputExtents_.Min.X;
  const double dy = inputExtents_.Max.Y - inputExtents_.Min.Y;
  const double dmax = dx > dy ? dx : dy;
  const double xmid = (inputExtents_.Max.X + inputExtents_.Min.X) / 2;
  const double ymid = (inputExtents_.Max.Y + inputExtents_.Min.Y) / 2;
  keptVertices_.push_back(VertexRecord{xmid - 20 * dmax, ymid - 20 * dmax, 0, 0});
  keptVertices_.push_back(VertexRecord{xmid, ymid + 20 * dmax, 0, 0});
  keptVertices_.push_back(VertexRecord{xmid + 20 * dmax, ymid - 20 * dmax, 0, 0});

  // ---- Insert the vertices one by one ----
  ActiveStatus().SendPhase("START_TRIANGULATION");
  WorkTriangleTable triangles;
  if (!InsertVertices(keptVertices_, n, triangles)) {
    CancelRequested = false;
    LastErrorCode = ecInterruptByUser;
    return nullptr;
  }
  std::int32_t count = static_cast<std::int32_t>(triangles.size()) - 1;

  const auto finish = [&]() {
    ActiveStatus().SendEvents(100, false);
    ActiveStatus().SendPhase("IDLE");
    return mesh;
  };
  if (count == 0) {
    LastErrorCode = ecWrongConstraints;
    return finish();
  }

  // ---- Drop the triangles of the enclosing triangle ----
  compact(triangles, count, [n](const WorkTriangle& t) { return t.V1 <= n && t.V2 <= n && t.V3 <= n; });

  // ---- Force the constraint segments, then cut to the boundary and the holes ----
  // After a first call the segments are spent: a second call without a new
  // Initialise triangulates the same vertices without constraints.
  if (constraintEndCount_ > 0 && static_cast<std::int32_t>(constraintEnds_.size()) > constraintEndCount_) {
    ActiveStatus().SendPhase("SET_CONSTRAINTS");
    const std::int32_t segments = constraintEndCount_ / 2;
    TriangleBoxIndex index(triangles, count, keptVertices_);
    for (std::int32_t k = 1; k <= segments; ++k) {
      reportProgress(k, segments);
      const PlanPoint& a = constraintEnds_[static_cast<std::size_t>(2 * k - 1)];
      const PlanPoint& b = constraintEnds_[static_cast<std::size_t>(2 * k)];
      if (InsertConstraintEdge(a, b, triangles, count, keptVertices_, &index) == -1) {
        LastErrorCode = ecWrongConstraints;
      }
    }
    if (hullEndCount_ > 0) removeOutsideHull(triangles, count);
    if (holeCount_ > 0) removeInHoles(triangles, count);
    constraintEnds_.clear();
  }

  count = static_cast<std::int32_t>(triangles.size()) - 1;
  if (count == 0) {
    LastErrorCode = ecWrongConstraints;
    return finish();
  }
  compact(triangles, count, [](const WorkTriangle& t) { return !t.IsRemoved(); });

  // ---- Output ----
  ActiveStatus().SendPhase("SAVING_TRIANGLES");
  ReserveTables(*mesh, n, count);
  for (std::int32_t i = 1; i <= n; ++i) {
    reportProgress(i, n);
    const VertexRecord& v = keptVertices_[static_cast<std::size_t>(i)];
    mesh->AddPoint(v.X, v.Y, v.Z, v.T);
  }
  if (count == 0) {
    LastErrorCode = ecWrongConstraints;
    return finish();
  }
  for (std::int32_t j = 1; j <= count; ++j) {
    const WorkTriangle& t = triangles[static_cast<std::size_t>(j)];
    std::int32_t a = t.V1, b = t.V2, c = t.V3;
    const auto vertex = [this](std::int32_t i) -> const VertexRecord& { return keptVertices_[static_cast<std::size_t>(i)]; };
    if (clockwiseArea(vertex(a), vertex(b), vertex(c)) < 0) std::swap(b, c);
    const VertexRecord& va = vertex(a);
    const VertexRecord& vb = vertex(b);
    const VertexRecord& vc = vertex(c);
    if (SamePoint3D(va, vb) || SamePoint3D(vb, vc) || SamePoint3D(va, vc)) continue;
    if (distp1p2(va.X, va.Y, vb.X, vb.Y) >= ladoMax || distp1p2(vb.X, vb.Y, vc.X, vc.Y) >= ladoMax ||
        distp1p2(vc.X, vc.Y, va.X, va.Y) >= ladoMax) {
      continue;
    }
    if (va.Z == NoElevation || vb.Z == NoElevation || vc.Z == NoElevation) continue;
    mesh->AddTriangle(va.X, va.Y, va.Z, a, vb.X, vb.Y, vb.Z, b, vc.X, vc.Y, vc.Z, c);
  }
  return finish();
}

}  // namespace qorven
