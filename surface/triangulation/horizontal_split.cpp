#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "surface/geometry/level_split.h"
#include "surface/geometry/plane_geometry.h"
#include "surface/support/automation_error.h"
#include "surface/support/status.h"
#include "surface/tin/near_point_set.h"
#include "surface/tin/triangle_mesh.h"
#include "surface/triangulation/plan_point_set.h"
#include "surface/triangulation/quadrilateral_piece.h"
#include "surface/triangulation/triangulator.h"

namespace qorven {

namespace {

// The longest side a part's triangulation keeps.
constexpr double longestSide = 1000;

std::array<VertexRecord, 3> cornersOf(const TriangleRecord& t) { return {t.V1, t.V2, t.V3}; }

// The lowest and highest Z of a triangle, by the extents routines: a Z that is not a
// number is passed over.
ExtentsRecord elevationRange(const TriangleRecord& t) {
  ExtentsRecord range;
  InitExtents(range);
  for (const VertexRecord& v : cornersOf(t)) GrowExtents(range, v);
  return range;
}

// Points 1..count of a ring of SplitTriangleAtLevel.
std::span<const VertexRecord> ringPoints(const std::vector<VertexRecord>& ring, std::int32_t count) {
  if (count <= 0) return {};
  return std::span<const VertexRecord>(ring).subspan(1, static_cast<std::size_t>(count));
}

// The two pieces of a triangle cut at a level.
struct Pieces {
  std::vector<VertexRecord> above;
  std::int32_t aboveCount = 0;
  std::vector<VertexRecord> below;
  std::int32_t belowCount = 0;
};

Pieces cut(const TriangleRecord& t, double level) {
  Pieces pieces;
  const std::array<VertexRecord, 3> corners = cornersOf(t);
  SplitTriangleAtLevel(corners, level, pieces.above, pieces.aboveCount, pieces.below, pieces.belowCount);
  return pieces;
}

// Runs one step of a split that goes on past failures: a raised error leaves out what the
// step would have added.
template <class Step>
void leaveOutOnError(Step&& step) {
  try {
    step();
  } catch (const AutomationError&) {
  }
}

}  // namespace

// ---- HorizontalSplit ----

void TriangleMesh::HorizontalSplit(double Elevation, std::shared_ptr<TriangleMesh>& LowerTriangleMesh,
                                   std::shared_ptr<TriangleMesh>& UpperTriangleMesh,
                                   const std::shared_ptr<Collection<PointList>>& Constrains) {
  PlanPointSet above;
  PlanPointSet below;
  const auto offerAll = [](PlanPointSet& set, const auto& points) {
    for (const VertexRecord& v : points) set.Offer(v.X, v.Y, v.Z);
  };
  const TriangleMesh& self = *this;
  const std::int32_t n = TriangleCount;
  for (std::int32_t i = 1; i <= n; ++i) {
    if (EscPressed()) {
      LastErrorCode = ecInterruptByUser;
      return;
    }
    const TriangleRecord& t = self.triangle(i);
    const ExtentsRecord range = elevationRange(t);
    if (range.Min.Z > Elevation) {
      offerAll(above, cornersOf(t));
    } else if (range.Max.Z < Elevation) {
      offerAll(below, cornersOf(t));
    } else {
      const Pieces pieces = cut(t, Elevation);
      const std::span<const VertexRecord> aboveRing = ringPoints(pieces.above, pieces.aboveCount);
      const std::span<const VertexRecord> belowRing = ringPoints(pieces.below, pieces.belowCount);
      offerAll(above, aboveRing);
      offerAll(below, belowRing);
      // An edge or the whole triangle at the level with nothing above: the triangle lies
      // below, and the part above meets it along what lies at the level.
      if (pieces.aboveCount == 0) {
        for (const VertexRecord& v : belowRing) {
          if (v.Z == Elevation) above.Offer(v.X, v.Y, v.Z);
        }
      }
    }
  }

  Triangulator upperTriangulator;
  upperTriangulator.Initialise(above.Points(), Constrains);
  std::shared_ptr<TriangleMesh> upper = upperTriangulator.GetTriangleMesh(longestSide);
  Triangulator lowerTriangulator;
  lowerTriangulator.Initialise(below.Points(), Constrains);
  std::shared_ptr<TriangleMesh> lower = lowerTriangulator.GetTriangleMesh(longestSide);
  // Either argument may hold this surface: nothing of it is read from here on.
  LowerTriangleMesh = std::move(lower);
  UpperTriangleMesh = std::move(upper);
}

// ---- HorizontalSplitSimple ----

// One result of the split: the surface and the plan positions it has taken.
class TriangleMesh::SplitTarget {
 public:
  // A triangle that lies wholly on this side.
  void AddWhole(const TriangleRecord& t) {
    leaveOutOnError([&] {
      mesh_->AddTriangle(t.V1.X, t.V1.Y, t.V1.Z, 0, t.V2.X, t.V2.Y, t.V2.Z, 0, t.V3.X, t.V3.Y, t.V3.Z, 0);
    });
    for (const VertexRecord& v : cornersOf(t)) enter(v);
  }

  // The piece of a cut triangle on this side: ring points 1..count.
  void AddPiece(const std::vector<VertexRecord>& ring, std::int32_t count) {
    const std::span<const VertexRecord> points = ringPoints(ring, count);
    if (count > 3) {
      leaveOutOnError([&] { mergeTriangulation(points); });
      for (const VertexRecord& v : points) leaveOutOnError([&] { seen_.Offer(v.X, v.Y, v.Z); });
    } else if (count == 3) {
      leaveOutOnError([&] {
        mesh_->AddTriangle(points[0].X, points[0].Y, points[0].Z, 0, points[1].X, points[1].Y, points[1].Z, 0,
                           points[2].X, points[2].Y, points[2].Z, 0);
      });
      for (const VertexRecord& v : points) enter(v);
    }
  }

  const std::shared_ptr<TriangleMesh>& Mesh() const { return mesh_; }

 private:
  // The point of a triangle added here, unless its plan position has been taken.
  void enter(const VertexRecord& v) {
    leaveOutOnError([&] {
      if (seen_.Offer(v.X, v.Y, v.Z)) mesh_->AddPoint(v.X, v.Y, v.Z, 0);
    });
  }

  void mergeTriangulation(std::span<const VertexRecord> points) {
    PointList list;
    for (const VertexRecord& v : points) list.AddVertex(v.X, v.Y, v.Z, 0);
    Triangulator triangulator;
    triangulator.Initialise(list, nullptr);
    const std::shared_ptr<TriangleMesh> piece = triangulator.GetTriangleMesh(longestSide);
    if (piece) CompleteQuadrilateral(*piece, points, longestSide);
    mesh_->mergeTriangleMesh(piece, false, merged_);
  }

  std::shared_ptr<TriangleMesh> mesh_ = std::make_shared<TriangleMesh>();
  PlanPointSet seen_;
  NearPointSet merged_;  // the surface's points, for its merges
};

void TriangleMesh::HorizontalSplitSimple(double Elevation, std::shared_ptr<TriangleMesh>& LowerTriangleMesh,
                                         std::shared_ptr<TriangleMesh>& UpperTriangleMesh) {
  SplitTarget upper;
  SplitTarget lower;
  const std::int32_t n = TriangleCount;
  const auto held = static_cast<std::int32_t>(locatableTriangles().size());
  for (std::int32_t i = 1; i <= n; ++i) {
    if (EscPressed()) {
      LastErrorCode = ecInterruptByUser;
      return;
    }
    // Every triangle from here on would fail to be read.
    if (i > held) break;
    const TriangleRecord& t = triangleTable_[static_cast<std::size_t>(i)];
    const ExtentsRecord range = elevationRange(t);
    if (range.Min.Z >= Elevation) {
      upper.AddWhole(t);
    } else if (range.Max.Z <= Elevation) {
      lower.AddWhole(t);
    } else {
      Pieces pieces;
      leaveOutOnError([&] { pieces = cut(t, Elevation); });
      upper.AddPiece(pieces.above, pieces.aboveCount);
      lower.AddPiece(pieces.below, pieces.belowCount);
    }
  }
  LowerTriangleMesh = lower.Mesh();
  UpperTriangleMesh = upper.Mesh();
}

}  // namespace qorven
