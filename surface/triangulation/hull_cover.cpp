#include "surface/triangulation/hull_cover.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "surface/triangulation/exact_predicates.h"
#include "surface/triangulation/segment_flips.h"

// The Delaunay triangles of the vertices alone are those of the triangulation with
// the enclosing triangle whose circles hold no enclosing vertex, and the ones whose
// circles do: those make up the pockets between the triangles kept and the convex
// hull. Every corner of a pocket lies on the triangles of the enclosing vertices (the
// cavity of a vertex added outside the hull has all its corners on its outline), so
// the pockets are found among those triangles alone: once every hull side is one of
// their edges, the ones inside the hull tile the pockets, and flipping them to
// Delaunay within the pockets' fixed outline gives the missing triangles.

namespace qorven {

namespace {

std::uint64_t edgeKey(std::int32_t a, std::int32_t b) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(std::min(a, b))) << 32 |
         static_cast<std::uint32_t>(std::max(a, b));
}

std::array<std::int32_t, 3> cornersOf(const WorkTriangle& t) { return {t.V1, t.V2, t.V3}; }

// The triangles at the enclosing vertices (positions from 1), with the one or two of
// them at each edge.
class OuterTriangles {
 public:
  OuterTriangles(const WorkTriangleTable& all, std::int32_t n, const VertexTable& vertices)
      : n_(n), vertices_(vertices), table_(1) {
    for (std::size_t t = 1; t < all.size(); ++t) {
      const WorkTriangle& w = all[t];
      if (w.V1 > n || w.V2 > n || w.V3 > n) table_.push_back(w);
    }
    for (std::int32_t t = 1; t < static_cast<std::int32_t>(table_.size()); ++t) enter(t);
  }

  // The vertices 1..n of the triangles.
  std::vector<std::int32_t> InnerCorners() const {
    std::unordered_set<std::int32_t> seen;
    std::vector<std::int32_t> corners;
    for (std::size_t t = 1; t < table_.size(); ++t) {
      for (const std::int32_t v : cornersOf(table_[t])) {
        if (v <= n_ && seen.insert(v).second) corners.push_back(v);
      }
    }
    return corners;
  }

  // Makes a-b an edge: the triangles it crosses are flipped; false when it cannot be.
  bool MakeEdge(std::int32_t a, std::int32_t b) {
    if (edges_.count(edgeKey(a, b)) != 0) return true;
    const std::vector<std::int32_t> crossed = crossedBy(a, b);
    if (crossed.empty()) return false;
    for (const std::int32_t t : crossed) leave(t);
    const bool made = FlipSegmentIn(a, b, crossed, table_, vertices_);
    for (const std::int32_t t : crossed) enter(t);
    return made;
  }

  // Flips the edges between triangles of vertices 1..n until each is Delaunay.
  void MakeInnerDelaunay() {
    std::vector<std::uint64_t> pending;
    for (std::int32_t t = 1; t < static_cast<std::int32_t>(table_.size()); ++t) {
      if (inner(t)) forEdges(t, [&](std::int32_t p, std::int32_t q) { pending.push_back(edgeKey(p, q)); });
    }
    while (!pending.empty()) {
      const std::uint64_t key = pending.back();
      pending.pop_back();
      const auto found = edges_.find(key);
      if (found == edges_.end() || found->second[1] == 0) continue;
      const auto [s, t] = found->second;
      if (!inner(s) || !inner(t)) continue;
      const auto p = static_cast<std::int32_t>(key >> 32);
      const auto q = static_cast<std::int32_t>(key & 0xffffffffU);
      const std::int32_t x = opposite(s, p, q);
      const std::int32_t y = opposite(t, p, q);
      if (InCircle(vertex(p), vertex(q), vertex(x), vertex(y)) <= 0) continue;
      leave(s);
      leave(t);
      table_[static_cast<std::size_t>(s)] = WorkTriangle{x, y, p};
      table_[static_cast<std::size_t>(t)] = WorkTriangle{x, y, q};
      enter(s);
      enter(t);
      for (const auto& [u, v] : {std::array{p, x}, {x, q}, {q, y}, {y, p}}) pending.push_back(edgeKey(u, v));
    }
  }

  WorkTriangleTable Inner() const {
    WorkTriangleTable inside;
    for (std::int32_t t = 1; t < static_cast<std::int32_t>(table_.size()); ++t) {
      if (inner(t)) inside.push_back(table_[static_cast<std::size_t>(t)]);
    }
    return inside;
  }

 private:
  const VertexRecord& vertex(std::int32_t v) const { return vertices_[static_cast<std::size_t>(v)]; }
  bool inner(std::int32_t t) const {
    const WorkTriangle& w = table_[static_cast<std::size_t>(t)];
    return w.V1 <= n_ && w.V2 <= n_ && w.V3 <= n_;
  }
  std::int32_t opposite(std::int32_t t, std::int32_t p, std::int32_t q) const {
    for (const std::int32_t v : cornersOf(table_[static_cast<std::size_t>(t)])) {
      if (v != p && v != q) return v;
    }
    return 0;
  }
  // The other triangle at edge p-q, or 0.
  std::int32_t beyond(std::int32_t t, std::int32_t p, std::int32_t q) const {
    const auto found = edges_.find(edgeKey(p, q));
    if (found == edges_.end()) return 0;
    return found->second[0] == t ? found->second[1] : found->second[0];
  }

  template <class Visit>
  void forEdges(std::int32_t t, Visit&& visit) const {
    const WorkTriangle& w = table_[static_cast<std::size_t>(t)];
    visit(w.V1, w.V2);
    visit(w.V2, w.V3);
    visit(w.V3, w.V1);
  }
  void enter(std::int32_t t) {
    forEdges(t, [&](std::int32_t p, std::int32_t q) {
      auto& pair = edges_[edgeKey(p, q)];
      pair[pair[0] == 0 ? 0 : 1] = t;
    });
  }
  void leave(std::int32_t t) {
    forEdges(t, [&](std::int32_t p, std::int32_t q) {
      const auto found = edges_.find(edgeKey(p, q));
      auto& pair = found->second;
      if (pair[0] == t) pair[0] = pair[1];
      pair[1] = 0;
      if (pair[0] == 0) edges_.erase(found);
    });
  }

  // The triangles that the segment a-b crosses, from the one at a on to the one at b;
  // none when the walk does not reach b.
  std::vector<std::int32_t> crossedBy(std::int32_t a, std::int32_t b) const {
    // The triangle at a whose corner there opens towards b: search a's triangles.
    std::int32_t first = 0;
    for (std::int32_t s = n_ + 1; s <= n_ + 3 && first == 0; ++s) {
      const auto found = edges_.find(edgeKey(a, s));
      if (found != edges_.end()) first = found->second[0];
    }
    std::vector<std::int32_t> around{first};
    std::int32_t side1 = 0, side2 = 0, start = 0;
    for (std::size_t k = 0; first != 0 && k < around.size() && start == 0; ++k) {
      const std::int32_t t = around[k];
      std::array<std::int32_t, 2> others{};
      std::size_t m = 0;
      for (const std::int32_t v : cornersOf(table_[static_cast<std::size_t>(t)])) {
        if (v != a) others[m++] = v;
      }
      const VertexRecord& p = vertex(a);
      const int turn = Orientation(p, vertex(others[0]), vertex(others[1]));
      if (turn != 0 && Orientation(p, vertex(others[0]), vertex(b)) == turn &&
          Orientation(p, vertex(others[1]), vertex(b)) == -turn) {
        start = t, side1 = others[0], side2 = others[1];
        break;
      }
      for (const std::int32_t v : others) {
        const std::int32_t next = beyond(t, a, v);
        if (next != 0 && std::find(around.begin(), around.end(), next) == around.end()) around.push_back(next);
      }
    }
    if (start == 0) return {};
    // Across the crossed edges to the triangle at b.
    std::vector<std::int32_t> crossed{start};
    const int sign1 = Orientation(vertex(a), vertex(b), vertex(side1));
    std::int32_t t = start;
    while (crossed.size() < table_.size()) {
      const std::int32_t next = beyond(t, side1, side2);
      if (next == 0) return {};
      crossed.push_back(next);
      const std::int32_t c = opposite(next, side1, side2);
      if (c == b) return crossed;
      const int side = Orientation(vertex(a), vertex(b), vertex(c));
      if (side == 0) return {};  // through a vertex: not a side of the hull
      (side == sign1 ? side1 : side2) = c;
      t = next;
    }
    return {};
  }

  std::int32_t n_;
  const VertexTable& vertices_;
  WorkTriangleTable table_;
  // Each edge's triangles: one or two positions, 0 for none.
  std::unordered_map<std::uint64_t, std::array<std::int32_t, 2>> edges_;
};

// The convex hull of the vertices, anticlockwise, with every vertex on its sides.
std::vector<std::int32_t> convexHull(std::vector<std::int32_t> indexes, const VertexTable& vertices) {
  const auto at = [&](std::int32_t v) -> const VertexRecord& { return vertices[static_cast<std::size_t>(v)]; };
  std::sort(indexes.begin(), indexes.end(), [&](std::int32_t p, std::int32_t q) {
    return at(p).X < at(q).X || (at(p).X == at(q).X && at(p).Y < at(q).Y);
  });
  if (indexes.size() < 3) return {};
  std::vector<std::int32_t> hull;
  // The lower chain left to right, then the upper one back; a vertex goes only when
  // the chain turns right at it.
  for (int pass = 0; pass < 2; ++pass) {
    const std::size_t base = hull.size();
    for (const std::int32_t v : indexes) {
      while (hull.size() >= base + 2 && Orientation(at(hull[hull.size() - 2]), at(hull.back()), at(v)) < 0) {
        hull.pop_back();
      }
      hull.push_back(v);
    }
    hull.pop_back();  // the first of the other chain
    std::reverse(indexes.begin(), indexes.end());
  }
  // All on one line: each vertex twice, no area.
  if (hull.size() >= 2 * indexes.size() - 2) return {};
  return hull;
}

}  // namespace

WorkTriangleTable CoverConvexHull(const WorkTriangleTable& triangles, std::int32_t n, const VertexTable& vertices) {
  OuterTriangles outer(triangles, n, vertices);
  const std::vector<std::int32_t> hull = convexHull(outer.InnerCorners(), vertices);
  if (hull.empty()) return {};
  for (std::size_t k = 0; k < hull.size(); ++k) outer.MakeEdge(hull[k], hull[(k + 1) % hull.size()]);
  outer.MakeInnerDelaunay();
  return outer.Inner();
}

}  // namespace qorven
