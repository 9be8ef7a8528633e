#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "surface/geometry/level_split.h"
#include "surface/geometry/plane_geometry.h"
#include "surface/geometry/ring_classifier.h"
#include "surface/support/automation_error.h"
#include "surface/support/number_text.h"
#include "surface/support/status.h"
#include "surface/tin/near_point_set.h"
#include "surface/tin/triangle_mesh.h"
#include "surface/triangulation/exact_predicates.h"
#include "surface/triangulation/plan_overlay.h"
#include "surface/triangulation/plan_point_set.h"
#include "surface/triangulation/quadrilateral_piece.h"
#include "surface/triangulation/surface_drape.h"
#include "surface/triangulation/triangulator.h"

namespace qorven {

namespace {

// The longest side a part's triangulation keeps.
constexpr double longestSide = 1000;

std::array<VertexRecord, 3> cornersOf(const TriangleRecord& t) { return {t.V1, t.V2, t.V3}; }

// Whether every corner of a triangle has an elevation. A Z that is not a finite number
// puts the triangle on no side of a level, and the points where a level crosses its
// sides nowhere in plan.
bool hasElevations(const TriangleRecord& t) {
  return std::isfinite(t.V1.Z) && std::isfinite(t.V2.Z) && std::isfinite(t.V3.Z);
}

// The lowest and highest Z of a triangle that hasElevations. Compared directly: the
// extents routines start from -1E+30 and 1E+30 and would keep those for a triangle that
// lies wholly beyond them.
std::pair<double, double> elevationRange(const TriangleRecord& t) { return std::minmax({t.V1.Z, t.V2.Z, t.V3.Z}); }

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
  const auto [low, high] = elevationRange(t);
  if (high <= level) return Placement::Lower;
  if (low >= level) return Placement::Upper;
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

  // A side of the surface's outline, of a triangle placed as `placement`; or, placed as
  // Cut, any segment on the surface, its ends at the surface's elevations.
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

// The area of each part: the surface's whole triangles on that side and the pieces of
// the cut ones, as lists of triangles. A piece's points may repeat one (a corner at
// the elevation is a cut point too); a four-point piece is convex, its points not in
// turn around it: it is split along the diagonal that has the other two on either side.
class SplitRegions {
 public:
  void Add(const TriangleCorners& t, bool upper) { (upper ? upper_ : lower_).push_back(t); }

  void AddPiece(std::span<const VertexRecord> points, bool upper) {
    std::vector<VertexRecord> ring;
    for (const VertexRecord& p : points) {
      const bool repeated = std::any_of(ring.begin(), ring.end(), [&p](const VertexRecord& q) {
        return q.X == p.X && q.Y == p.Y;
      });
      if (!repeated) ring.push_back(p);
    }
    if (ring.size() == 3) return Add({ring[0], ring[1], ring[2]}, upper);
    if (ring.size() != 4) return;
    std::size_t across = 3;
    for (const std::size_t k : {2, 1}) {
      const std::size_t m = k == 2 ? 1 : 2, o = 3;
      if (Orientation(ring[0], ring[k], ring[m]) * Orientation(ring[0], ring[k], ring[o]) < 0) {
        across = k;
        break;
      }
    }
    for (std::size_t k = 1; k < 4; ++k) {
      if (k != across) Add({ring[0], ring[across], ring[k]}, upper);
    }
  }

  const std::vector<TriangleCorners>& Of(bool upper) const { return upper ? upper_ : lower_; }

 private:
  std::vector<TriangleCorners> lower_;
  std::vector<TriangleCorners> upper_;
};

// The boundary and holes among the caller's constraints, as the triangulation would
// ring them: vertices 1..n - 1 closed on vertex 1, the last boundary bounding.
class CallerRings {
 public:
  void Add(const PointList& list) {
    if (list.Model != csHull && list.Model != csHole) return;
    std::vector<PlanPoint> ring;
    for (std::int32_t i = 1; i < list.count; ++i) {
      double x = 0, y = 0, z = 0;
      list.GetPoint(i, x, y, z);
      ring.push_back(PlanPoint{x, y});
    }
    if (!ring.empty()) ring.push_back(ring.front());
    (list.Model == csHull ? boundary_ : holes_.emplace_back()) = std::move(ring);
    if (list.Model == csHull) bounded_ = true;
  }

  // Builds the classifiers of the rings, once all are added; no ring changes after.
  void Prepare() {
    boundaryCodes_ = classifierOf(boundary_);
    holeCodes_.clear();
    for (const std::vector<PlanPoint>& hole : holes_) holeCodes_.push_back(classifierOf(hole));
  }

  // Whether a part's triangle with this centroid stays: inside the boundary (on its ring
  // it goes), and inside no hole (on a hole's ring it stays).
  bool Keeps(double x, double y) const {
    if (bounded_ && codeOf(boundaryCodes_, x, y) != 4) return false;
    return std::none_of(holeCodes_.begin(), holeCodes_.end(), [&](const std::optional<RingClassifier>& hole) {
      return codeOf(hole, x, y) == 4;
    });
  }

 private:
  // None for a ring of fewer than 3 points, whose code is 0.
  static std::optional<RingClassifier> classifierOf(const std::vector<PlanPoint>& ring) {
    if (ring.size() < 3) return std::nullopt;
    return RingClassifier(ring, static_cast<std::int32_t>(ring.size()));
  }

  static std::int16_t codeOf(const std::optional<RingClassifier>& classifier, double x, double y) {
    std::int16_t code = 0;
    if (classifier) classifier->ClassifyOnSidesExactly(x, y, code);
    return code;
  }

  bool bounded_ = false;
  std::vector<PlanPoint> boundary_;
  std::vector<std::vector<PlanPoint>> holes_;
  // Of the rings above, which they read.
  std::optional<RingClassifier> boundaryCodes_;
  std::vector<std::optional<RingClassifier>> holeCodes_;
};

}  // namespace

void TriangleMesh::HorizontalSplit(double Elevation, std::shared_ptr<TriangleMesh>& LowerTriangleMesh,
                                   std::shared_ptr<TriangleMesh>& UpperTriangleMesh,
                                   const std::shared_ptr<Collection<PointList>>& Constrains) {
  if (!std::isfinite(Elevation)) {
    Raise(errInvalidProcedureCall,
          StandardDescription(errInvalidProcedureCall) + ": the split elevation " + NumberText(Elevation) +
              " is not a finite number");
  }
  PlanPointSet above;
  PlanPointSet below;
  const auto offerAll = [](PlanPointSet& set, const auto& points) {
    for (const VertexRecord& v : points) set.Offer(v.X, v.Y, v.Z);
  };
  SplitOutlines outlines(Elevation);
  SplitRegions regions;
  const TriangleMesh& self = *this;
  const std::int32_t n = TriangleCount;
  std::vector<Placement> placements(static_cast<std::size_t>(std::max(n, 0)) + 1, Placement::Lower);
  for (std::int32_t i = 1; i <= n; ++i) {
    if (EscPressed()) {
      LastErrorCode = ecInterruptByUser;
      return;
    }
    const TriangleRecord& t = self.triangle(i);
    if (!hasElevations(t)) {
      Raise(errInvalidProcedureCall, StandardDescription(errInvalidProcedureCall) + ": triangle " +
                                         std::to_string(i) + " has a vertex whose elevation is not a finite number");
    }
    const Placement placement = placementOf(t, Elevation);
    placements[static_cast<std::size_t>(i)] = placement;
    if (placement == Placement::Cut) {
      const Pieces pieces = cut(t, Elevation);
      const std::span<const VertexRecord> aboveRing = ringPoints(pieces.above, pieces.aboveCount);
      const std::span<const VertexRecord> belowRing = ringPoints(pieces.below, pieces.belowCount);
      offerAll(above, aboveRing);
      offerAll(below, belowRing);
      regions.AddPiece(aboveRing, true);
      regions.AddPiece(belowRing, false);
      // The ring closes with the two cut points.
      outlines.AddSplitLine(aboveRing[aboveRing.size() - 2], aboveRing.back());
      continue;
    }
    // A whole triangle; its points at the elevation join the other part too, so that the
    // parts meet along the cut.
    offerAll(placement == Placement::Upper ? above : below, cornersOf(t));
    regions.Add(cornersOf(t), placement == Placement::Upper);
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

  // The caller's polylines, laid on the surface: each part takes what lies over its own
  // side, at the surface's elevations there; boundaries and holes also clip the parts.
  CallerRings rings;
  if (Constrains) {
    const SurfaceDrape drape(self);
    std::vector<SpaceSegment> parts;
    for (std::int32_t item = 1; item <= Constrains->Count(); ++item) {
      const std::shared_ptr<PointList> line = Constrains->Item(item);
      if (!line) Raise(errObjectNotSet);
      if (line->Model != csHull && line->Model != cspath && line->Model != csHole) continue;
      rings.Add(*line);
      for (std::int32_t i = 1; i < line->count; ++i) {
        PlanPoint a, b;
        double z = 0;
        line->GetPoint(i, a.X, a.Y, z);
        line->GetPoint(i + 1, b.X, b.Y, z);
        parts.clear();
        drape.Lay(a, b, parts);
        for (const SpaceSegment& part : parts) {
          outlines.AddOutlineSide(VertexRecord{part.Start.X, part.Start.Y, part.Start.Z, 0},
                                  VertexRecord{part.End.X, part.End.Y, part.End.Z, 0}, Placement::Cut);
        }
      }
    }
  }
  rings.Prepare();

  // Each part is triangulated from its points within its outline, then cut exactly to
  // its side of the surface: what the triangulation puts beyond the surface, on the other
  // side or outside the caller's boundary or in a hole is left out, and its elevations
  // stay on its side of the level (which only rounding could cross).
  const auto part = [&](PlanPointSet& set, bool upper) {
    Triangulator triangulator;
    triangulator.Initialise(set.Points(), nullptr, outlines.Lines(upper));
    std::shared_ptr<TriangleMesh> result = triangulator.TakeTriangleMesh(longestSide);
    if (!result) return result;
    std::vector<TriangleRecord>& table = result->triangleTable_;
    std::vector<TriangleCorners> corners;
    corners.reserve(table.size());
    for (std::size_t i = 1; i < table.size(); ++i) corners.push_back(cornersOf(table[i]));
    AreaClip clip = ClipToArea(corners, regions.Of(upper));
    const auto centroidKept = [&rings](const auto& a, const auto& b, const auto& c) {
      return rings.Keeps((a.X + b.X + c.X) / 3, (a.Y + b.Y + c.Y) / 3);
    };
    // The triangles wholly on this side stay where they are.
    std::size_t kept = 1;
    for (std::size_t i = 1; i < table.size(); ++i) {
      const TriangleRecord& t = table[i];
      if (clip.Whole[i - 1] && centroidKept(t.V1, t.V2, t.V3)) table[kept++] = t;
    }
    table.resize(kept);
    result->TriangleCount = static_cast<std::int32_t>(kept) - 1;
    result->trianglesChanged();
    // The pieces of the others follow, their new corners held to this side of the level.
    std::map<std::pair<double, double>, std::int32_t> pointAt;
    for (std::int32_t i = 1; i <= result->PointCount && !clip.Pieces.Triangles.empty(); ++i) {
      const VertexRecord& p = result->pointTable_[static_cast<std::size_t>(i)];
      pointAt.emplace(std::pair{p.X + 0.0, p.Y + 0.0}, i);
    }
    for (const auto& piece : clip.Pieces.Triangles) {
      std::array<VertexRecord, 3> v;
      for (std::size_t k = 0; k < 3; ++k) {
        const OverlayVertex& c = clip.Pieces.Vertices[static_cast<std::size_t>(piece[k])];
        v[k] = VertexRecord{c.X, c.Y, upper ? std::max(c.ZA, Elevation) : std::min(c.ZA, Elevation), 0};
      }
      if (!centroidKept(v[0], v[1], v[2])) continue;
      for (VertexRecord& corner : v) {
        const auto [at, added] = pointAt.emplace(std::pair{corner.X + 0.0, corner.Y + 0.0}, result->PointCount + 1);
        if (added) result->AddPoint(corner.X, corner.Y, corner.Z, 0);
        corner = result->pointTable_[static_cast<std::size_t>(at->second)];
        corner.T = at->second;
      }
      result->AddTriangle(v[0].X, v[0].Y, v[0].Z, static_cast<std::int32_t>(v[0].T), v[1].X, v[1].Y, v[1].Z,
                          static_cast<std::int32_t>(v[1].T), v[2].X, v[2].Y, v[2].Z, static_cast<std::int32_t>(v[2].T));
    }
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
    leaveOutOnError([&] { addClockwise(t.V1, t.V2, t.V3); });
    for (const VertexRecord& v : cornersOf(t)) enter(v);
  }

  // The piece of a cut triangle on this side: ring points 1..count.
  void AddPiece(const std::vector<VertexRecord>& ring, std::int32_t count) {
    const std::span<const VertexRecord> points = ringPoints(ring, count);
    if (count > 3) {
      leaveOutOnError([&] { mergeTriangulation(points); });
      for (const VertexRecord& v : points) leaveOutOnError([&] { seen_.Offer(v.X, v.Y, v.Z); });
    } else if (count == 3) {
      leaveOutOnError([&] { addClockwise(points[0], points[1], points[2]); });
      for (const VertexRecord& v : points) enter(v);
    }
  }

  const std::shared_ptr<TriangleMesh>& Mesh() const { return mesh_; }

 private:
  // The triangle with its corners clockwise, as the triangulation gives them: the first
  // corner first, the other two swapped when they run the other way.
  void addClockwise(const VertexRecord& a, VertexRecord b, VertexRecord c) {
    if (Orientation(a, b, c) > 0) std::swap(b, c);
    mesh_->AddTriangle(a.X, a.Y, a.Z, 0, b.X, b.Y, b.Z, 0, c.X, c.Y, c.Z, 0);
  }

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
  if (!std::isfinite(Elevation)) {
    LastErrorCode = ecGeneralFailure;
    return;
  }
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
    // A triangle that no level can place is left out, as a failed step is.
    if (!hasElevations(t)) continue;
    const auto [low, high] = elevationRange(t);
    if (low >= Elevation) {
      upper.AddWhole(t);
    } else if (high <= Elevation) {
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
