#include "surface/triangulation/constraint_edges.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "surface/geometry/plane_geometry.h"
#include "surface/geometry/ring_classifier.h"
#include "surface/triangulation/circum_circle.h"
#include "surface/triangulation/exact_predicates.h"
#include "surface/triangulation/segment_flips.h"

namespace qorven {

namespace {

constexpr double verticalSlope = 9E+09;

// The most crossed edges for which the refill by the corners' circles is tried.
constexpr std::size_t literalRefillLimit = 64;

// How far every other vertex must keep from a segment that is an edge already for it
// to go in without a search: well beyond what the through-vertex test of
// Segment::crosses reaches (a vertex within 0.001 of a point near the segment's line,
// inside its box widened by 0.001), with room for the rounding of that point.
constexpr double clearance = 10 * PointTolerance;
// Longer segments take the search: the slope that stands for a vertical line strays
// from it by the length over 9e9.
constexpr double clearLengthLimit = 1e5;
// Stars of more triangles take the search.
constexpr std::size_t clearStarLimit = 32;

double slope(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1;
  return dx == 0 ? verticalSlope : (y2 - y1) / dx;
}

enum class Crossing { None, Crossed, ThroughVertex };

// The segment with its slope and its box widened by 0.001.
class Segment {
 public:
  Segment(const PlanPoint& a, const PlanPoint& b)
      : a_(a),
        b_(b),
        m_(slope(a.X, a.Y, b.X, b.Y)),
        minX_(std::min(a.X, b.X) - PointTolerance),
        maxX_(std::max(a.X, b.X) + PointTolerance),
        minY_(std::min(a.Y, b.Y) - PointTolerance),
        maxY_(std::max(a.Y, b.Y) + PointTolerance) {}

  double M() const { return m_; }
  const PlanPoint& A() const { return a_; }

  // Whether the segment crosses edge U-V; with `detectVertex`, a crossing point at U
  // or V tells that the segment runs through that vertex (V when *atV is set).
  Crossing crosses(const VertexRecord& u, const VertexRecord& v, bool detectVertex, bool* atV = nullptr) const {
    const double m2 = slope(u.X, u.Y, v.X, v.Y);
    if (m_ == m2) return Crossing::None;
    const double xi = (m_ * a_.X - a_.Y - m2 * u.X + u.Y) / (m_ - m2);
    const double yi = xi * m_ - m_ * a_.X + a_.Y;
    if (!(minX_ <= xi && xi <= maxX_ && minY_ <= yi && yi <= maxY_)) return Crossing::None;
    if (!(std::min(u.X, v.X) - PointTolerance <= xi && xi <= std::max(u.X, v.X) + PointTolerance &&
          std::min(u.Y, v.Y) - PointTolerance <= yi && yi <= std::max(u.Y, v.Y) + PointTolerance)) {
      return Crossing::None;
    }
    const auto near = [xi, yi](double x, double y) {
      return std::fabs(xi - x) < PointTolerance && std::fabs(yi - y) < PointTolerance;
    };
    if (near(a_.X, a_.Y) || near(b_.X, b_.Y)) return Crossing::None;
    if (detectVertex && (near(u.X, u.Y) || near(v.X, v.Y))) {
      if (atV != nullptr) *atV = !near(u.X, u.Y);
      return Crossing::ThroughVertex;
    }
    return Crossing::Crossed;
  }

 private:
  PlanPoint a_;
  PlanPoint b_;
  double m_;
  double minX_, maxX_, minY_, maxY_;
};

// Removes repeated values: the first of a repeated pair is overwritten by the last
// entry and the search starts again.
void removeRepeats(std::vector<std::int32_t>& list) {
  bool found = true;
  while (found) {
    found = false;
    for (std::size_t j = 0; j < list.size() && !found; ++j) {
      for (std::size_t k = j + 1; k < list.size() && !found; ++k) {
        if (list[j] == list[k]) {
          list[j] = list.back();
          list.pop_back();
          found = true;
        }
      }
    }
  }
}

// Removes the zero entries: each is overwritten by the last entry.
void removeZeros(std::vector<std::int32_t>& list) {
  for (auto zero = std::find(list.begin(), list.end(), 0); zero != list.end();
       zero = std::find(list.begin(), list.end(), 0)) {
    *zero = list.back();
    list.pop_back();
  }
}

// Walks the ring of edges that bound the crossed triangles. An entry that continues
// the chain is struck out; a dead end is cut back. Returns the chain of vertex
// indexes, closed when its first index equals its last.
std::vector<std::int32_t> walkRing(std::vector<CavityEdge>& edges) {
  std::vector<std::int32_t> chain;
  const auto start = std::find_if(edges.begin(), edges.end(), [](const CavityEdge& e) { return e.P1 != 0 && e.P2 != 0; });
  if (start == edges.end()) return chain;
  chain = {start->P1, start->P2};
  *start = CavityEdge{};
  while (true) {
    const std::int32_t last = chain.back();
    bool extended = false;
    for (CavityEdge& e : edges) {
      if (e.P1 == last) {
        chain.push_back(e.P2);
      } else if (e.P2 == last) {
        chain.push_back(e.P1);
      } else {
        continue;
      }
      e = CavityEdge{};
      extended = true;
      break;
    }
    if (extended) continue;
    if (chain.front() == chain.back()) return chain;
    chain.pop_back();
  }
}

// Twice the plan area of a triangle, unsigned.
double area2(const WorkTriangle& t, const VertexTable& vertices) {
  const VertexRecord& a = vertices[static_cast<std::size_t>(t.V1)];
  const VertexRecord& b = vertices[static_cast<std::size_t>(t.V2)];
  const VertexRecord& c = vertices[static_cast<std::size_t>(t.V3)];
  return std::fabs((b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X));
}

// The undirected edges of the triangles with the number of triangles using each.
std::map<std::pair<std::int32_t, std::int32_t>, int> edgeUse(const WorkTriangleTable& triangles) {
  std::map<std::pair<std::int32_t, std::int32_t>, int> use;
  for (const WorkTriangle& t : triangles) {
    for (const auto& [p, q] : {std::pair{t.V1, t.V2}, std::pair{t.V2, t.V3}, std::pair{t.V3, t.V1}}) {
      ++use[{std::min(p, q), std::max(p, q)}];
    }
  }
  return use;
}

// Whether the new triangles tile exactly the area of the crossed ones, with the
// segment as an edge: the same outline and corners, no edge shared by more than two
// triangles and the same area, so that nothing overlaps, nothing is left uncovered
// and no vertex is lost.
bool tilesTheCavity(const WorkTriangleTable& crossedBefore, const WorkTriangleTable& filled, std::int32_t indexA,
                    std::int32_t indexB, const VertexTable& vertices) {
  const auto before = edgeUse(crossedBefore);
  const auto after = edgeUse(filled);
  const auto outline = [](const std::map<std::pair<std::int32_t, std::int32_t>, int>& use) {
    std::vector<std::pair<std::int32_t, std::int32_t>> edges;
    for (const auto& [edge, count] : use) {
      if (count == 1) edges.push_back(edge);
    }
    return edges;
  };
  if (outline(before) != outline(after)) return false;
  // The same corners: none left unconnected.
  const auto cornersOf = [](const WorkTriangleTable& table) {
    std::vector<std::int32_t> list;
    for (const WorkTriangle& t : table) list.insert(list.end(), {t.V1, t.V2, t.V3});
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
  };
  if (cornersOf(crossedBefore) != cornersOf(filled)) return false;
  if (std::any_of(after.begin(), after.end(), [](const auto& entry) { return entry.second > 2; })) return false;
  if (!after.count({std::min(indexA, indexB), std::max(indexA, indexB)})) return false;
  double areaBefore = 0, areaAfter = 0;
  for (const WorkTriangle& t : crossedBefore) areaBefore += area2(t, vertices);
  for (const WorkTriangle& t : filled) areaAfter += area2(t, vertices);
  return std::fabs(areaAfter - areaBefore) <= 1e-9 * areaBefore;
}

// Whether no corner of the side lists lies strictly inside the circle of a new
// triangle, on the triangle's side of A-B (the segment hides the other side).
bool circlesHoldNoCorner(const WorkTriangleTable& filled, const std::vector<std::int32_t>& side1,
                         const std::vector<std::int32_t>& side2, const VertexRecord& a, const VertexRecord& b,
                         const VertexTable& vertices) {
  const auto vertex = [&vertices](std::int32_t i) -> const VertexRecord& { return vertices[static_cast<std::size_t>(i)]; };
  for (const WorkTriangle& t : filled) {
    int side = 0;
    for (const std::int32_t corner : {t.V1, t.V2, t.V3}) side = side != 0 ? side : Orientation(a, b, vertex(corner));
    for (const auto* list : {&side1, &side2}) {
      for (const std::int32_t w : *list) {
        if (w == t.V1 || w == t.V2 || w == t.V3 || Orientation(a, b, vertex(w)) != side) continue;
        if (InCircle(vertex(t.V1), vertex(t.V2), vertex(t.V3), vertex(w)) > 0) return false;
      }
    }
  }
  return true;
}

}  // namespace

namespace {

// Squared distances from points to the segment a-b, its direction worked out once.
class SegmentDistance {
 public:
  SegmentDistance(const VertexRecord& a, const VertexRecord& b) : a_(a), dx_(b.X - a.X), dy_(b.Y - a.Y) {
    const double length2 = dx_ * dx_ + dy_ * dy_;
    inverse_ = length2 > 0 ? 1 / length2 : 0;
  }

  double Squared(const VertexRecord& p) const {
    const double t = std::clamp(((p.X - a_.X) * dx_ + (p.Y - a_.Y) * dy_) * inverse_, 0.0, 1.0);
    const double ex = p.X - (a_.X + t * dx_), ey = p.Y - (a_.Y + t * dy_);
    return ex * ex + ey * ey;
  }

 private:
  const VertexRecord& a_;
  double dx_, dy_, inverse_;
};

// Whether a-b is an edge of the triangles, with no other corner within the clearance
// of it: the triangles at a and at b close around their vertex, and every side of
// them that faces a or b away from the other keeps that far from a-b. The two stars
// then cover the segment, so a vertex that near would be a corner of them or lie
// beyond one of those sides.
bool isClearEdge(std::int32_t a, std::int32_t b, const VertexStars& stars, const WorkTriangleTable& triangles,
                 const VertexTable& vertices) {
  const auto vertex = [&vertices](std::int32_t i) -> const VertexRecord& { return vertices[static_cast<std::size_t>(i)]; };
  const VertexRecord& va = vertex(a);
  const VertexRecord& vb = vertex(b);
  const double dx = vb.X - va.X, dy = vb.Y - va.Y;
  if (!(dx * dx + dy * dy <= clearLengthLimit * clearLengthLimit)) return false;
  const SegmentDistance toAB(va, vb);
  constexpr double clear2 = clearance * clearance;
  // Two sides that do not cross are nearest at an end of one of them.
  const auto keepsClear = [&](const VertexRecord& x, const VertexRecord& y) {
    if (!(toAB.Squared(x) >= clear2 && toAB.Squared(y) >= clear2)) return false;
    const SegmentDistance toXY(x, y);
    return toXY.Squared(va) >= clear2 && toXY.Squared(vb) >= clear2;
  };
  const auto hasB = [&](std::int32_t t) {
    const WorkTriangle& w = triangles[static_cast<std::size_t>(t)];
    return w.V1 == b || w.V2 == b || w.V3 == b;
  };
  const auto starOfA = stars.Of(a);
  if (std::none_of(starOfA.begin(), starOfA.end(), hasB)) return false;
  for (const auto& [at, other] : {std::pair{a, b}, std::pair{b, a}}) {
    const auto star = stars.Of(at);
    if (star.size() < 3 || star.size() > clearStarLimit) return false;
    std::array<std::int32_t, 2 * clearStarLimit> link{};
    std::size_t links = 0;
    for (const std::int32_t t : star) {
      const WorkTriangle& w = triangles[static_cast<std::size_t>(t)];
      const std::int32_t x = w.V1 == at ? w.V2 : w.V1;
      const std::int32_t y = w.V3 == at ? w.V2 : w.V3;
      if (x == at || y == at || (w.V1 != at && w.V2 != at && w.V3 != at)) return false;
      link[links++] = x;
      link[links++] = y;
      if (x != other && y != other && !keepsClear(vertex(x), vertex(y))) return false;
    }
    // Closed: every vertex of the ring around `at` ends two of its sides.
    for (std::size_t i = 0; i < links; ++i) {
      if (std::count(link.begin(), link.begin() + static_cast<std::ptrdiff_t>(links), link[i]) != 2) return false;
    }
  }
  return true;
}

// The positions hold other triangles now: the index and the stars learn them.
void learnRefilled(const std::vector<std::int32_t>& crossed, TriangleBoxIndex* index, VertexStars* stars) {
  if (index != nullptr) {
    for (const std::int32_t t : crossed) index->Changed(t);
  }
  if (stars != nullptr) stars->Refilled(crossed);
}

// Whether w lies on the segment a-b between its ends.
bool onOpenSegment(const VertexRecord& a, const VertexRecord& b, const VertexRecord& w) {
  if (Orientation(a, b, w) != 0) return false;
  if ((w.X == a.X && w.Y == a.Y) || (w.X == b.X && w.Y == b.Y)) return false;
  return std::min(a.X, b.X) <= w.X && w.X <= std::max(a.X, b.X) && std::min(a.Y, b.Y) <= w.Y &&
         w.Y <= std::max(a.Y, b.Y);
}

// The vertex at exactly p among the corners of the triangles at the positions, or 0.
std::int32_t vertexAt(const PlanPoint& p, const std::vector<std::int32_t>& positions, const WorkTriangleTable& triangles,
                      const VertexTable& vertices) {
  for (const std::int32_t t : positions) {
    const WorkTriangle& tri = triangles[static_cast<std::size_t>(t)];
    for (const std::int32_t corner : {tri.V1, tri.V2, tri.V3}) {
      const VertexRecord& w = vertices[static_cast<std::size_t>(corner)];
      if (w.X == p.X && w.Y == p.Y) return corner;
    }
  }
  return 0;
}

bool isEdgeOf(std::int32_t a, std::int32_t b, const std::vector<std::int32_t>& positions,
              const WorkTriangleTable& triangles) {
  return std::any_of(positions.begin(), positions.end(), [&](std::int32_t t) {
    const WorkTriangle& tri = triangles[static_cast<std::size_t>(t)];
    const auto has = [&tri](std::int32_t v) { return tri.V1 == v || tri.V2 == v || tri.V3 == v; };
    return has(a) && has(b);
  });
}

// Makes A-B an edge of the triangles it crosses, found by exact tests, by flipping
// the edges it crosses (FlipSegmentIn).
SegmentResult refillByFlips(std::int32_t indexA, std::int32_t indexB, const std::vector<std::int32_t>& examined,
                            WorkTriangleTable& triangles, const VertexTable& vertices, TriangleBoxIndex* index,
                            const ConstrainedEdges* constrained, VertexStars* stars) {
  const auto vertex = [&vertices](std::int32_t i) -> const VertexRecord& { return vertices[static_cast<std::size_t>(i)]; };
  const VertexRecord& a = vertex(indexA);
  const VertexRecord& b = vertex(indexB);

  // ---- The crossed triangles: those with an edge that A-B crosses ----
  std::vector<std::int32_t> crossed;
  for (const std::int32_t t : examined) {
    const WorkTriangle& tri = triangles[static_cast<std::size_t>(t)];
    const std::array<std::int32_t, 3> corners = {tri.V1, tri.V2, tri.V3};
    bool crossedHere = false;
    for (int k = 0; k < 3; ++k) {
      const std::int32_t u = corners[static_cast<std::size_t>(k)], v = corners[static_cast<std::size_t>((k + 1) % 3)];
      if (u != indexA && u != indexB && onOpenSegment(a, b, vertex(u))) return {SegmentOutcome::ThroughVertex, u};
      if (!ProperlyCross(a, b, vertex(u), vertex(v))) continue;
      if (constrained != nullptr && constrained->Has(u, v)) return {SegmentOutcome::CrossesConstraint, 0};
      crossedHere = true;
    }
    if (crossedHere) crossed.push_back(t);
  }
  if (crossed.empty()) return {SegmentOutcome::NotRefilled, 0};
  std::sort(crossed.begin(), crossed.end());
  WorkTriangleTable before;
  for (const std::int32_t t : crossed) before.push_back(triangles[static_cast<std::size_t>(t)]);
  if (!FlipSegmentIn(indexA, indexB, crossed, triangles, vertices)) return {SegmentOutcome::NotRefilled, 0};
  WorkTriangleTable after;
  for (const std::int32_t t : crossed) after.push_back(triangles[static_cast<std::size_t>(t)]);
  if (!tilesTheCavity(before, after, indexA, indexB, vertices)) {
    for (std::size_t k = 0; k < crossed.size(); ++k) triangles[static_cast<std::size_t>(crossed[k])] = before[k];
    return {SegmentOutcome::NotRefilled, 0};
  }
  learnRefilled(crossed, index, stars);
  return {SegmentOutcome::Inserted, 0};
}

}  // namespace

void ConstrainedEdges::Add(std::int32_t a, std::int32_t b) {
  const std::uint64_t k = key(a, b);
  if (2 * (count_ + 1) > slots_.size()) {
    std::vector<std::uint64_t> old(std::max<std::size_t>(16, 2 * slots_.size()), freeKey);
    old.swap(slots_);
    for (const std::uint64_t held : old) {
      if (held == freeKey) continue;
      std::size_t s = slotOf(held);
      while (slots_[s] != freeKey) s = (s + 1) & (slots_.size() - 1);
      slots_[s] = held;
    }
  }
  std::size_t s = slotOf(k);
  while (slots_[s] != freeKey && slots_[s] != k) s = (s + 1) & (slots_.size() - 1);
  if (slots_[s] == k) return;
  slots_[s] = k;
  ++count_;
}

bool ConstrainedEdges::Has(std::int32_t a, std::int32_t b) const {
  if (slots_.empty()) return false;
  const std::uint64_t k = key(a, b);
  for (std::size_t s = slotOf(k); slots_[s] != freeKey; s = (s + 1) & (slots_.size() - 1)) {
    if (slots_[s] == k) return true;
  }
  return false;
}

std::size_t ConstrainedEdges::slotOf(std::uint64_t key) const {
  const std::uint64_t h = key * 0x9E3779B97F4A7C15ULL;
  return static_cast<std::size_t>(h ^ (h >> 31)) & (slots_.size() - 1);
}

SegmentResult InsertConstraintEdge(const PlanPoint& A, const PlanPoint& B, WorkTriangleTable& triangles,
                                   std::int32_t count, const VertexTable& vertices, TriangleBoxIndex* index,
                                   ConstrainedEdges* constrained, VertexStars* stars) {
  if (A.X == B.X && A.Y == B.Y) return {};
  if (stars != nullptr) {
    const std::int32_t a = stars->VertexAt(A);
    const std::int32_t b = stars->VertexAt(B);
    if (a != 0 && b != 0 && isClearEdge(a, b, *stars, triangles, vertices)) {
      if (constrained != nullptr) constrained->Add(a, b);
      return {};
    }
  }
  const Segment segment(A, B);
  const auto vertex = [&vertices](std::int32_t i) -> const VertexRecord& { return vertices[static_cast<std::size_t>(i)]; };

  // ---- Find the crossed triangles ----
  // A crossing lies in the segment's box and the edge's, each widened by the
  // tolerance: only triangles whose boxes come that near can be crossed.
  std::vector<std::int32_t> examined;
  if (index != nullptr) {
    index->Near(A, B, PointTolerance, examined);
  } else {
    examined.resize(static_cast<std::size_t>(std::max(count, 0)));
    for (std::int32_t t = 1; t <= count; ++t) examined[static_cast<std::size_t>(t - 1)] = t;
  }
  std::vector<std::int32_t> crossed;
  std::vector<std::int32_t> corners;
  std::vector<CavityEdge> edges;
  for (const std::int32_t t : examined) {
    const WorkTriangle& tri = triangles[static_cast<std::size_t>(t)];
    const std::array<CavityEdge, 3> sides = {CavityEdge{tri.V1, tri.V2}, CavityEdge{tri.V2, tri.V3},
                                             CavityEdge{tri.V3, tri.V1}};
    for (const CavityEdge& side : sides) {
      bool atP2 = false;
      const Crossing crossing = segment.crosses(vertex(side.P1), vertex(side.P2), true, &atP2);
      if (crossing == Crossing::ThroughVertex) return {SegmentOutcome::ThroughVertex, atP2 ? side.P2 : side.P1};
      if (crossing == Crossing::None) continue;
      crossed.push_back(t);
      corners.insert(corners.end(), {tri.V1, tri.V2, tri.V3});
      edges.insert(edges.end(), sides.begin(), sides.end());
    }
  }
  const std::int32_t endA = vertexAt(A, examined, triangles, vertices);
  const std::int32_t endB = vertexAt(B, examined, triangles, vertices);
  // An end that is not a vertex of the triangulation (a constraint vertex outside the
  // boundary) would make a corner at the origin.
  if (endA == 0 || endB == 0) return {SegmentOutcome::EndNotAVertex, 0};
  const auto inserted = [&]() {
    if (constrained != nullptr) constrained->Add(endA, endB);
    return SegmentResult{};
  };
  if (isEdgeOf(endA, endB, examined, triangles)) return inserted();
  // The literal refill below is tried first; crossed triangles that are not, and
  // what it cannot refill, go to the flips.
  const auto byFlips = [&]() {
    const SegmentResult result = refillByFlips(endA, endB, examined, triangles, vertices, index, constrained, stars);
    return result.Outcome == SegmentOutcome::Inserted ? inserted() : result;
  };
  // Trying every triple of a side's corners costs the fourth power of their number:
  // beyond a few dozen crossed edges the flips make the edge instead.
  if (crossed.empty() || crossed.size() > literalRefillLimit) return byFlips();
  removeRepeats(corners);
  removeRepeats(crossed);

  // ---- An earlier constraint among the edges the refill would replace ----
  if (constrained != nullptr) {
    WorkTriangleTable crossedTriangles;
    for (const std::int32_t t : crossed) crossedTriangles.push_back(triangles[static_cast<std::size_t>(t)]);
    for (const auto& [edge, uses] : edgeUse(crossedTriangles)) {
      if (!constrained->Has(edge.first, edge.second)) continue;
      if (uses >= 2 || segment.crosses(vertex(edge.first), vertex(edge.second), false) == Crossing::Crossed ||
          ProperlyCross(vertex(endA), vertex(endB), vertex(edge.first), vertex(edge.second))) {
        return {SegmentOutcome::CrossesConstraint, 0};
      }
    }
  }

  // ---- Find the ends among the corners ----
  std::int32_t indexA = 0;
  std::int32_t indexB = 0;
  for (std::int32_t& corner : corners) {
    const VertexRecord& w = vertex(corner);
    const bool isA = w.X == A.X && w.Y == A.Y;
    const bool isB = w.X == B.X && w.Y == B.Y;
    if (isA) indexA = corner;
    if (isB) indexB = corner;
    if (isA || isB) corner = 0;
  }
  if (indexA == 0 || indexB == 0) return byFlips();
  removeZeros(corners);

  // ---- Split the corners by the side of the line they lie on ----
  std::vector<std::int32_t> side1 = {indexA, indexB};
  std::vector<std::int32_t> side2 = {indexA, indexB};
  const double m = segment.M();
  for (const std::int32_t corner : corners) {
    const VertexRecord& w = vertex(corner);
    if (std::fabs(m) <= 1) {
      const double yline = m * w.X - m * A.X + A.Y;
      if (w.Y > yline) side1.push_back(corner);
      if (w.Y < yline) side2.push_back(corner);
    } else {
      const double xline = w.Y / m + A.X - A.Y / m;
      if (w.X > xline) side1.push_back(corner);
      if (w.X < xline) side2.push_back(corner);
    }
  }

  // ---- The ring of edges around the crossed triangles ----
  for (CavityEdge& e : edges) {
    if (segment.crosses(vertex(e.P1), vertex(e.P2), false) == Crossing::Crossed) e = CavityEdge{};
  }
  for (std::size_t j = 0; j + 1 < edges.size(); ++j) {
    for (std::size_t k = j + 1; k < edges.size(); ++k) {
      const bool same = (edges[k].P1 == edges[j].P1 && edges[k].P2 == edges[j].P2) ||
                        (edges[k].P1 == edges[j].P2 && edges[k].P2 == edges[j].P1);
      if (same) edges[k] = CavityEdge{};
    }
  }
  PlanRing ring;
  for (const std::int32_t corner : walkRing(edges)) ring.push_back(PlanPoint{vertex(corner).X, vertex(corner).Y});

  // ---- Refill the crossed positions from both sides ----
  WorkTriangleTable before;
  before.reserve(crossed.size());
  for (const std::int32_t t : crossed) before.push_back(triangles[static_cast<std::size_t>(t)]);
  const std::size_t tableSize = triangles.size();
  std::vector<std::int32_t> free = crossed;
  const RingClassifier cavity(ring, static_cast<std::int32_t>(ring.size()));
  TriangulateCavity(side1, triangles, free, vertices, cavity);
  TriangulateCavity(side2, triangles, free, vertices, cavity);

  // The filling goes by the circles of each side's corners alone, which a cavity
  // that is not convex can defeat: a position left free keeps a crossed triangle
  // that overlaps the new ones, a triangle beyond the crossed positions overlaps
  // another, and a triangle can reach out of the cavity; rounding can let a circle
  // hold a corner. Then the crossed triangles go back and the flips make the edge
  // instead.
  const bool filled = std::all_of(free.begin(), free.end(), [](std::int32_t t) { return t == 0; });
  if (filled && triangles.size() == tableSize) {
    WorkTriangleTable after;
    after.reserve(crossed.size());
    for (const std::int32_t t : crossed) after.push_back(triangles[static_cast<std::size_t>(t)]);
    if (tilesTheCavity(before, after, indexA, indexB, vertices) &&
        circlesHoldNoCorner(after, side1, side2, vertex(indexA), vertex(indexB), vertices)) {
      learnRefilled(crossed, index, stars);
      return inserted();
    }
  }
  triangles.resize(tableSize);
  for (std::size_t k = 0; k < crossed.size(); ++k) triangles[static_cast<std::size_t>(crossed[k])] = before[k];
  return byFlips();
}

SegmentOutcome ForceConstraintSegment(const PlanPoint& A, const PlanPoint& B, WorkTriangleTable& triangles,
                                      std::int32_t count, const VertexTable& vertices, TriangleBoxIndex* index,
                                      ConstrainedEdges& constrained, VertexStars* stars) {
  SegmentOutcome outcome = SegmentOutcome::Inserted;
  std::vector<std::pair<PlanPoint, PlanPoint>> pieces = {{A, B}};  // the last is forced next
  // Each split leaves two pieces with a vertex between their ends; there are no more
  // splits than vertices.
  std::size_t splits = 0;
  while (!pieces.empty()) {
    const auto [a, b] = pieces.back();
    pieces.pop_back();
    SegmentResult result = InsertConstraintEdge(a, b, triangles, count, vertices, index, &constrained, stars);
    if (result.Outcome == SegmentOutcome::ThroughVertex) {
      const VertexRecord& v = vertices[static_cast<std::size_t>(result.Vertex)];
      const PlanPoint through{v.X, v.Y};
      const bool anEnd = (through.X == a.X && through.Y == a.Y) || (through.X == b.X && through.Y == b.Y);
      if (!anEnd && ++splits <= vertices.size()) {
        pieces.push_back({through, b});
        pieces.push_back({a, through});
        continue;
      }
      result.Outcome = SegmentOutcome::NotRefilled;
    }
    if (result.Outcome != SegmentOutcome::Inserted && outcome == SegmentOutcome::Inserted) outcome = result.Outcome;
  }
  return outcome;
}

void TriangulateCavity(const std::vector<std::int32_t>& side, WorkTriangleTable& triangles,
                       std::vector<std::int32_t>& crossed, const VertexTable& vertices, const RingClassifier& ring) {
  const auto point = [&](std::size_t i) -> const VertexRecord& { return vertices[static_cast<std::size_t>(side[i])]; };
  const std::size_t n = side.size();
  std::int16_t code = 0;  // carried from one candidate to the next
  double xc = 0, yc = 0, r = 0;
  for (std::size_t i = 0; i + 2 < n; ++i) {
    for (std::size_t j = i + 1; j + 1 < n; ++j) {
      int accepted = 0;
      for (std::size_t k = j + 1; k < n && accepted < 2; ++k) {
        const VertexRecord& pi = point(i);
        const VertexRecord& pj = point(j);
        const VertexRecord& pk = point(k);
        std::array<double, 3> d = {PointDistance2D(pi, pj), PointDistance2D(pj, pk), PointDistance2D(pi, pk)};
        std::sort(d.begin(), d.end());
        if (std::fabs(d[2] - (d[1] + d[0])) < PointTolerance) continue;

        const double cx = (pj.X + pi.X + pk.X) / 3;
        const double cy = (pj.Y + pi.Y + pk.Y) / 3;
        CircumCircle(pi, pj, pk, xc, yc, r);
        bool empty = true;
        for (std::size_t h = 0; h < n && empty; ++h) {
          if (h == i || h == j || h == k) continue;
          empty = !(Distance2D(xc, yc, point(h).X, point(h).Y) < r);
        }
        if (!empty) continue;
        ring.Classify(cx, cy, code);
        if (code != 4) continue;

        const WorkTriangle accepted3{side[i], side[j], side[k]};
        const auto slot = std::find_if(crossed.begin(), crossed.end(), [](std::int32_t t) { return t != 0; });
        if (slot != crossed.end()) {
          triangles[static_cast<std::size_t>(*slot)] = accepted3;
          *slot = 0;
        } else {
          triangles.push_back(accepted3);
        }
        ++accepted;
      }
    }
  }
}

}  // namespace qorven
