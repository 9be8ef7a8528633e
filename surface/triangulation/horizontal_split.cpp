#include <algorithm>
#include <array>
#include <cmath>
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

namespace {

// Where a triangle of the surface goes in HorizontalSplit: wholly to one part (the lower
// one when nothing of it lies above the elevation, a flat triangle at the elevation
// included; the upper one when nothing lies below), or cut between the two.
enum class Placement : char { Lower, Upper, Cut };

Placement placementOf(const TriangleRecord& t, double level) {
  const ExtentsRecord range = elevationRange(t);
  if (range.Max.Z <= level) return Placement::Lower;
  if (range.Min.Z >= level) return Placement::Upper;
  return Placement::Cut;
}

// A side of a triangle in plan, its ends in a fixed order so that the two triangles that
// share it give the same key.
struct SideKey {
  VertexRecord a;
  VertexRecord b;
  std::int32_t triangle = 0;

  auto Ends() const { return std::array{a.X, a.Y, b.X, b.Y}; }
};

SideKey sideKey(const VertexRecord& p, const VertexRecord& q, std::int32_t triangle) {
  const bool pFirst = std::array{p.X, p.Y} < std::array{q.X, q.Y};
  return SideKey{pFirst ? p : q, pFirst ? q : p, triangle};
}

// The outline of the two parts, as break lines: the split line (the cut of each triangle
// the elevation crosses, and each side at the elevation) for both, and the pieces of the
// surface's outline on its side for each.
class SplitOutlines {
 public:
  explicit SplitOutlines(double level) : level_(level) {}

  void AddSplitLine(const VertexRecord& a, const VertexRecord& b) {
    add(lower_, a, b);
    add(upper_, a, b);
  }

  // A side of the surface's outline, of a triangle placed as `placement`.
  void AddOutlineSide(const VertexRecord& a, const VertexRecord& b, Placement placement) {
    if (placement != Placement::Upper) addPiece(lower_, a, b, [this](double z) { return z < level_; });
    if (placement != Placement::Lower) addPiece(upper_, a, b, [this](double z) { return z > level_; });
  }

  // The part's outline, to follow the caller's constraints.
  std::span<const SpaceSegment> Lines(bool upper) const { return upper ? upper_ : lower_; }

 private:
  using Segments = std::vector<SpaceSegment>;

  // The part of a-b on the side where `inside` holds for the elevation, up to the level.
  template <class Inside>
  void addPiece(Segments& lines, const VertexRecord& a, const VertexRecord& b, Inside inside) {
    if (a.Z == level_ && b.Z == level_) return;  // on the split line
    if (inside(a.Z) == inside(b.Z)) {
      if (inside(a.Z)) add(lines, a, b);
      return;
    }
    const VertexRecord& in = inside(a.Z) ? a : b;
    const VertexRecord& out = inside(a.Z) ? b : a;
    if (out.Z == level_) return add(lines, in, out);
    const double f = (level_ - in.Z) / (out.Z - in.Z);
    add(lines, in, VertexRecord{in.X + (out.X - in.X) * f, in.Y + (out.Y - in.Y) * f, level_, 0});
  }

  static void add(Segments& lines, const VertexRecord& a, const VertexRecord& b) {
    if (SamePoint2D(a, b)) return;
    lines.push_back(SpaceSegment{SpacePoint{a.X, a.Y, a.Z}, SpacePoint{b.X, b.Y, b.Z}});
  }

  double level_;
  Segments lower_;
  Segments upper_;
};

}  // namespace

void TriangleMesh::HorizontalSplit(double Elevation, std::shared_ptr<TriangleMesh>& LowerTriangleMesh,
                                   std::shared_ptr<TriangleMesh>& UpperTriangleMesh,
                                   const std::shared_ptr<Collection<PointList>>& Constrains) {
  PlanPointSet above;
  PlanPointSet below;
  const auto offerAll = [](PlanPointSet& set, const auto& points) {
    for (const VertexRecord& v : points) set.Offer(v.X, v.Y, v.Z);
  };
  SplitOutlines outlines(Elevation);
  const TriangleMesh& self = *this;
  const std::int32_t n = TriangleCount;
  std::vector<Placement> placements(static_cast<std::size_t>(std::max(n, 0)) + 1, Placement::Lower);
  for (std::int32_t i = 1; i <= n; ++i) {
    if (EscPressed()) {
      LastErrorCode = ecInterruptByUser;
      return;
    }
    const TriangleRecord& t = self.triangle(i);
    const Placement placement = placementOf(t, Elevation);
    placements[static_cast<std::size_t>(i)] = placement;
    if (placement == Placement::Cut) {
      const Pieces pieces = cut(t, Elevation);
      const std::span<const VertexRecord> aboveRing = ringPoints(pieces.above, pieces.aboveCount);
      offerAll(above, aboveRing);
      offerAll(below, ringPoints(pieces.below, pieces.belowCount));
      // The ring closes with the two cut points.
      outlines.AddSplitLine(aboveRing[aboveRing.size() - 2], aboveRing.back());
      continue;
    }
    // A whole triangle; its points at the elevation join the other part too, so that the
    // parts meet along the cut.
    offerAll(placement == Placement::Upper ? above : below, cornersOf(t));
    for (const VertexRecord& v : cornersOf(t)) {
      if (v.Z == Elevation) (placement == Placement::Upper ? below : above).Offer(v.X, v.Y, v.Z);
    }
  }

  // Each side once: a side at the elevation is part of the split line, a side of one
  // triangle only is part of the surface's outline.
  std::vector<SideKey> sides;
  sides.reserve(3 * placements.size());
  for (std::int32_t i = 1; i <= n; ++i) {
    const TriangleRecord& t = self.triangle(i);
    for (const auto& [p, q] : {std::pair{&t.V1, &t.V2}, {&t.V2, &t.V3}, {&t.V3, &t.V1}}) {
      // A side without a place in plan bounds nothing.
      if (std::isfinite(p->X) && std::isfinite(p->Y) && std::isfinite(q->X) && std::isfinite(q->Y)) {
        sides.push_back(sideKey(*p, *q, i));
      }
    }
  }
  std::sort(sides.begin(), sides.end(), [](const SideKey& p, const SideKey& q) { return p.Ends() < q.Ends(); });
  for (std::size_t k = 0; k < sides.size();) {
    std::size_t next = k + 1;
    while (next < sides.size() && sides[next].Ends() == sides[k].Ends()) ++next;
    const SideKey& side = sides[k];
    if (side.a.Z == Elevation && side.b.Z == Elevation) {
      outlines.AddSplitLine(side.a, side.b);
    } else if (next == k + 1) {
      outlines.AddOutlineSide(side.a, side.b, placements[static_cast<std::size_t>(side.triangle)]);
    }
    k = next;
  }

  // Each part is triangulated within its outline; what the triangulation puts outside it
  // (beyond the surface, or on the other side) is left out.
  const auto part = [&](PlanPointSet& set, bool upper) {
    Triangulator triangulator;
    triangulator.Initialise(set.Points(), Constrains, outlines.Lines(upper));
    std::shared_ptr<TriangleMesh> result = triangulator.TakeTriangleMesh(longestSide);
    if (!result) return result;
    const auto onThisSide = [&](const TriangleRecord& t) {
      const double x = (t.V1.X + t.V2.X + t.V3.X) / 3;
      const double y = (t.V1.Y + t.V2.Y + t.V3.Y) / 3;
      const std::int32_t under = self.TriangleAt(x, y);
      if (under == 0) return false;
      switch (placements[static_cast<std::size_t>(under)]) {
        case Placement::Upper:
          return upper;
        case Placement::Lower:
          return !upper;
        case Placement::Cut:
          break;
      }
      return (self.GetZ(under, x, y) > Elevation) == upper;
    };
    std::vector<TriangleRecord>& table = result->triangleTable_;
    if (table.empty()) return result;  // no triangle
    table.erase(std::remove_if(table.begin() + 1, table.end(), [&](const TriangleRecord& t) { return !onThisSide(t); }),
                table.end());
    result->TriangleCount = static_cast<std::int32_t>(table.size()) - 1;
    result->trianglesChanged();
    return result;
  };
  std::shared_ptr<TriangleMesh> upper = part(above, true);
  std::shared_ptr<TriangleMesh> lower = part(below, false);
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
