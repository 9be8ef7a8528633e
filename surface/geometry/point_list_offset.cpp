#include "surface/geometry/point_list.h"

#include <cmath>
#include <optional>
#include <vector>

#include "surface/geometry/plane_geometry.h"
#include "surface/support/automation_error.h"
#include "surface/support/rounding.h"

namespace qorven {

namespace {

// Vertices this close to the last kept one are dropped before offsetting.
constexpr double cleaningDistance = 0.05;

struct OffsetEdge {
  VertexRecord start;
  VertexRecord end;
};

// The crossing of the lines of two offset edges; none when they are parallel.
std::optional<VertexRecord> lineCrossing(const OffsetEdge& first, const OffsetEdge& second) {
  VertexRecord crossing;
  if (SegmentIntersection(first.start.X, first.start.Y, first.end.X, first.end.Y, second.start.X, second.start.Y,
                          second.end.X, second.end.Y, crossing.X, crossing.Y) != 0) {
    return std::nullopt;
  }
  return crossing;
}

}  // namespace

VertexRecord OffsetVertex(const VertexRecord& A, const VertexRecord& B, const VertexRecord& P, double d) {
  if (std::fabs(A.X - B.X) >= PointTolerance && std::fabs(A.Y - B.Y) >= PointTolerance) {
    const VertexRecord O{MinD(A.X, B.X), MinD(A.Y, B.Y), 0, 0};
    const VertexRecord a{A.X - O.X, A.Y - O.Y, 0, 0};
    const VertexRecord b{B.X - O.X, B.Y - O.Y, 0, 0};
    const float theta = TriangleAngles(a, b, VertexRecord{b.X, a.Y, 0, 0});
    VertexRecord along = RotatePoint(VertexRecord{P.X - O.X, P.Y - O.Y, 0, 0}, -theta);
    along.Y -= d;
    const VertexRecord moved = RotatePoint(along, theta);
    return VertexRecord{moved.X + O.X, moved.Y + O.Y, 0, 0};
  }
  // Axis-parallel lines shift to the right of the direction of travel, as sloped ones do.
  if (std::fabs(A.X - B.X) < PointTolerance) return VertexRecord{P.X + (B.Y >= A.Y ? d : -d), P.Y, 0, 0};
  return VertexRecord{P.X, P.Y + (B.X >= A.X ? -d : d), 0, 0};
}

bool OffsetPolyline(std::span<const VertexRecord> V, std::int16_t n, double d, std::int32_t side,
                    std::vector<VertexRecord>& R) {
  if (n <= 1) return false;
  if (static_cast<std::size_t>(n) > V.size()) Raise(errSubscriptOutOfRange);
  const auto vertex = [&](std::int32_t i) -> const VertexRecord& { return V[static_cast<std::size_t>(i - 1)]; };
  const double shift = side * d;

  std::vector<OffsetEdge> edges;  // edge i at [i - 1]
  for (std::int32_t i = 1; i < n; ++i) {
    const VertexRecord& a = vertex(i);
    const VertexRecord& b = vertex(i + 1);
    edges.push_back(OffsetEdge{OffsetVertex(a, b, a, shift), OffsetVertex(a, b, b, shift)});
  }

  // Where two offset lines are parallel (a straight run, or the closing vertex of a
  // closed polyline between parallel edges) the vertex keeps its own offset point.
  std::vector<VertexRecord> points(static_cast<std::size_t>(n));
  points.front() = edges.front().start;
  points.back() = edges.back().end;
  for (std::int32_t i = 2; i < n; ++i) {
    const OffsetEdge& before = edges[static_cast<std::size_t>(i - 2)];
    points[static_cast<std::size_t>(i - 1)] =
        lineCrossing(before, edges[static_cast<std::size_t>(i - 1)]).value_or(before.end);
  }
  const VertexRecord& first = vertex(1);
  const VertexRecord& last = vertex(n);
  if (n >= 3 && first.X == last.X && first.Y == last.Y) {
    if (const auto closing = lineCrossing(edges.front(), edges.back())) {
      points.front() = *closing;
      points.back() = *closing;
    }
  }
  for (std::int32_t i = 1; i <= n; ++i) {
    VertexRecord& p = points[static_cast<std::size_t>(i - 1)];
    p.Z = vertex(i).Z;
    p.T = 0;
  }
  R = std::move(points);
  return true;
}

void PointList::OffSet(double Thickness, std::int32_t /*Mode*/) {
  if (count == 0 || Model == tdPoint || isClosedKind() || Thickness == 0) return;
  const auto v = checkedVertices();
  std::vector<VertexRecord> kept{v[1]};
  for (std::int32_t i = 2; i <= count; ++i) {
    if (PointDistance2D(v[i], kept.back()) > cleaningDistance) kept.push_back(v[i]);
  }
  vertexTable_.assign(1, VertexRecord{});
  vertexTable_.insert(vertexTable_.end(), kept.begin(), kept.end());
  count = static_cast<std::int32_t>(kept.size());

  // The offset points are counted in 16 bits: more kept vertices raise Overflow.
  std::vector<VertexRecord> offsets;
  if (!OffsetPolyline(kept, RoundToInt16(count), Thickness, 1, offsets)) Raise(errSubscriptOutOfRange);

  vertexTable_.clear();
  count = 0;
  InitExtents(listExtents_);
  for (const VertexRecord& p : kept) AddVertex(p.X, p.Y, p.Z);
  for (auto p = offsets.rbegin(); p != offsets.rend(); ++p) AddVertex(p->X, p->Y, p->Z);
  Model = tdPolyline;
  AddVertex(kept.front().X, kept.front().Y, kept.front().Z);
}

}  // namespace qorven
