/*
 * Makes a constraint segment an edge of part of a triangle table by flipping edges. FlipSegmentIn
 * copies the triangles at the given positions into a LocalMesh, which maps every edge to the
 * triangles that use it. It then flips crossed edges from a queue until none cross, and finally
 * flips the edges it made until they are Delaunay. A flip rewrites two triangles in their own
 * slots, so mesh triangle k is written back to positions[k]. Each failure returns before that
 * write, leaving the table unchanged.
 */
#include "surface/triangulation/segment_flips.h"

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <set>
#include <utility>

#include "surface/triangulation/exact_predicates.h"

namespace qorven {

namespace {

using Edge = std::pair<std::int32_t, std::int32_t>;

// Ordered ends let the edge map find an edge whichever way a triangle lists it.
Edge edgeOf(std::int32_t p, std::int32_t q) { return {std::min(p, q), std::max(p, q)}; }

std::int32_t opposite(const WorkTriangle& t, const Edge& e) {
  for (const std::int32_t v : {t.V1, t.V2, t.V3}) {
    if (v != e.first && v != e.second) return v;
  }
  return 0;
}

// The triangles of the positions with, for every edge, the one or two that share it.
class LocalMesh {
 public:
  // Each triangle's three edges are entered under its index in the local list.
  explicit LocalMesh(std::vector<WorkTriangle> triangles) : triangles_(std::move(triangles)) {
    for (std::size_t t = 0; t < triangles_.size(); ++t) enter(t);
  }

  const std::vector<WorkTriangle>& Triangles() const { return triangles_; }

  // The two triangles that share e, when it has two.
  bool Pair(const Edge& e, std::array<std::size_t, 2>& pair) const {
    const auto found = edges_.find(e);
    // An outline edge has one user, so it forms no pair.
    if (found == edges_.end() || found->second.size() != 2) return false;
    pair = {found->second[0], found->second[1]};
    return true;
  }

  bool Has(const Edge& e) const { return edges_.count(e) != 0; }

  // Replaces the edge shared by the pair with the one between their far corners.
  Edge Flip(const Edge& e, const std::array<std::size_t, 2>& pair) {
    const std::int32_t x = opposite(triangles_[pair[0]], e);
    const std::int32_t y = opposite(triangles_[pair[1]], e);
    // The old edges must leave the map before the triangles are overwritten, or stale entries
    // would remain.
    for (const std::size_t t : pair) leave(t);
    // The two new triangles lie on either side of the new edge x-y.
    triangles_[pair[0]] = WorkTriangle{x, y, e.first};
    triangles_[pair[1]] = WorkTriangle{x, y, e.second};
    for (const std::size_t t : pair) enter(t);
    return edgeOf(x, y);
  }

 private:
  template <class Visit>
  void forEdges(std::size_t t, Visit&& visit) {
    const WorkTriangle& w = triangles_[t];
    for (const Edge& e : {edgeOf(w.V1, w.V2), edgeOf(w.V2, w.V3), edgeOf(w.V3, w.V1)}) visit(e);
  }
  void enter(std::size_t t) {
    forEdges(t, [&](const Edge& e) { edges_[e].push_back(t); });
  }
  void leave(std::size_t t) {
    forEdges(t, [&](const Edge& e) {
      auto& users = edges_[e];
      // t is always among the users, since enter added it.
      users.erase(std::find(users.begin(), users.end(), t));
      // Empty entries are erased, so Has and Pair reflect only live edges.
      if (users.empty()) edges_.erase(e);
    });
  }

  std::vector<WorkTriangle> triangles_;
  std::map<Edge, std::vector<std::size_t>> edges_;
};

}  // namespace

bool FlipSegmentIn(std::int32_t a, std::int32_t b, const std::vector<std::int32_t>& positions,
                   WorkTriangleTable& triangles, const VertexTable& vertices) {
  const auto vertex = [&vertices](std::int32_t i) -> const VertexRecord& {
    return vertices[static_cast<std::size_t>(i)];
  };
  // Each edge is tested with ProperlyCross against the segment a-b.
  const auto crosses = [&](const Edge& e) { return ProperlyCross(vertex(a), vertex(b), vertex(e.first), vertex(e.second)); };
  std::vector<WorkTriangle> local;
  for (const std::int32_t t : positions) local.push_back(triangles[static_cast<std::size_t>(t)]);
  LocalMesh mesh(std::move(local));

  // ---- Flip the crossed edges away ----
  std::deque<Edge> crossing;
  // Two triangles list each shared edge; the set queues it only once.
  std::set<Edge> listed;
  for (const WorkTriangle& t : mesh.Triangles()) {
    for (const Edge& e : {edgeOf(t.V1, t.V2), edgeOf(t.V2, t.V3), edgeOf(t.V3, t.V1)}) {
      if (crosses(e) && listed.insert(e).second) crossing.push_back(e);
    }
  }
  std::vector<Edge> made;
  // Some crossed edge is always flippable; a round of the queue without a flip means
  // a triangle is missing.
  std::size_t sinceFlip = 0;
  while (!crossing.empty()) {
    // Once more edges have been put back since the last flip than are queued, every queued edge
    // has been retried without success.
    if (sinceFlip > crossing.size()) return false;
    const Edge e = crossing.front();
    crossing.pop_front();
    std::array<std::size_t, 2> pair{};
    // A crossed edge without two triangles means a crossed triangle is missing from the positions.
    if (!mesh.Pair(e, pair)) return false;
    const VertexRecord& x = vertex(opposite(mesh.Triangles()[pair[0]], e));
    const VertexRecord& y = vertex(opposite(mesh.Triangles()[pair[1]], e));
    // The pair is flipped only when e's ends lie strictly on opposite sides of x-y, that is, when
    // the quadrilateral is strictly convex; otherwise e goes to the back of the queue.
    if (Orientation(x, y, vertex(e.first)) * Orientation(x, y, vertex(e.second)) >= 0) {
      crossing.push_back(e);
      ++sinceFlip;
      continue;
    }
    sinceFlip = 0;
    const Edge flipped = mesh.Flip(e, pair);
    // A new edge that still crosses is queued again; one that does not is kept for the Delaunay
    // pass, unless it is a-b itself.
    if (crosses(flipped)) {
      crossing.push_back(flipped);
    } else if (flipped != edgeOf(a, b)) {
      made.push_back(flipped);
    }
  }
  // With no crossing left, a-b must be an edge; otherwise the call fails.
  if (!mesh.Has(edgeOf(a, b))) return false;

  // ---- Make the new edges locally Delaunay again ----
  // Only edges made here are flipped: the others are the outline or edges no
  // segment crossed, earlier constraints among them.
  std::set<Edge> fresh(made.begin(), made.end());
  std::vector<Edge> pending = made;
  while (!pending.empty()) {
    const Edge e = pending.back();
    pending.pop_back();
    std::array<std::size_t, 2> pair{};
    // Edges that have since been flipped away, or that lie on the outline, are skipped.
    if (!fresh.count(e) || !mesh.Pair(e, pair)) continue;
    const std::int32_t x = opposite(mesh.Triangles()[pair[0]], e);
    const std::int32_t y = opposite(mesh.Triangles()[pair[1]], e);
    if (InCircle(vertex(e.first), vertex(e.second), vertex(x), vertex(y)) <= 0) continue;
    fresh.erase(e);
    // The replaced edge leaves the set and its replacement joins it, so only edges made in this
    // call can ever flip.
    fresh.insert(mesh.Flip(e, pair));
    // Of the four outer sides, only those made here are checked again.
    for (const Edge& side : {edgeOf(e.first, x), edgeOf(x, e.second), edgeOf(e.second, y), edgeOf(y, e.first)}) {
      if (fresh.count(side)) pending.push_back(side);
    }
  }

  // Each triangle goes back to the slot it came from.
  for (std::size_t k = 0; k < positions.size(); ++k) {
    triangles[static_cast<std::size_t>(positions[k])] = mesh.Triangles()[k];
  }
  return true;
}

}  // namespace qorven
