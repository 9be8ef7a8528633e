#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "surface/geometry/plane_geometry.h"
#include "surface/geometry/triangle_intersection.h"
#include "surface/support/automation_error.h"
#include "surface/tin/triangle_mesh.h"
#include "surface/triangulation/exact_predicates.h"
#include "surface/triangulation/overlay_lines.h"
#include "surface/triangulation/plan_box_grid.h"
#include "surface/triangulation/triangle_corners.h"

namespace qorven {

namespace {

using Triangle = std::array<VertexRecord, 3>;
using Ring = std::array<PlanPoint, 4>;

struct PlanSegment {
  PlanPoint start;
  PlanPoint end;
};

// A line with the ends as the clipping computes them.
struct DrapedLine {
  VertexRecord start;
  VertexRecord end;
};

Triangle cornersOf(const TriangleRecord& t) { return Triangle{t.V1, t.V2, t.V3}; }

Triangle givenTriangle(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
                       double z3) {
  return Triangle{VertexRecord{x1, y1, z1, 0}, VertexRecord{x2, y2, z2, 0}, VertexRecord{x3, y3, z3, 0}};
}

const TriangleMesh& needed(const std::shared_ptr<TriangleMesh>& mesh) {
  if (!mesh) Raise(errObjectNotSet);
  return *mesh;
}

SpacePoint spacePoint(const VertexRecord& v) { return SpacePoint{v.X, v.Y, v.Z}; }

std::shared_ptr<PointList> resultLine(const VertexRecord& start, const VertexRecord& end) {
  return BreakLineOf(SpaceSegment{spacePoint(start), spacePoint(end)});
}

// ---- Pairs in space ----

// Coordinates up to this size keep every product of the plane tests finite.
constexpr double largestReached = 1E+50;

// A plan box around the triangle that holds, with the box of any other triangle, every
// segment TriTriIntersect finds between the two: the segment's ends are cut points of
// each triangle, which lie in its box up to rounding, and the second triangle's cut
// lies within 1E-10 of the first one's length from the first one's line. A triangle
// with a coordinate that is not a finite number, or beyond 1E+50, reaches everywhere.
PlanBox reachOf(const Triangle& t) {
  double largest = 0;
  for (const VertexRecord& v : t) {
    for (const double c : {v.X, v.Y, v.Z}) {
      if (!(std::fabs(c) <= largestReached)) {
        constexpr double nowhere = std::numeric_limits<double>::quiet_NaN();
        return PlanBox{nowhere, nowhere, nowhere, nowhere};
      }
      largest = std::max(largest, std::fabs(c));
    }
  }
  const auto [minX, maxX] = std::minmax({t[0].X, t[1].X, t[2].X});
  const auto [minY, maxY] = std::minmax({t[0].Y, t[1].Y, t[2].Y});
  const auto [minZ, maxZ] = std::minmax({t[0].Z, t[1].Z, t[2].Z});
  const double margin = 1E-9 * ((maxX - minX) + (maxY - minY) + (maxZ - minZ)) + 1E-12 * largest + 1E-300;
  return PlanBox{minX - margin, minY - margin, maxX + margin, maxY + margin};
}

// TriTriIntersect of a and b: 0, 1 (the segment in `segment`) or 2.
std::int16_t meetInSpace(const Triangle& a, const Triangle& b, DrapedLine& segment) {
  return TriTriIntersect(a[0].X, a[0].Y, a[0].Z, a[1].X, a[1].Y, a[1].Z, a[2].X, a[2].Y, a[2].Z, b[0].X, b[0].Y,
                         b[0].Z, b[1].X, b[1].Y, b[1].Z, b[2].X, b[2].Y, b[2].Z, segment.start.X, segment.start.Y,
                         segment.start.Z, segment.end.X, segment.end.Y, segment.end.Z);
}

// ---- Pairs in plan ----

Ring planRing(const Triangle& t) {
  return Ring{PlanPoint{t[0].X, t[0].Y}, PlanPoint{t[1].X, t[1].Y}, PlanPoint{t[2].X, t[2].Y},
              PlanPoint{t[0].X, t[0].Y}};
}

PlanBox planBoxOf(const Triangle& t) {
  ExtentsRecord e;
  InitExtents(e);
  for (const VertexRecord& v : t) GrowExtents(e, v);
  return PlanBox{e.Min.X, e.Min.Y, e.Max.X, e.Max.Y};
}

// The codes PointInPolygon gives points against a triangle's plan ring, found as
// RingClassifier finds them without its per-ring tables, which cost more to build than
// the few answers the pairing asks of each triangle: a point farther than a thousandth of
// an edge's length plus 0.002 from every edge is classified by its winding number, the
// points nearer by PointInPolygon itself, and so is every point when the ring or the
// point has a coordinate that is not a finite number, or the ring is one point.
class TriangleRingCodes {
 public:
  explicit TriangleRingCodes(const Ring& ring)
      : ring_(ring), regular_(ring[0] == ring[3] && !(ring[0] == ring[1] && ring[1] == ring[2])) {
    for (std::size_t j = 0; j < 3; ++j) {
      const PlanPoint& a = ring[j];
      const PlanPoint& b = ring[j + 1];
      const double band = 0.001 * std::hypot(b.X - a.X, b.Y - a.Y) + 0.002;
      regular_ = regular_ && std::isfinite(band);
      bands_[j] = PlanBox{std::min(a.X, b.X) - band, std::min(a.Y, b.Y) - band, std::max(a.X, b.X) + band,
                          std::max(a.Y, b.Y) + band};
      band_[j] = band;
    }
  }

  void Classify(double x, double y, std::int16_t& code) const {
    if (!regular_ || !std::isfinite(x) || !std::isfinite(y)) {
      PointInPolygon(ring_, 4, x, y, code);
      return;
    }
    std::int32_t winding = 0;
    for (std::size_t j = 0; j < 3; ++j) {
      const PlanPoint& a = ring_[j];
      const PlanPoint& b = ring_[j + 1];
      if (a == b) continue;
      if (bands_[j].Meets(PlanBox{x, y, x, y}) && PointSegmentDistance(x, y, a.X, a.Y, b.X, b.Y) <= band_[j]) {
        PointInPolygon(ring_, 4, x, y, code);
        return;
      }
      // Crossings of the ray from the point towards +X.
      const double left = (b.X - a.X) * (y - a.Y) - (x - a.X) * (b.Y - a.Y);
      if (a.Y <= y && y < b.Y && left > 0) ++winding;
      if (b.Y <= y && y < a.Y && left < 0) --winding;
    }
    code = winding != 0 ? 4 : 1;
  }

 private:
  const Ring& ring_;
  bool regular_;  // closed, not one point, every band a finite number
  std::array<PlanBox, 3> bands_;  // each side's box widened by its band
  std::array<double, 3> band_{};
};

bool before(const PlanPoint& p, const PlanPoint& q) { return p.X < q.X || (p.X == q.X && p.Y < q.Y); }

bool finite(const PlanPoint& p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

// A side of a triangle as a line in plan, its ends in the order that comes first in X
// and then Y: the triangles on either side of it, and every clipping against it, then
// measure from the same end and find the same points.
struct SideLine {
  PlanPoint from;
  PlanPoint to;
  double length = 0;
  double inward = 0;  // 1 when the triangle lies left of from -> to, -1 right, 0 no area

  SideLine() = default;
  SideLine(const PlanPoint& p, const PlanPoint& q, int turn)
      : from(before(q, p) ? q : p),
        to(before(q, p) ? p : q),
        length(std::sqrt((to.X - from.X) * (to.X - from.X) + (to.Y - from.Y) * (to.Y - from.Y))),
        inward(before(q, p) ? -turn : turn) {}

  // The distance of p from the line, positive to the left of from -> to; 0 nearer than
  // the point tolerance, which counts as on the line. Not a number for a side of no
  // length.
  double Offset(const PlanPoint& p) const {
    const double d = ((to.X - from.X) * (p.Y - from.Y) - (to.Y - from.Y) * (p.X - from.X)) / length;
    return std::fabs(d) < PointTolerance ? 0 : d;
  }
};

// The part of a segment inside a triangle: from `start` at `low` to `end` at `high`,
// as fractions of the segment from its first end.
struct SegmentPart {
  double low = 0;
  double high = 1;
  PlanPoint start;
  PlanPoint end;
};

// How a segment lies against a triangle: along a side's line, or partly inside.
struct SegmentReach {
  const SideLine* along = nullptr;
  std::optional<SegmentPart> part;
};

// A triangle as the plan clipping reads it: its corners, its plan ring (the corners and
// the first again), its plan box, the codes PointInPolygon gives points against the
// ring, and its sides as lines.
class PlanTriangle {
 public:
  explicit PlanTriangle(const Triangle& corners)
      : corners_(corners), ring_(planRing(corners)), box_(planBoxOf(corners)), codes_(ring_) {
    const bool isFinite = finite(ring_[0]) && finite(ring_[1]) && finite(ring_[2]);
    turn_ = TurnOf(corners);
    for (std::size_t k = 0; k < 3; ++k) sides_[k] = SideLine(ring_[k], ring_[k + 1], turn_);
    std::size_t longest = 0;
    for (std::size_t k = 1; k < 3; ++k) longest = sides_[k].length > sides_[longest].length ? k : longest;
    // A triangle without area is as long as its longest side; one that is not a finite
    // number holds no line.
    alongFrom_ = turn_ != 0 ? 0 : longest;
    alongTo_ = !isFinite ? 0 : turn_ != 0 ? 3 : longest + 1;
  }
  PlanTriangle(const PlanTriangle&) = delete;
  PlanTriangle& operator=(const PlanTriangle&) = delete;

  const Triangle& Corners() const { return corners_; }
  const Ring& PlanRing() const { return ring_; }
  const PlanBox& Box() const { return box_; }
  void Classify(double x, double y, std::int16_t& code) const { codes_.Classify(x, y, code); }

  // How e1-e2 lies against the triangle, its sides' lines widened by the point
  // tolerance: along the first side whose line holds it, or the part of it inside the
  // triangle. No part when they do not meet, the triangle has no area, or a distance is
  // not a finite number. Where the segment crosses a side's line is found from the
  // segment's end that comes first in X and then Y, so that every triangle and every
  // side of one the segment meets there finds the same point.
  SegmentReach Reach(const PlanPoint& e1, const PlanPoint& e2) const {
    const bool flipped = before(e2, e1);
    const PlanPoint& c1 = flipped ? e2 : e1;
    const PlanPoint& c2 = flipped ? e1 : e2;
    std::array<std::array<double, 2>, 3> offsets;
    for (std::size_t k = 0; k < 3; ++k) offsets[k] = {sides_[k].Offset(c1), sides_[k].Offset(c2)};
    SegmentReach reach;
    for (std::size_t k = alongFrom_; k < alongTo_; ++k) {
      if (offsets[k][0] == 0 && offsets[k][1] == 0) {
        reach.along = &sides_[k];
        return reach;
      }
    }
    if (turn_ == 0) return reach;
    SegmentPart part{0, 1, e1, e2};
    for (std::size_t k = 0; k < 3; ++k) {
      const double o1 = sides_[k].inward * offsets[k][0];
      const double o2 = sides_[k].inward * offsets[k][1];
      if (!std::isfinite(o1) || !std::isfinite(o2)) return reach;
      if (o1 >= 0 && o2 >= 0) continue;
      if (o1 < 0 && o2 < 0) return reach;
      // The line crosses the segment at s from c1; the ends themselves where they lie on it.
      const double s = o1 / (o1 - o2);
      const PlanPoint at = o1 == 0 ? c1 : o2 == 0 ? c2 : PlanPoint{c1.X + s * (c2.X - c1.X), c1.Y + s * (c2.Y - c1.Y)};
      const double t = flipped ? 1 - s : s;
      // The triangle lies on the side of the end that lies inside.
      if ((o1 < 0) != flipped) {
        if (t > part.low) part.low = t, part.start = at;
      } else if (t < part.high) {
        part.high = t, part.end = at;
      }
    }
    if (part.low <= part.high) reach.part = part;
    return reach;
  }

 private:
  Triangle corners_;
  Ring ring_;
  PlanBox box_;
  TriangleRingCodes codes_;  // reads ring_
  int turn_ = 0;
  std::array<SideLine, 3> sides_;
  std::size_t alongFrom_ = 0, alongTo_ = 0;  // the sides a segment may lie along
};

// The plan form of a surface's triangles, kept for the last few thousand met. The
// triangles of the other surface are visited in order, so each meets in turn the same
// few that its neighbours met.
class PlanTriangleCache {
 public:
  explicit PlanTriangleCache(std::span<const TriangleRecord> triangles) : triangles_(triangles) {}

  // Triangle j, from 1.
  const PlanTriangle& At(std::int32_t j) {
    Slot& slot = slots_[static_cast<std::size_t>(j) % slotCount];
    if (slot.index != j) {
      slot.triangle.emplace(cornersOf(triangles_[static_cast<std::size_t>(j) - 1]));
      slot.index = j;
    }
    return *slot.triangle;
  }

 private:
  static constexpr std::size_t slotCount = 4096;
  struct Slot {
    std::int32_t index = 0;  // 0: empty
    std::optional<PlanTriangle> triangle;
  };
  std::span<const TriangleRecord> triangles_;
  std::unique_ptr<Slot[]> slots_ = std::make_unique<Slot[]>(slotCount);
};

// The part of E1-E2 that lies along P-Q, on one line with it, running from E1's side;
// none when they share no part.
std::optional<PlanSegment> sharedPart(const PlanPoint& e1, const PlanPoint& e2, const PlanPoint& p,
                                      const PlanPoint& q) {
  const double dx = e2.X - e1.X;
  const double dy = e2.Y - e1.Y;
  const double length2 = dx * dx + dy * dy;
  if (length2 == 0) return PlanSegment{e1, e1};
  const double tp = ((p.X - e1.X) * dx + (p.Y - e1.Y) * dy) / length2;
  const double tq = ((q.X - e1.X) * dx + (q.Y - e1.Y) * dy) / length2;
  const bool pFirst = tp < tq;
  const double low = pFirst ? tp : tq;
  const double high = pFirst ? tq : tp;
  if (high < 0 || low > 1) return std::nullopt;
  return PlanSegment{low <= 0 ? e1 : (pFirst ? p : q), high >= 1 ? e2 : (pFirst ? q : p)};
}

// Clips sides to a triangle in plan. An end within the point tolerance of the triangle
// (PointInPolygon's codes) counts as inside, and the side then runs from it to where it
// leaves the triangle; a side along a side of the triangle gives the part they share. The
// inside codes carry over from one side to the next, since PointInPolygon leaves a code
// as it was where rounding leaves the angle sum undecided.
class SideClipper {
 public:
  std::optional<PlanSegment> Clip(const PlanPoint& e1, const PlanPoint& e2, const PlanTriangle& other) {
    other.Classify(e1.X, e1.Y, code1_);
    other.Classify(e2.X, e2.Y, code2_);
    const bool inside1 = code1_ > 1;
    const bool inside2 = code2_ > 1;
    if (inside1 && inside2) return PlanSegment{e1, e2};
    const SegmentReach reach = other.Reach(e1, e2);
    if (const SideLine* side = reach.along) {
      const std::optional<PlanSegment> shared = sharedPart(e1, e2, side->from, side->to);
      if (inside1) return PlanSegment{e1, shared ? shared->end : e1};
      if (inside2) return PlanSegment{shared ? shared->start : e2, e2};
      return shared;
    }
    const std::optional<SegmentPart>& part = reach.part;
    if (!part) return std::nullopt;
    if (inside1) return PlanSegment{e1, part->end};
    if (inside2) return PlanSegment{part->start, e2};
    if (part->low == part->high) return std::nullopt;  // touching at one point
    return PlanSegment{part->start, part->end};
  }

 private:
  std::int16_t code1_ = 0;
  std::int16_t code2_ = 0;
};

// The lines TriangleIntersectTriangle2D makes for triangle triIdx of `mesh` (a) and the
// given triangle b, appended to `lines`; false when their plan boxes are apart.
bool clipInPlan(const TriangleMesh& mesh, std::int32_t triIdx, const PlanTriangle& a, const PlanTriangle& b,
                std::vector<DrapedLine>& lines) {
  if (!a.Box().Meets(b.Box())) return false;
  SideClipper clipper;
  const auto drape = [&](const std::optional<PlanSegment>& piece, const auto& elevation) {
    if (!piece) return;
    const auto at = [&](const PlanPoint& p) { return VertexRecord{p.X, p.Y, elevation(p.X, p.Y), 0}; };
    lines.push_back(DrapedLine{at(piece->start), at(piece->end)});
  };
  // The given triangle's sides lie on the surface's triangle, and the surface's sides on
  // the given triangle.
  const auto onSurface = [&](double x, double y) { return mesh.GetZ(triIdx, x, y); };
  const Triangle& g = b.Corners();
  const auto onGiven = [&](double x, double y) {
    return PlaneZ(x, y, g[0].X, g[0].Y, g[0].Z, g[1].X, g[1].Y, g[1].Z, g[2].X, g[2].Y, g[2].Z);
  };
  for (std::size_t m = 0; m < 3; ++m) drape(clipper.Clip(b.PlanRing()[m], b.PlanRing()[m + 1], a), onSurface);
  for (std::size_t m = 0; m < 3; ++m) drape(clipper.Clip(a.PlanRing()[m], a.PlanRing()[m + 1], b), onGiven);
  return true;
}

}  // namespace

bool TriangleMesh::TriangleIntersectTriangle(std::int32_t srcTriangleIndex, double x1, double y1, double z1,
                                             double x2, double y2, double z2, double x3, double y3, double z3,
                                             double& xInt1, double& yInt1, double& zInt1, double& xInt2,
                                             double& yInt2, double& zInt2) const {
  if (srcTriangleIndex < 1 || srcTriangleIndex > TriangleCount) return false;
  const TriangleRecord& t = triangle(srcTriangleIndex);
  const std::int16_t code =
      TriTriIntersect(t.V1.X, t.V1.Y, t.V1.Z, t.V2.X, t.V2.Y, t.V2.Z, t.V3.X, t.V3.Y, t.V3.Z, x1, y1, z1, x2, y2, z2,
                      x3, y3, z3, xInt1, yInt1, zInt1, xInt2, yInt2, zInt2);
  return code == 1 || code == 2;
}

void TriangleMesh::Mesh_Intersects_Mesh(const std::shared_ptr<TriangleMesh>& CuttingMesh,
                                        std::shared_ptr<Collection<PointList>>& RetConstraints) const {
  const std::span<const TriangleRecord> mine = triangles();
  if (mine.empty()) return;
  const std::span<const TriangleRecord> theirs = needed(CuttingMesh).triangles();
  if (theirs.empty()) return;

  // Only pairs whose reaches meet can meet in a segment; the others are not computed.
  std::vector<PlanBox> reaches;
  reaches.reserve(theirs.size());
  for (const TriangleRecord& t : theirs) reaches.push_back(reachOf(cornersOf(t)));
  const PlanBoxGrid grid(reaches);

  auto lines = std::make_shared<Collection<PointList>>();
  std::vector<std::int32_t> candidates;
  for (const TriangleRecord& record : mine) {
    const Triangle a = cornersOf(record);
    grid.Meeting(reachOf(a), candidates);
    for (const std::int32_t i : candidates) {
      DrapedLine segment;
      if (meetInSpace(a, cornersOf(theirs[static_cast<std::size_t>(i) - 1]), segment) == 1) {
        lines->Add(resultLine(segment.start, segment.end));
      }
    }
  }
  if (lines->Count() > 0) RetConstraints = lines;
}

void TriangleMesh::TriangleIntersectTriangle2D(std::int32_t TriIdx, double x1, double y1, double z1, double x2,
                                               double y2, double z2, double x3, double y3, double z3,
                                               std::shared_ptr<Collection<PointList>>& RetPlist) const {
  if (TriIdx < 1 || TriIdx > TriangleCount) return;
  const PlanTriangle mine(cornersOf(triangle(TriIdx)));
  const PlanTriangle given(givenTriangle(x1, y1, z1, x2, y2, z2, x3, y3, z3));
  std::vector<DrapedLine> pieces;
  if (!clipInPlan(*this, TriIdx, mine, given, pieces)) return;
  auto lines = std::make_shared<Collection<PointList>>();
  for (const DrapedLine& piece : pieces) lines->Add(resultLine(piece.start, piece.end));
  RetPlist = lines;
}

std::vector<SpaceSegment> TriangleMesh::planOverlayLines(const TriangleMesh& CuttingMesh) const {
  std::vector<SpaceSegment> lines;
  const std::span<const TriangleRecord> mine = triangles();
  const std::span<const TriangleRecord> theirs = CuttingMesh.triangles();
  if (mine.empty() || theirs.empty()) return lines;
  // Pairs whose plan boxes are apart give nothing; the others are visited in order.
  std::vector<PlanBox> boxes;
  boxes.reserve(theirs.size());
  for (const TriangleRecord& t : theirs) boxes.push_back(planBoxOf(cornersOf(t)));
  const PlanBoxGrid grid(boxes);

  OverlayLineList candidates;
  PlanTriangleCache cutting(theirs);
  std::vector<std::int32_t> meeting;
  std::vector<DrapedLine> pieces;
  for (std::int32_t i = 1; i <= static_cast<std::int32_t>(mine.size()); ++i) {
    const PlanTriangle a(cornersOf(mine[static_cast<std::size_t>(i) - 1]));
    grid.Meeting(a.Box(), meeting);
    for (const std::int32_t j : meeting) {
      const PlanTriangle& b = cutting.At(j);
      pieces.clear();
      clipInPlan(*this, i, a, b, pieces);
      for (const DrapedLine& piece : pieces) {
        if (SamePoint3D(piece.start, piece.end)) continue;
        if (candidates.Add(piece.start, piece.end)) {
          lines.push_back(SpaceSegment{spacePoint(piece.start), spacePoint(piece.end)});
        }
      }
    }
  }
  return lines;
}

void TriangleMesh::Mesh_Intersects_Mesh_2D(const std::shared_ptr<TriangleMesh>& CuttingMesh,
                                           std::shared_ptr<Collection<PointList>>& RetLines) const {
  std::vector<SpaceSegment> lines;
  if (!triangles().empty()) lines = planOverlayLines(needed(CuttingMesh));
  RetLines = BreakLinesOf(lines);
}

}  // namespace qorven
