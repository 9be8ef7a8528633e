#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "surface/geometry/cell_hash.h"
#include "surface/geometry/plane_geometry.h"
#include "surface/support/automation_error.h"
#include "surface/support/number_text.h"
#include "surface/support/work_budget.h"
#include "surface/tin/near_point_set.h"
#include "surface/tin/triangle_grid.h"
#include "surface/tin/triangle_mesh.h"
#include "surface/triangulation/section_order.h"

namespace qorven {

namespace {

// Two section points are one when they differ by less than 0.001 in X and in Y.
bool sameSectionPoint(const VertexRecord& stored, const VertexRecord& query) { return SamePoint(stored, query, false); }

// The section points found so far, each place once: the first point entered keeps it.
class SectionPoints {
 public:
  SectionPoints() : near_(sameSectionPoint) {}

  void Enter(double x, double y, double z) {
    const VertexRecord p{x, y, z, 0};
    if (near_.ContainsNear(p)) return;
    near_.Add(p);
    points_.push_back(p);
  }

  std::vector<VertexRecord>& All() { return points_; }

 private:
  std::vector<VertexRecord> points_;
  NearPointSet near_;
};

// The plane of a triangle: the elevation at a plan point is V1's Z when the triangle has
// no plan area.
class TrianglePlane {
 public:
  explicit TrianglePlane(const TriangleRecord& t) : v1_(t.V1) {
    const VertexRecord& a = t.V1;
    const VertexRecord& b = t.V2;
    const VertexRecord& c = t.V3;
    nx_ = (b.Y - c.Y) * (a.Z - c.Z) - (b.Z - c.Z) * (a.Y - c.Y);
    ny_ = (b.Z - c.Z) * (a.X - c.X) - (b.X - c.X) * (a.Z - c.Z);
    nz_ = (b.X - c.X) * (a.Y - c.Y) - (b.Y - c.Y) * (a.X - c.X);
  }

  double ZAt(double x, double y) const { return v1_.Z - SafeDivide((x - v1_.X) * nx_ + (y - v1_.Y) * ny_, nz_); }

 private:
  VertexRecord v1_;
  double nx_ = 0;
  double ny_ = 0;
  double nz_ = 0;
};

// The points that the segment from A to B adds inside triangle t: its ends where the
// triangle's closed ring takes them, then its crossings with the sides V1-V2, V2-V3 and
// V1-V3, a side on the segment's line giving none.
void enterSegmentInTriangle(const TriangleRecord& t, const TrianglePlane& plane, const VertexRecord& A,
                            const VertexRecord& B, SectionPoints& section) {
  const std::array<PlanPoint, 4> ring = {PlanPoint{t.V1.X, t.V1.Y}, PlanPoint{t.V2.X, t.V2.Y},
                                         PlanPoint{t.V3.X, t.V3.Y}, PlanPoint{t.V1.X, t.V1.Y}};
  for (const VertexRecord* end : {&A, &B}) {
    std::int16_t code = 0;
    PointInPolygon(ring, 4, end->X, end->Y, code);
    if (code > 1) section.Enter(end->X, end->Y, plane.ZAt(end->X, end->Y));
  }
  const std::array<std::pair<const VertexRecord*, const VertexRecord*>, 3> sides = {
      std::pair{&t.V1, &t.V2}, std::pair{&t.V2, &t.V3}, std::pair{&t.V1, &t.V3}};
  for (const auto& [from, to] : sides) {
    if (!SegmentsIntersect(from->X, from->Y, to->X, to->Y, A.X, A.Y, B.X, B.Y)) continue;
    double x = 0;
    double y = 0;
    if (SegmentIntersection(from->X, from->Y, to->X, to->Y, A.X, A.Y, B.X, B.Y, x, y) == -1) continue;
    section.Enter(x, y, plane.ZAt(x, y));
  }
}

// The segments of a polyline that a point may lie on, found through a cell hash of pieces
// of the segments instead of a scan of them all.
class SegmentFinder {
 public:
  // Segments s = 1..n - 1 of line[1..n].
  explicit SegmentFinder(const std::vector<VertexRecord>& line) : line_(line) {
    InitExtents(box_);
    const auto n = static_cast<std::int32_t>(line.size()) - 1;
    if (n < 2) return;
    double magnitude = 0;
    double length = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
      const VertexRecord& v = line[static_cast<std::size_t>(i)];
      // Coordinates whose cells cannot be counted: every query scans the segments.
      if (!(std::fabs(v.X) <= 1e150 && std::fabs(v.Y) <= 1e150)) return;
      magnitude = std::max({magnitude, std::fabs(v.X), std::fabs(v.Y)});
      if (i > 1) length += legOf(i - 1);
      GrowExtents(box_, v);
    }
    // Pieces as long as the average segment; a point within 0.001 of a piece lies within
    // half a piece and 0.001 of its middle, and rounding stays far below the slack.
    const double piece = std::max(length / (n - 1), 0.01);
    reach_ = 0.0011 + 0x1p-40 * (magnitude + length);
    const double half = piece / 2 + reach_;
    middles_.emplace_back();
    owners_.push_back(0);
    for (std::int32_t s = 1; s < n; ++s) {
      const VertexRecord& a = line[static_cast<std::size_t>(s)];
      const VertexRecord& b = line[static_cast<std::size_t>(s) + 1];
      const auto count = static_cast<std::int64_t>(std::max(1.0, std::ceil(legOf(s) / piece)));
      for (std::int64_t k = 0; k < count; ++k) {
        const double middle = (static_cast<double>(k) + 0.5) / static_cast<double>(count);
        middles_.push_back(VertexRecord{a.X + (b.X - a.X) * middle, a.Y + (b.Y - a.Y) * middle, 0, 0});
        owners_.push_back(s);
      }
    }
    const auto pieces = static_cast<std::int32_t>(middles_.size()) - 1;
    hash_.emplace(middles_, pieces, half, half, std::nullopt);
    for (std::int32_t k = 1; k <= pieces; ++k) hash_->Insert(k, middles_[static_cast<std::size_t>(k)]);
  }

  // The segments, ascending, that may hold (x, y) within 0.001: every segment when the
  // hash is not used.
  std::vector<std::int32_t> Near(double x, double y) const {
    std::vector<std::int32_t> segments;
    const auto n = static_cast<std::int32_t>(line_.size()) - 1;
    if (!hash_) {
      for (std::int32_t s = 1; s < n; ++s) segments.push_back(s);
      return segments;
    }
    if (!(x >= box_.Min.X - reach_ && x <= box_.Max.X + reach_ && y >= box_.Min.Y - reach_ &&
          y <= box_.Max.Y + reach_)) {
      return segments;
    }
    hash_->Search(VertexRecord{x, y, 0, 0}, [&](std::int32_t k) {
      segments.push_back(owners_[static_cast<std::size_t>(k)]);
      return false;
    });
    std::sort(segments.begin(), segments.end());
    segments.erase(std::unique(segments.begin(), segments.end()), segments.end());
    return segments;
  }

 private:
  double legOf(std::int32_t s) const {
    const VertexRecord& a = line_[static_cast<std::size_t>(s)];
    const VertexRecord& b = line_[static_cast<std::size_t>(s) + 1];
    return Distance2D(a.X, a.Y, b.X, b.Y);
  }

  const std::vector<VertexRecord>& line_;
  ExtentsRecord box_;  // of the polyline's vertices
  double reach_ = 0;
  std::vector<VertexRecord> middles_;   // 1..pieces: the middle of each piece
  std::vector<std::int32_t> owners_;    // 1..pieces: its segment
  std::optional<CellHash> hash_;
};

// The distance along the polyline of each section point into its T: the length of the
// segments before the first one it lies on (SegmentRelation 2) plus its distance from that
// segment's start; 0 for a point on no segment.
void measureDistances(const std::vector<VertexRecord>& line, std::vector<VertexRecord>& points) {
  const auto n = static_cast<std::int32_t>(line.size()) - 1;
  // before[s]: the length of segments 1..s - 1, summed in that order.
  std::vector<double> before(static_cast<std::size_t>(std::max(n, 1)), 0);
  for (std::int32_t s = 2; s < n; ++s) {
    const VertexRecord& a = line[static_cast<std::size_t>(s) - 1];
    const VertexRecord& b = line[static_cast<std::size_t>(s)];
    before[static_cast<std::size_t>(s)] = before[static_cast<std::size_t>(s) - 1] + Distance2D(a.X, a.Y, b.X, b.Y);
  }
  const SegmentFinder finder(line);
  for (VertexRecord& p : points) {
    for (const std::int32_t s : finder.Near(p.X, p.Y)) {
      const VertexRecord& a = line[static_cast<std::size_t>(s)];
      const VertexRecord& b = line[static_cast<std::size_t>(s) + 1];
      if (SegmentRelation(a.X, a.Y, b.X, b.Y, p.X, p.Y) == 2) {
        p.T = before[static_cast<std::size_t>(s)] + Distance2D(a.X, a.Y, p.X, p.Y);
        break;
      }
    }
  }
}

}  // namespace

std::shared_ptr<PointList> TriangleMesh::GetCrossSection(const PointList& PolyLine,
                                                         bool OutsideSectionVertexAsElevation0) const {
  // ---- The polyline ----
  const std::int32_t n = PolyLine.count;
  if (n < 0) Raise(errSubscriptOutOfRange);
  // Grown vertex by vertex: a count written past the list's vertices raises at the
  // first missing one instead of sizing the copy.
  std::vector<VertexRecord> line(1);
  for (std::int32_t i = 1; i <= n; ++i) {
    VertexRecord& v = line.emplace_back();
    PolyLine.GetPoint(i, v.X, v.Y, v.Z);
    // Beyond the range a vertex would meet every triangle and its distances would
    // overflow, leaving the points nothing to be ordered by.
    if (!WithinCoordinateRange(v.X) || !WithinCoordinateRange(v.Y)) {
      Raise(errOverflow, StandardDescription(errOverflow) + ": section line vertex " + std::to_string(i) +
                             " is not a plan coordinate within " + NumberText(LargestCoordinate));
    }
  }

  // ---- Its vertices ----
  SectionPoints section;
  for (std::int32_t i = 1; i <= n; ++i) {
    const VertexRecord& p = line[static_cast<std::size_t>(i)];
    double z = InterpolateZ(p.X, p.Y, 0);
    if (z == 0) z = p.Z;
    if (OutsideSectionVertexAsElevation0 || z > 0) section.Enter(p.X, p.Y, z);
  }

  // ---- Triangles by segments ----
  // In the order of a scan of every triangle against every segment; the grid leaves out
  // only pairs where a segment passes no triangle's reach, which add nothing.
  if (trianglesBeyondTable()) Raise(errSubscriptOutOfRange);
  const std::span<const TriangleRecord> triangles = locatableTriangles();
  std::vector<std::pair<std::int32_t, std::int32_t>> pairs;  // (triangle, segment)
  std::vector<std::int32_t> near;
  for (std::int32_t s = 1; s < n; ++s) {
    const VertexRecord& a = line[static_cast<std::size_t>(s)];
    const VertexRecord& b = line[static_cast<std::size_t>(s) + 1];
    near.clear();
    triangleGrid().AppendNearSegment(a.X, a.Y, b.X, b.Y, near);
    for (const std::int32_t t : near) pairs.emplace_back(t, s);
    if (std::cmp_greater(pairs.size(), SectionPairBudget)) {
      Raise(errOverflow, StandardDescription(errOverflow) + ": the section line meets triangles more than " +
                             std::to_string(SectionPairBudget) + " times");
    }
  }
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  std::optional<TrianglePlane> plane;
  std::int32_t planeOf = 0;
  for (const auto& [t, s] : pairs) {
    const TriangleRecord& triangle = triangles[static_cast<std::size_t>(t) - 1];
    if (planeOf != t) {
      plane.emplace(triangle);
      planeOf = t;
    }
    enterSegmentInTriangle(triangle, *plane, line[static_cast<std::size_t>(s)],
                           line[static_cast<std::size_t>(s) + 1], section);
  }

  // ---- Distances, order and result ----
  std::vector<VertexRecord>& points = section.All();
  measureDistances(line, points);
  OrderByDistance(points);
  auto result = std::make_shared<PointList>();
  for (const VertexRecord& p : points) result->AddVertex(p.X, p.Y, p.Z, p.T);
  result->Model = tdSection;
  return result;
}

}  // namespace qorven
