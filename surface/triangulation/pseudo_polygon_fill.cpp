/*
 * Fills the cavity that a constraint segment leaves. FillPseudoPolygon triangulates one side's
 * chain by splitting it again and again at the vertex whose circle through the base holds no
 * other; an explicit stack holds the sub-chains still to fill. AddInnerVertices then adds each
 * vertex lying inside the filled cavity: it splits the triangle or edge pair that holds the
 * vertex, then flips edges until they are locally Delaunay. Both append to or rewrite the caller's
 * triangle list in place and find neighbours by linear scans. Tests use the exact Orientation and
 * InCircle predicates.
 */
#include "surface/triangulation/pseudo_polygon_fill.h"

#include <algorithm>
#include <array>
#include <utility>

#include "surface/triangulation/exact_predicates.h"

namespace qorven {

void FillPseudoPolygon(const std::vector<std::int32_t>& chain, const VertexTable& vertices,
                       std::vector<WorkTriangle>& triangles) {
  const auto vertex = [&](std::size_t i) -> const VertexRecord& {
    return vertices[static_cast<std::size_t>(chain[i])];
  };
  // Sub-chains still to fill, as the positions of their ends in the chain.
  std::vector<std::pair<std::size_t, std::size_t>> pending;
  // A chain of fewer than three vertices encloses no triangle, so nothing is appended.
  if (chain.size() >= 3) pending.emplace_back(0, chain.size() - 1);
  while (!pending.empty()) {
    // Sub-chains do not overlap, so taking them last in first out changes only where triangles
    // land in the list, not which are made.
    const auto [first, last] = pending.back();
    pending.pop_back();
    // The circles through the base form a pencil: a vertex inside the circle of the
    // best so far has a circle that holds less of that side, so one pass finds the
    // vertex whose circle holds no other.
    std::size_t best = first + 1;
    for (std::size_t i = first + 2; i < last; ++i) {
      // A positive result moves best to i; zero, a vertex on the circle, keeps the earlier one.
      if (InCircle(vertex(first), vertex(last), vertex(best), vertex(i)) > 0) best = i;
    }
    // Corners are stored as chain entries, that is vertex numbers, in the order base ends then
    // apex.
    triangles.push_back(WorkTriangle{chain[first], chain[last], chain[best]});
    // A side with just two positions is an outline edge and needs no triangle. Example: a chain of
    // 5 with best at 2 pushes (0,2) and (2,4), one triangle each, 3 in all, which is 5 - 2.
    if (best - first >= 2) pending.emplace_back(first, best);
    if (last - best >= 2) pending.emplace_back(best, last);
  }
}

namespace {

using Edge = std::pair<std::int32_t, std::int32_t>;

// Ordering the ends makes an edge compare equal whichever way a triangle lists it.
Edge edgeOf(std::int32_t p, std::int32_t q) { return {std::min(p, q), std::max(p, q)}; }

bool hasEdge(const WorkTriangle& t, const Edge& e) {
  const auto has = [&t](std::int32_t v) { return t.V1 == v || t.V2 == v || t.V3 == v; };
  return has(e.first) && has(e.second);
}

std::int32_t opposite(const WorkTriangle& t, const Edge& e) {
  for (const std::int32_t v : {t.V1, t.V2, t.V3}) {
    if (v != e.first && v != e.second) return v;
  }
  // Reached only when every corner of t is an end of e.
  return 0;
}

}  // namespace

void AddInnerVertices(const std::vector<std::int32_t>& inner, std::int32_t a, std::int32_t b,
                      const VertexTable& vertices, std::vector<WorkTriangle>& triangles) {
  const auto vertex = [&vertices](std::int32_t i) -> const VertexRecord& {
    return vertices[static_cast<std::size_t>(i)];
  };
  // The cavity's base edge, which the flip loop below never touches.
  const Edge fixed = edgeOf(a, b);
  for (const std::int32_t v : inner) {
    // ---- The triangle that holds v, and the edge it lies on, if any ----
    std::size_t holder = triangles.size();
    int onSide = -1;
    // The scan stops at the first triangle that holds v; the later ones are not looked at.
    for (std::size_t i = 0; i < triangles.size() && holder == triangles.size(); ++i) {
      const WorkTriangle& t = triangles[i];
      const std::array<std::int32_t, 3> c = {t.V1, t.V2, t.V3};
      const int turn = Orientation(vertex(c[0]), vertex(c[1]), vertex(c[2]));
      // A triangle without area cannot hold v; turn lets the side tests work for either winding.
      if (turn == 0) continue;
      int zeroAt = -1;
      bool inside = true;
      for (int k = 0; k < 3 && inside; ++k) {
        // Multiplying by turn makes the result positive when v is on the same side of edge k (c[k]
        // to c[k+1]) as the third corner; zero records that v lies on edge k.
        const int side = Orientation(vertex(c[static_cast<std::size_t>(k)]), vertex(c[static_cast<std::size_t>((k + 1) % 3)]),
                                     vertex(v)) * turn;
        if (side < 0) inside = false;
        if (side == 0) zeroAt = k;
      }
      if (inside) holder = i, onSide = zeroAt;
    }
    // A vertex found in no triangle is skipped and left out of the mesh.
    if (holder == triangles.size()) continue;

    // ---- Split ----
    std::vector<Edge> pending;
    const WorkTriangle t = triangles[holder];
    const std::array<std::int32_t, 3> c = {t.V1, t.V2, t.V3};
    // The holder's slot is reused for one third and the other two are appended; the three old
    // sides go to be checked.
    if (onSide < 0) {
      triangles[holder] = WorkTriangle{c[0], c[1], v};
      triangles.push_back(WorkTriangle{c[1], c[2], v});
      triangles.push_back(WorkTriangle{c[2], c[0], v});
      pending = {edgeOf(c[0], c[1]), edgeOf(c[1], c[2]), edgeOf(c[2], c[0])};
    } else {
      // v lies on p-q, and r is the corner across from it.
      const std::int32_t p = c[static_cast<std::size_t>(onSide)];
      const std::int32_t q = c[static_cast<std::size_t>((onSide + 1) % 3)];
      const std::int32_t r = c[static_cast<std::size_t>((onSide + 2) % 3)];
      triangles[holder] = WorkTriangle{p, v, r};
      triangles.push_back(WorkTriangle{v, q, r});
      pending = {edgeOf(p, r), edgeOf(q, r)};
      // This looks for the triangle across p-q; if there is none, p-q is outline and only the two
      // halves exist.
      for (std::size_t i = 0; i < triangles.size(); ++i) {
        const WorkTriangle other = triangles[i];
        if (i == holder || !hasEdge(other, edgeOf(p, q))) continue;
        const std::int32_t s = opposite(other, edgeOf(p, q));
        // The neighbour is split through v in the same way, and its two outer sides are checked
        // too.
        triangles[i] = WorkTriangle{p, s, v};
        triangles.push_back(WorkTriangle{v, s, q});
        pending.push_back(edgeOf(p, s));
        pending.push_back(edgeOf(q, s));
        break;
      }
    }

    // ---- Flip until every edge is locally Delaunay ----
    while (!pending.empty()) {
      const Edge e = pending.back();
      pending.pop_back();
      // The base edge is never flipped.
      if (e == fixed) continue;
      std::array<std::size_t, 2> pair{};
      int found = 0;
      for (std::size_t i = 0; i < triangles.size() && found < 2; ++i) {
        if (hasEdge(triangles[i], e)) pair[static_cast<std::size_t>(found++)] = i;
      }
      // An edge with only one triangle is outline and has nothing to flip with.
      if (found < 2) continue;
      const std::int32_t x = opposite(triangles[pair[0]], e);
      const std::int32_t y = opposite(triangles[pair[1]], e);
      // The edge is flipped only when y lies strictly inside the circle through e's ends and x.
      if (InCircle(vertex(e.first), vertex(e.second), vertex(x), vertex(y)) <= 0) continue;
      triangles[pair[0]] = WorkTriangle{x, y, e.first};
      triangles[pair[1]] = WorkTriangle{x, y, e.second};
      // After a flip, the four outer sides of the quadrilateral may no longer be locally Delaunay,
      // so they are queued.
      pending.insert(pending.end(), {edgeOf(e.first, x), edgeOf(x, e.second), edgeOf(e.second, y), edgeOf(y, e.first)});
    }
  }
}

}  // namespace qorven
