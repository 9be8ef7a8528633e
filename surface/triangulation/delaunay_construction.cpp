#include <algorithm>
#include <cmath>

#include "surface/geometry/plane_geometry.h"
#include "surface/support/page_release.h"
#include "surface/support/rounding.h"
#include "surface/support/status.h"
#include "surface/tin/triangle_mesh.h"
#include "surface/triangulation/constraint_edges.h"
#include "surface/triangulation/exact_predicates.h"
#include "surface/triangulation/hull_cover.h"
#include "surface/triangulation/plan_frame.h"
#include "surface/triangulation/sort_points_by_x.h"
#include "surface/triangulation/triangulator.h"
#include "surface/triangulation/vertex_insertion.h"
#include "surface/triangulation/vertex_stars.h"

namespace qorven {

namespace {

// i / n x 100 to the nearest integer, halves to even, at most 100.
std::int32_t percent(std::int64_t i, std::int64_t n) {
  return std::min(RoundToInt32(static_cast<double>(i) / static_cast<double>(n) * 100), 100);
}

void reportProgress(std::int64_t i, std::int64_t n) { ActiveStatus().SendEvents(percent(i, n), false); }

// Lends the sorted vertices 1..n of the kept table to one construction, moved into the
// frame of the geometric tests and followed by room for the enclosing vertices, and
// gives them back moved home however the construction ends. Both moves are exact for
// coordinates of the frame's range, so the kept table keeps the values it had.
class FrameVertices {
 public:
  FrameVertices(VertexTable& kept, std::int32_t n, const PlanFrame& frame)
      : Table(std::move(kept)), kept_(kept), n_(n), frame_(frame) {
    for (std::int32_t i = 1; i <= n_; ++i) Table[static_cast<std::size_t>(i)] = frame_.Moved(Table[static_cast<std::size_t>(i)]);
  }
  FrameVertices(const FrameVertices&) = delete;
  FrameVertices& operator=(const FrameVertices&) = delete;
  ~FrameVertices() {
    if (givenAway_) return;
    for (std::int32_t i = 1; i <= n_; ++i) Table[static_cast<std::size_t>(i)] = frame_.Restored(Table[static_cast<std::size_t>(i)]);
    Table.resize(static_cast<std::size_t>(n_) + 1);
    kept_ = std::move(Table);
  }

  // Ends the loan for a caller that keeps the vertices: they come back moved home,
  // without the enclosing vertices, and the kept table stays empty. `each` is called
  // with each vertex's index, in order, before it is moved home.
  template <class Each>
  VertexTable GiveAway(Each each) {
    for (std::int32_t i = 1; i <= n_; ++i) {
      each(i);
      Table[static_cast<std::size_t>(i)] = frame_.Restored(Table[static_cast<std::size_t>(i)]);
    }
    Table.resize(static_cast<std::size_t>(n_) + 1);
    givenAway_ = true;
    return std::move(Table);
  }

  VertexTable Table;

 private:
  VertexTable& kept_;
  const std::int32_t n_;
  const PlanFrame& frame_;
  bool givenAway_ = false;
};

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

// Why a segment was refused, in the words of the list of refused segments.
std::string reasonOf(SegmentOutcome outcome) {
  switch (outcome) {
    case SegmentOutcome::EndNotAVertex:
      return "an end is not a vertex of the surface (outside the boundary?)";
    case SegmentOutcome::CrossesConstraint:
      return "it crosses a constraint segment inserted before it";
    default:
      return "the triangles it crosses could not be refilled";
  }
}

}  // namespace

std::shared_ptr<TriangleMesh> Triangulator::GetTriangleMesh(double ladoMax) { return triangulate(ladoMax, false); }

std::shared_ptr<TriangleMesh> Triangulator::TakeTriangleMesh(double ladoMax) { return triangulate(ladoMax, true); }

std::shared_ptr<TriangleMesh> Triangulator::triangulate(double ladoMax, bool handOver) {
  LastErrorCode = ecNoErrors;
  RefusedSegments.clear();
  if (inputPointCount_ == 0 || keptVertexCount_ == 0) {
    LastErrorCode = ecMissingData;
    return nullptr;
  }
  const std::int32_t n = keptVertexCount_;
  keptVertices_.resize(static_cast<std::size_t>(n) + 1);
  const bool constrained =
      constraintEndCount_ > 0 && static_cast<std::int32_t>(constraintEnds_.size()) > constraintEndCount_;

  // ---- The frame of the geometric tests ----
  PlanFrame frame;
  for (std::int32_t i = 1; i <= n; ++i) {
    const VertexRecord& v = keptVertices_[static_cast<std::size_t>(i)];
    frame.Include(v.X, v.Y);
  }
  frame.Include(inputExtents_.Min.X, inputExtents_.Min.Y);
  frame.Include(inputExtents_.Max.X, inputExtents_.Max.Y);
  for (std::int32_t k = 1; constrained && k <= constraintEndCount_; ++k) {
    frame.Include(constraintEnds_[static_cast<std::size_t>(k)].X, constraintEnds_[static_cast<std::size_t>(k)].Y);
  }
  if (!frame.Fix()) {
    LastErrorCode = ecGeneralFailure;
    return nullptr;
  }

  ActiveStatus().SendPhase("INITTRI");
  ActiveStatus().SendEvents(0, false);
  auto mesh = std::make_shared<TriangleMesh>();

  // ---- Sort, and enclose every vertex in one large triangle ----
  SortPointsByX(1, n, keptVertices_);
  FrameVertices lent(keptVertices_, n, frame);
  VertexTable& vertices = lent.Table;
  ExtentsRecord movedExtents = inputExtents_;
  const PlanPoint movedMin = frame.Moved(PlanPoint{inputExtents_.Min.X, inputExtents_.Min.Y});
  const PlanPoint movedMax = frame.Moved(PlanPoint{inputExtents_.Max.X, inputExtents_.Max.Y});
  movedExtents.Min.X = movedMin.X, movedExtents.Min.Y = movedMin.Y;
  movedExtents.Max.X = movedMax.X, movedExtents.Max.Y = movedMax.Y;
  const double dx = movedExtents.Max.X - movedExtents.Min.X;
  const double dy = movedExtents.Max.Y - movedExtents.Min.Y;
  const double dmax = dx > dy ? dx : dy;
  const double xmid = (movedExtents.Max.X + movedExtents.Min.X) / 2;
  const double ymid = (movedExtents.Max.Y + movedExtents.Min.Y) / 2;
  vertices.resize(static_cast<std::size_t>(n) + 1);
  vertices.push_back(VertexRecord{xmid - 20 * dmax, ymid - 20 * dmax, 0, 0});
  vertices.push_back(VertexRecord{xmid, ymid + 20 * dmax, 0, 0});
  vertices.push_back(VertexRecord{xmid + 20 * dmax, ymid - 20 * dmax, 0, 0});

  // ---- Insert the vertices one by one ----
  ActiveStatus().SendPhase("START_TRIANGULATION");
  WorkTriangleTable triangles;
  if (!InsertVertices(vertices, n, triangles)) {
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

  // ---- Drop the triangles of the enclosing triangle; cover the convex hull ----
  // The enclosing triangle's circles keep thin triangles along the hull out: they join
  // the table after the others, which keep their places.
  const auto inside = [n](const WorkTriangle& t) { return t.V1 <= n && t.V2 <= n && t.V3 <= n; };
  const WorkTriangleTable pockets = CoverConvexHull(triangles, n, vertices);
  compact(triangles, count, inside);
  triangles.insert(triangles.end(), pockets.begin(), pockets.end());
  count = static_cast<std::int32_t>(triangles.size()) - 1;

  // ---- Force the constraint segments, then cut to the boundary and the holes ----
  // After a first call the segments are spent: a second call without a new
  // Initialise triangulates the same vertices without constraints.
  if (constrained) {
    ActiveStatus().SendPhase("SET_CONSTRAINTS");
    for (std::size_t k = 1; k < constraintEnds_.size(); ++k) constraintEnds_[k] = frame.Moved(constraintEnds_[k]);
    const std::int32_t segments = constraintEndCount_ / 2;
    TriangleBoxIndex index(triangles, count, vertices);
    VertexStars stars(triangles, count, vertices);
    ConstrainedEdges forced;
    for (std::int32_t k = 1; k <= segments; ++k) {
      reportProgress(k, segments);
      const PlanPoint& a = constraintEnds_[static_cast<std::size_t>(2 * k - 1)];
      const PlanPoint& b = constraintEnds_[static_cast<std::size_t>(2 * k)];
      const SegmentOutcome outcome = ForceConstraintSegment(a, b, triangles, count, vertices, &index, forced, &stars);
      if (outcome != SegmentOutcome::Inserted) {
        LastErrorCode = ecWrongConstraints;
        const auto source = segmentSource(k);
        RefusedSegments.push_back(RefusedSegment{source[0], source[1], reasonOf(outcome)});
      }
    }
    if (hullEndCount_ > 0) removeOutsideHull(triangles, count, vertices);
    if (holeCount_ > 0) removeInHoles(triangles, count, vertices);
    constraintEnds_.clear();
  }

  count = static_cast<std::int32_t>(triangles.size()) - 1;
  if (count == 0) {
    LastErrorCode = ecWrongConstraints;
    return finish();
  }
  compact(triangles, count, [](const WorkTriangle& t) { return !t.IsRemoved(); });

  // ---- Output ----
  // The triangles go first: their work table is freed before the points are written.
  ActiveStatus().SendPhase("SAVING_TRIANGLES");
  ReserveTables(*mesh, handOver ? 0 : n, count);
  const auto vertex = [&](std::int32_t i) { return frame.Restored(vertices[static_cast<std::size_t>(i)]); };
  // The work table is read once, front to back: what has been read goes back to the
  // system as the surface's larger records fill up.
  constexpr std::int32_t releaseStep = 1 << 16;
  for (std::int32_t j = 1; j <= count; ++j) {
    if (j % releaseStep == 0) ReleasePages(triangles.data(), triangles.data() + j);
    const WorkTriangle& t = triangles[static_cast<std::size_t>(j)];
    std::int32_t a = t.V1, b = t.V2, c = t.V3;
    // Clockwise: counter-clockwise corners swap their last two.
    if (Orientation(vertices[static_cast<std::size_t>(a)], vertices[static_cast<std::size_t>(b)],
                    vertices[static_cast<std::size_t>(c)]) > 0) {
      std::swap(b, c);
    }
    const VertexRecord va = vertex(a);
    const VertexRecord vb = vertex(b);
    const VertexRecord vc = vertex(c);
    if (SamePoint3D(va, vb) || SamePoint3D(vb, vc) || SamePoint3D(va, vc)) continue;
    if (distp1p2(va.X, va.Y, vb.X, vb.Y) >= ladoMax || distp1p2(vb.X, vb.Y, vc.X, vc.Y) >= ladoMax ||
        distp1p2(vc.X, vc.Y, va.X, va.Y) >= ladoMax) {
      continue;
    }
    if (va.Z == NoElevation || vb.Z == NoElevation || vc.Z == NoElevation) continue;
    mesh->AddTriangle(va.X, va.Y, va.Z, a, vb.X, vb.Y, vb.Z, b, vc.X, vc.Y, vc.Z, c);
  }
  WorkTriangleTable().swap(triangles);
  if (handOver) {
    AdoptPoints(*mesh, lent.GiveAway([n](std::int32_t i) { reportProgress(i, n); }));
    keptVertexCount_ = 0;
  } else {
    for (std::int32_t i = 1; i <= n; ++i) {
      reportProgress(i, n);
      const VertexRecord v = vertex(i);
      mesh->AddPoint(v.X, v.Y, v.Z, v.T);
    }
  }
  if (count == 0) LastErrorCode = ecWrongConstraints;
  return finish();
}

}  // namespace qorven
