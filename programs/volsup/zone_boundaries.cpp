#include "programs/volsup/zone_boundaries.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>
#include <utility>

#include "surface/geometry/plane_geometry.h"
#include "surface/geometry/ring_classifier.h"
#include "surface/triangulation/exact_predicates.h"

namespace qorven {

namespace {

// Whether the triangulation takes the two points for one.
bool samePoint(const PlanPoint& p, const PlanPoint& q) { return SamePoint(PlanVertex(p), PlanVertex(q), false); }

struct Box {
  double x0, y0, x1, y1;

  bool Meets(const Box& other) const { return x0 <= other.x1 && other.x0 <= x1 && y0 <= other.y1 && other.y0 <= y1; }
};

Box boxOf(const PlanSegment& s) {
  return Box{std::min(s.A.X, s.B.X), std::min(s.A.Y, s.B.Y), std::max(s.A.X, s.B.X), std::max(s.A.Y, s.B.Y)};
}

// The position of p along s: 0 at A, 1 at B.
double along(const PlanSegment& s, const PlanPoint& p) {
  const double dx = s.B.X - s.A.X;
  const double dy = s.B.Y - s.A.Y;
  return ((p.X - s.A.X) * dx + (p.Y - s.A.Y) * dy) / (dx * dx + dy * dy);
}

// Whether p lies on s between its ends, exactly.
bool onOpenSegment(const PlanSegment& s, const PlanPoint& p) {
  if (p == s.A || p == s.B || Orientation(PlanVertex(s.A), PlanVertex(s.B), PlanVertex(p)) != 0) return false;
  const Box box = boxOf(s);
  return box.x0 <= p.X && p.X <= box.x1 && box.y0 <= p.Y && p.Y <= box.y1;
}

// A segment and the points where others meet it, with their positions along it.
struct Cut {
  PlanSegment segment;
  std::vector<std::pair<double, PlanPoint>> at;
};

// Records where a and b meet on both: the crossing of two segments, computed once; an
// end of either on the other (a branch, or a run along the other's line).
void meet(Cut& a, Cut& b) {
  const PlanSegment& s = a.segment;
  const PlanSegment& e = b.segment;
  if (ProperlyCross(PlanVertex(s.A), PlanVertex(s.B), PlanVertex(e.A), PlanVertex(e.B))) {
    const double sx = s.B.X - s.A.X, sy = s.B.Y - s.A.Y;
    const double ex = e.B.X - e.A.X, ey = e.B.Y - e.A.Y;
    const double t = ((e.A.X - s.A.X) * ey - (e.A.Y - s.A.Y) * ex) / (sx * ey - sy * ex);
    const PlanPoint p{s.A.X + t * sx, s.A.Y + t * sy};
    a.at.emplace_back(t, p);
    b.at.emplace_back(along(e, p), p);
    return;
  }
  for (const PlanPoint& q : {e.A, e.B}) {
    if (onOpenSegment(s, q)) a.at.emplace_back(along(s, q), q);
  }
  for (const PlanPoint& q : {s.A, s.B}) {
    if (onOpenSegment(e, q)) b.at.emplace_back(along(e, q), q);
  }
}

// Calls meet for every pair of a segment of `a` and one of `b` whose boxes meet, once
// each; the segments of `b` are found through a grid of cells over their boxes.
void meetAll(std::vector<Cut>& a, std::vector<Cut>& b) {
  if (a.empty() || b.empty()) return;
  Box all = boxOf(b.front().segment);
  for (const Cut& c : b) {
    const Box box = boxOf(c.segment);
    all = Box{std::min(all.x0, box.x0), std::min(all.y0, box.y0), std::max(all.x1, box.x1), std::max(all.y1, box.y1)};
  }
  const auto side =
      static_cast<std::int64_t>(std::clamp(std::ceil(std::sqrt(static_cast<double>(b.size()))), 1.0, 512.0));
  const double width = std::max(all.x1 - all.x0, all.y1 - all.y0);
  const double cellWidth = width > 0 ? width / static_cast<double>(side) : 1;
  const auto index = [&](double v, double origin) {
    return std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor((v - origin) / cellWidth)), 0, side - 1);
  };
  std::vector<std::vector<std::int32_t>> cells(static_cast<std::size_t>(side * side));
  const auto forCells = [&](const Box& box, auto&& visit) {
    if (!box.Meets(all)) return;
    for (std::int64_t i = index(box.x0, all.x0); i <= index(box.x1, all.x0); ++i) {
      for (std::int64_t j = index(box.y0, all.y0); j <= index(box.y1, all.y0); ++j) {
        visit(cells[static_cast<std::size_t>(i * side + j)]);
      }
    }
  };
  for (std::size_t k = 0; k < b.size(); ++k) {
    forCells(boxOf(b[k].segment),
             [k](std::vector<std::int32_t>& held) { held.push_back(static_cast<std::int32_t>(k)); });
  }
  std::vector<std::size_t> seenBy(b.size(), a.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    const Box box = boxOf(a[i].segment);
    forCells(box, [&](const std::vector<std::int32_t>& held) {
      for (const std::int32_t k : held) {
        Cut& other = b[static_cast<std::size_t>(k)];
        if (seenBy[static_cast<std::size_t>(k)] == i || !box.Meets(boxOf(other.segment))) continue;
        seenBy[static_cast<std::size_t>(k)] = i;
        meet(a[i], other);
      }
    });
  }
}

// The segment's points in order: its start, then the points met on it; a point the
// triangulation would take for the one before it is dropped.
std::vector<PlanPoint> pointsUpToTheEnd(Cut& c) {
  std::sort(c.at.begin(), c.at.end(), [](const auto& p, const auto& q) { return p.first < q.first; });
  std::vector<PlanPoint> points{c.segment.A};
  for (const auto& [position, p] : c.at) {
    if (!samePoint(p, points.back())) points.push_back(p);
  }
  // The end itself stands for a last point that is the same as it.
  if (points.size() > 1 && samePoint(points.back(), c.segment.B)) points.pop_back();
  return points;
}

// The pieces of the segment between the points met on it.
std::vector<PlanSegment> piecesOf(Cut& c) {
  std::vector<PlanPoint> points = pointsUpToTheEnd(c);
  if (samePoint(points.back(), c.segment.B)) return {};
  points.push_back(c.segment.B);
  std::vector<PlanSegment> pieces;
  for (std::size_t k = 1; k < points.size(); ++k) pieces.push_back(PlanSegment{points[k - 1], points[k]});
  return pieces;
}

// The points where the segment from p to q crosses the grid's lines, in order from p,
// none nearer than the clearance to p, to q or to the point before it.
std::vector<PlanPoint> gridCrossings(const PlanPoint& p, const PlanPoint& q, const GridLines& grid) {
  const double length = std::hypot(q.X - p.X, q.Y - p.Y);
  if (!(length > 2 * kBoundaryClearance)) return {};
  std::vector<double> positions;
  const auto crossLines = [&](double from, double to, double origin, std::int64_t lines) {
    if (from == to) return;
    const double low = std::min(from, to), high = std::max(from, to);
    const auto first = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::ceil((low - origin) / grid.step)));
    const auto last =
        std::min<std::int64_t>(lines - 1, static_cast<std::int64_t>(std::floor((high - origin) / grid.step)));
    for (std::int64_t i = first; i <= last; ++i)
      positions.push_back((origin + static_cast<double>(i) * grid.step - from) / (to - from));
  };
  crossLines(p.X, q.X, grid.x0, grid.columns);
  crossLines(p.Y, q.Y, grid.y0, grid.rows);
  std::sort(positions.begin(), positions.end());
  const double clear = kBoundaryClearance / length;
  std::vector<PlanPoint> points;
  double last = 0;
  for (const double t : positions) {
    if (t - last < clear || 1 - t < clear) continue;
    points.push_back(PlanPoint{p.X + t * (q.X - p.X), p.Y + t * (q.Y - p.Y)});
    last = t;
  }
  return points;
}

}  // namespace

ZoneBoundaries BoundariesOf(const PointList& zone, const std::vector<const SurfaceOutline*>& outlines,
                            const GridLines& grid) {
  ZoneBoundaries result;
  std::vector<PlanPoint>& corners = result.Zone;
  for (std::int32_t i = 1; i <= zone.count; ++i) {
    double z = 0;
    PlanPoint p;
    zone.GetPoint(i, p.X, p.Y, z);
    corners.push_back(p);
  }
  if (corners.empty()) return result;
  corners.push_back(corners.front());
  std::vector<Cut> sides;
  for (std::size_t i = 1; i < corners.size(); ++i) sides.push_back(Cut{PlanSegment{corners[i - 1], corners[i]}, {}});
  const RingClassifier zoneRing(corners, static_cast<std::int32_t>(corners.size()));
  Box zoneBox = boxOf(sides.front().segment);
  for (const PlanPoint& p : corners) {
    zoneBox =
        Box{std::min(zoneBox.x0, p.X), std::min(zoneBox.y0, p.Y), std::max(zoneBox.x1, p.X), std::max(zoneBox.y1, p.Y)};
  }

  // ---- Each outline cut at the zone's sides; the pieces inside the zone kept ----
  std::vector<std::vector<Cut>> inside(outlines.size());
  for (std::size_t k = 0; k < outlines.size(); ++k) {
    std::vector<Cut> near;
    for (const PlanSegment& s : outlines[k]->Sides()) {
      if (boxOf(s).Meets(zoneBox)) near.push_back(Cut{s, {}});
    }
    meetAll(near, sides);
    for (Cut& c : near) {
      for (const PlanSegment& piece : piecesOf(c)) {
        std::int16_t code = 0;
        zoneRing.ClassifyOnSidesExactly((piece.A.X + piece.B.X) / 2, (piece.A.Y + piece.B.Y) / 2, code);
        if (code == 4) inside[k].push_back(Cut{piece, {}});
      }
    }
    result.Reached.push_back(!inside[k].empty());
  }

  // ---- The outlines' pieces cut where they meet one another ----
  for (std::size_t k = 0; k < inside.size(); ++k) {
    for (std::size_t l = k + 1; l < inside.size(); ++l) meetAll(inside[k], inside[l]);
  }
  std::vector<PlanSegment> pieces;
  for (std::vector<Cut>& outline : inside) {
    for (Cut& c : outline) {
      for (PlanSegment piece : piecesOf(c)) {
        // One direction for every piece, so that repeats compare equal.
        if (std::pair(piece.B.X, piece.B.Y) < std::pair(piece.A.X, piece.A.Y)) std::swap(piece.A, piece.B);
        pieces.push_back(piece);
      }
    }
  }
  const auto key = [](const PlanSegment& s) { return std::tuple(s.A.X, s.A.Y, s.B.X, s.B.Y); };
  std::sort(pieces.begin(), pieces.end(), [&](const auto& s, const auto& t) { return key(s) < key(t); });
  pieces.erase(
      std::unique(pieces.begin(), pieces.end(), [&](const auto& s, const auto& t) { return key(s) == key(t); }),
      pieces.end());

  // ---- Both cut again at the grid's lines ----
  // The zone's sides keep the points where pieces end: an outline that only runs along
  // a side or touches it from outside leaves it as it was.
  std::set<std::pair<double, double>> ends;
  for (const PlanSegment& piece : pieces) {
    ends.emplace(piece.A.X, piece.A.Y);
    ends.emplace(piece.B.X, piece.B.Y);
  }
  for (Cut& side : sides) {
    std::erase_if(side.at, [&](const auto& cut) { return !ends.count({cut.second.X, cut.second.Y}); });
    for (const PlanPoint& p : pointsUpToTheEnd(side)) {
      if (!result.Ring.empty() && samePoint(result.Ring.back(), p)) continue;
      if (!result.Ring.empty()) {
        for (const PlanPoint& q : gridCrossings(result.Ring.back(), p, grid)) result.Ring.push_back(q);
      }
      result.Ring.push_back(p);
    }
  }
  const PlanPoint first = result.Ring.front();
  if (samePoint(result.Ring.back(), first) && result.Ring.size() > 1) result.Ring.pop_back();
  for (const PlanPoint& q : gridCrossings(result.Ring.back(), first, grid)) result.Ring.push_back(q);
  result.Ring.push_back(first);

  for (const PlanSegment& piece : pieces) {
    PlanPoint from = piece.A;
    for (const PlanPoint& q : gridCrossings(piece.A, piece.B, grid)) {
      result.Pieces.push_back(PlanSegment{from, q});
      from = q;
    }
    result.Pieces.push_back(PlanSegment{from, piece.B});
  }
  return result;
}

}  // namespace qorven
