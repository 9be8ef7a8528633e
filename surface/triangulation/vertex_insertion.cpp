#include "surface/triangulation/vertex_insertion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "surface/support/rounding.h"
#include "surface/support/status.h"
#include "surface/triangulation/circum_circle.h"
#include "surface/triangulation/exact_predicates.h"

// The insertion keeps the triangle table exactly as a scan of every open triangle
// per vertex would leave it: the same triangles in the same positions with the same
// first corner. Only the way the removed triangles are found differs.
//
// A triangle is removed by vertex i when its circle, computed from its corners in
// their stored order, holds the vertex strictly (d < r), unless it was marked
// complete at an earlier vertex: a triangle made at vertex c is tested at every
// vertex after c until one finds its circle wholly left of the vertex
// (xc + r < X); the vertices come sorted by X, so at vertex i it is complete exactly
// when c < i - 1 and xc + r < X(i - 1).
//
// The triangles that hold the vertex are found by walking to the triangle that
// contains it and growing the cavity through the neighbours of every triangle whose
// circle holds the vertex or nearly does. In a Delaunay triangulation every such
// triangle is linked to the containing one through triangles whose circles hold the
// vertex; the margin carries the growth across circles that rounding puts just off
// it.
//
// Rounding can make that cavity unfit: an outline the vertex does not see whole from
// inside (its fans would fold over their neighbours), an outline that is not one
// ring, or no cavity at all for a vertex that lies on no earlier one. Such a cavity
// is decided again exactly (exact_predicates.h): from the triangle that contains the
// vertex, a neighbour whose circle holds the vertex joins as long as the vertex
// still sees the whole outline, which keeps the triangulation valid.

namespace qorven {

namespace {

constexpr std::int32_t none = -1;

// Remembers the last vertex inserted in each cell of a grid, to start a walk near
// the next vertex.
class InsertedVertexGrid {
 public:
  InsertedVertexGrid(const VertexTable& vertices, std::int32_t n) {
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -minX, maxY = -minX;
    for (std::int32_t i = 1; i <= n; ++i) {
      const VertexRecord& v = vertices[static_cast<std::size_t>(i)];
      minX = std::min(minX, v.X), maxX = std::max(maxX, v.X);
      minY = std::min(minY, v.Y), maxY = std::max(maxY, v.Y);
    }
    side_ = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::sqrt(n / 2.0)));
    minX_ = minX, minY_ = minY;
    const double width = std::max(maxX - minX, maxY - minY);
    scale_ = width > 0 && std::isfinite(width) ? static_cast<double>(side_) / width : 0;
    cells_.assign(static_cast<std::size_t>(side_ * side_), none);
  }

  void Add(const VertexRecord& v, std::int32_t index) { cells_[cellOf(v)] = index; }

  // A vertex inserted near v, or none.
  std::int32_t Near(const VertexRecord& v) const {
    const std::int64_t cx = coordinate(v.X, minX_), cy = coordinate(v.Y, minY_);
    for (std::int64_t ring = 0; ring <= 3; ++ring) {
      for (std::int64_t i = cx - ring; i <= cx + ring; ++i) {
        for (std::int64_t j = cy - ring; j <= cy + ring; ++j) {
          if (std::max(std::abs(i - cx), std::abs(j - cy)) != ring || i < 0 || j < 0 || i >= side_ || j >= side_) continue;
          const std::int32_t found = cells_[static_cast<std::size_t>(i * side_ + j)];
          if (found != none) return found;
        }
      }
    }
    return none;
  }

 private:
  std::int64_t coordinate(double value, double origin) const {
    const double cell = (value - origin) * scale_;
    if (!(cell >= 0)) return 0;
    return std::min<std::int64_t>(side_ - 1, static_cast<std::int64_t>(cell));
  }
  std::size_t cellOf(const VertexRecord& v) const {
    return static_cast<std::size_t>(coordinate(v.X, minX_) * side_ + coordinate(v.Y, minY_));
  }

  std::int64_t side_ = 1;
  double minX_ = 0, minY_ = 0, scale_ = 0;
  std::vector<std::int32_t> cells_;
};

class Insertion {
 public:
  Insertion(const VertexTable& vertices, std::int32_t n) : vertices_(vertices), n_(n), hints_(vertices, n) {
    // A triangulation of n vertices has about 2n triangles.
    nodes_.reserve(2 * static_cast<std::size_t>(n) + 16);
    idAt_.reserve(2 * static_cast<std::size_t>(n) + 16);
    const std::int32_t super = newTriangle(WorkTriangle{n + 1, n + 2, n + 3}, 0);
    idAt_ = {none, super};
    nodes_[static_cast<std::size_t>(super)].slot = 1;
    vertexTriangle_.assign(static_cast<std::size_t>(n) + 4, super);
    outlineMarks_.resize(static_cast<std::size_t>(n) + 4);
  }

  // Inserts vertex i (vertices 1..i-1 are in).
  void Insert(std::int32_t i);

  // The table: triangle slots 1..count with their corners.
  WorkTriangleTable Table() const {
    WorkTriangleTable table(idAt_.size());
    for (std::size_t slot = 1; slot < idAt_.size(); ++slot) table[slot] = nodes_[static_cast<std::size_t>(idAt_[slot])].triangle;
    return table;
  }

 private:
  struct Circle {
    double xc = 0, yc = 0, r = 0;
  };
  // An edge of a removed triangle: its corners in the triangle's order, where it
  // came from and the triangle beyond it.
  struct RemovedEdge {
    CavityEdge edge;
    std::int32_t opposite;  // the removed triangle's third corner
    std::int32_t outside;   // the neighbour across it
  };

  const VertexRecord& vertex(std::int32_t i) const { return vertices_[static_cast<std::size_t>(i)]; }
  static std::int32_t corner(const WorkTriangle& t, int k) { return k == 0 ? t.V1 : k == 1 ? t.V2 : t.V3; }

  const Circle& circleOf(std::int32_t id) const { return nodes_[static_cast<std::size_t>(id)].circle; }

  std::int32_t newTriangle(const WorkTriangle& t, std::int32_t createdAt) {
    Circle c;
    CircumCircle(vertex(t.V1), vertex(t.V2), vertex(t.V3), c.xc, c.yc, c.r);
    std::int32_t id;
    if (!freeIds_.empty()) {
      id = freeIds_.back();
      freeIds_.pop_back();
    } else {
      id = static_cast<std::int32_t>(nodes_.size());
      nodes_.push_back(Node{t, {none, none, none}, createdAt, 0, 0, c});
      return id;
    }
    Node& node = nodes_[static_cast<std::size_t>(id)];
    node.triangle = t;
    node.neighbours = {none, none, none};
    node.createdAt = createdAt;
    node.circle = c;
    return id;
  }

  bool alive(std::int32_t id) const { return id != none && nodes_[static_cast<std::size_t>(id)].slot != 0; }

  // Whether triangle id would be tested against vertex i, and whether it holds it.
  bool completeAt(std::int32_t id, const Circle& c, std::int32_t i) const {
    return nodes_[static_cast<std::size_t>(id)].createdAt < i - 1 && c.xc + c.r < vertex(i - 1).X;
  }

  // The two outline edges at a vertex of the current cavity's outline (indexes into
  // the outline); more than two leave the outline no ring.
  struct OutlineMark {
    std::uint32_t stamp = 0;
    std::int32_t first = none;
    std::int32_t second = none;
    bool more = false;
  };
  void markOutline(std::int32_t v, std::int32_t edge) {
    OutlineMark& mark = outlineMarks_[static_cast<std::size_t>(v)];
    if (mark.stamp != search_) {
      mark = OutlineMark{search_, edge, none, false};
    } else if (mark.second == none) {
      mark.second = edge;
    } else {
      mark.more = true;
    }
  }
  // The outline edge at v other than `edge`.
  std::int32_t otherOutlineEdge(std::int32_t v, std::int32_t edge) const {
    const OutlineMark& mark = outlineMarks_[static_cast<std::size_t>(v)];
    return mark.first == edge ? mark.second : mark.first;
  }
  void markOutlineEdges();
  bool outlineIsRing();

  bool contains(std::int32_t id, const VertexRecord& p) const;
  std::int32_t locate(const VertexRecord& p) const;
  void growCavity(std::int32_t i, std::int32_t start);
  bool seesOutlineEdge(std::int32_t i, std::int32_t id, int k) const;
  bool cavityIsFit(std::int32_t i, std::int32_t start);
  void growCavityExactly(std::int32_t i, std::int32_t start);
  void removeFromTable();
  void collectOutline();
  void linkFans(std::int32_t i);

  const VertexTable& vertices_;
  const std::int32_t n_;
  // Triangles by id; an id is reused once its triangle is removed.
  // A triangle and what the search keeps of it, together for the cache's sake.
  struct Node {
    WorkTriangle triangle;
    std::array<std::int32_t, 3> neighbours;  // across (V1, V2), (V2, V3), (V3, V1)
    std::int32_t createdAt;                  // the vertex whose insertion made it
    std::int32_t slot;                       // its position in the table; 0 once removed
    std::uint32_t visited;                   // search marks
    Circle circle;                           // from its corners in their stored order
  };
  std::vector<Node> nodes_;
  std::uint32_t search_ = 0;
  std::vector<std::int32_t> freeIds_;
  std::vector<std::int32_t> idAt_;  // the table: slot -> id, slot 0 unused
  std::vector<std::int32_t> vertexTriangle_;  // a triangle made with each vertex
  InsertedVertexGrid hints_;
  std::vector<OutlineMark> outlineMarks_;  // by vertex
  // Working lists of one insertion, kept to spare allocations.
  std::vector<std::int32_t> cavity_, pending_, removed_, fans_;
  std::vector<RemovedEdge> edges_, outline_;
};

// Whether triangle id contains p, on its sides included.
bool Insertion::contains(std::int32_t id, const VertexRecord& p) const {
  const WorkTriangle& t = nodes_[static_cast<std::size_t>(id)].triangle;
  const int inside = Orientation(vertex(t.V1), vertex(t.V2), vertex(t.V3));
  if (inside == 0) return false;
  for (int k = 0; k < 3; ++k) {
    if (Orientation(vertex(corner(t, k)), vertex(corner(t, (k + 1) % 3)), p) == -inside) return false;
  }
  return true;
}

// Walks from a triangle near p towards p; returns a triangle that contains p. Where
// the walk does not settle, the table is searched.
std::int32_t Insertion::locate(const VertexRecord& p) const {
  const std::int32_t from = hints_.Near(p);
  std::int32_t t = from != none ? vertexTriangle_[static_cast<std::size_t>(from)] : none;
  if (!alive(t)) t = idAt_.back();
  const std::size_t limit = 64 + 8 * static_cast<std::size_t>(std::sqrt(static_cast<double>(idAt_.size())));
  for (std::size_t step = 0; step < limit; ++step) {
    const WorkTriangle& tri = nodes_[static_cast<std::size_t>(t)].triangle;
    std::int32_t next = none;
    bool undecided = false, stuck = false;
    for (int e = 0; e < 3 && next == none; ++e) {
      const int k = static_cast<int>((step + static_cast<std::size_t>(e)) % 3);  // turn the start: no cycles
      const VertexRecord& a = vertex(corner(tri, k));
      const VertexRecord& b = vertex(corner(tri, (k + 1) % 3));
      const int inside = Orientation(a, b, vertex(corner(tri, (k + 2) % 3)));
      if (inside == 0) {
        undecided = true;
      } else if (Orientation(a, b, p) == -inside) {
        next = nodes_[static_cast<std::size_t>(t)].neighbours[static_cast<std::size_t>(k)];
        if (next == none) stuck = true;
      }
    }
    if (stuck || (next == none && undecided)) break;
    if (next == none) return t;
    t = next;
  }
  for (std::size_t slot = 1; slot < idAt_.size(); ++slot) {
    if (contains(idAt_[slot], p)) return idAt_[slot];
  }
  return none;
}

void Insertion::growCavity(std::int32_t i, std::int32_t start) {
  const VertexRecord& p = vertex(i);
  const double scale = std::fabs(p.X) + std::fabs(p.Y) + 1;
  cavity_.clear();
  pending_.clear();
  ++search_;
  const auto visit = [&](std::int32_t id) {
    if (id == none || nodes_[static_cast<std::size_t>(id)].visited == search_) return;
    nodes_[static_cast<std::size_t>(id)].visited = search_;
    pending_.push_back(id);
  };
  visit(start);
  while (!pending_.empty()) {
    const std::int32_t id = pending_.back();
    pending_.pop_back();
    const Circle& c = circleOf(id);
    bool spread = id == start;
    if (c.r != 0) {
      const double d = std::sqrt((c.xc - p.X) * (c.xc - p.X) + (c.yc - p.Y) * (c.yc - p.Y));
      const bool holds = d < c.r;
      if (holds && !completeAt(id, c, i)) cavity_.push_back(id);
      spread = spread || holds || d < c.r + 1e-7 * c.r + 1e-9 * scale;
    }
    if (!spread) continue;
    for (const std::int32_t next : nodes_[static_cast<std::size_t>(id)].neighbours) visit(next);
  }
}

// Removes the cavity's triangles from the table in the order a scan of the table
// would meet them: a removed position receives the table's last triangle, which is
// examined next. Leaves the removed ids in that order, marked with the current
// search stamp.
void Insertion::removeFromTable() {
  ++search_;
  pending_.clear();
  for (const std::int32_t id : cavity_) {
    nodes_[static_cast<std::size_t>(id)].visited = search_;
    pending_.push_back(nodes_[static_cast<std::size_t>(id)].slot);
  }
  std::sort(pending_.begin(), pending_.end());
  const auto cavityAt = [&](std::size_t slot) {
    return slot < idAt_.size() && nodes_[static_cast<std::size_t>(idAt_[slot])].visited == search_ &&
           nodes_[static_cast<std::size_t>(idAt_[slot])].slot != 0;
  };
  removed_.clear();
  for (const std::int32_t start : pending_) {
    const auto slot = static_cast<std::size_t>(start);
    while (cavityAt(slot)) {
      const std::int32_t id = idAt_[slot];
      removed_.push_back(id);
      nodes_[static_cast<std::size_t>(id)].slot = 0;
      const std::int32_t last = idAt_.back();
      idAt_.pop_back();
      if (slot < idAt_.size()) {
        idAt_[slot] = last;
        nodes_[static_cast<std::size_t>(last)].slot = static_cast<std::int32_t>(slot);
      }
    }
  }
}

// The edges of the removed triangles, in order, with those two removed triangles
// share struck out. Striking out pairs in list order pairs the first and second
// occurrence of an edge (in either direction), the third and fourth, and so on; on
// a mesh where an edge has at most two triangles, linked as neighbours, that leaves
// exactly the edges whose neighbour was not removed.
void Insertion::collectOutline() {
  edges_.clear();
  for (const std::int32_t id : removed_) {
    const WorkTriangle& t = nodes_[static_cast<std::size_t>(id)].triangle;
    for (int k = 0; k < 3; ++k) {
      const std::int32_t outside = nodes_[static_cast<std::size_t>(id)].neighbours[static_cast<std::size_t>(k)];
      edges_.push_back(RemovedEdge{CavityEdge{corner(t, k), corner(t, (k + 1) % 3)}, corner(t, (k + 2) % 3),
                                   alive(outside) ? outside : none});
    }
  }
  outline_.clear();
  for (std::size_t e = 0; e < edges_.size(); ++e) {
    const std::int32_t beyond = nodes_[static_cast<std::size_t>(removed_[e / 3])].neighbours[e % 3];
    const bool shared = beyond != none && nodes_[static_cast<std::size_t>(beyond)].visited == search_;
    if (!shared) outline_.push_back(edges_[e]);
  }
}

// Marks each vertex of the outline with the outline edges at it.
void Insertion::markOutlineEdges() {
  ++search_;
  for (std::size_t e = 0; e < outline_.size(); ++e) {
    markOutline(outline_[e].edge.P1, static_cast<std::int32_t>(e));
    markOutline(outline_[e].edge.P2, static_cast<std::int32_t>(e));
  }
}

// Whether the outline is one ring of edges, each vertex on exactly two of them, so
// that the fans around the new vertex make a disc again. Leaves the outline marks.
bool Insertion::outlineIsRing() {
  markOutlineEdges();
  for (const RemovedEdge& e : outline_) {
    for (const std::int32_t v : {e.edge.P1, e.edge.P2}) {
      const OutlineMark& mark = outlineMarks_[static_cast<std::size_t>(v)];
      if (mark.second == none || mark.more) return false;
    }
  }
  // One ring, not several: follow it from the first edge.
  std::size_t walked = 1;
  std::int32_t edge = 0;
  std::int32_t at = outline_.empty() ? none : outline_.front().edge.P2;
  while (!outline_.empty() && at != outline_.front().edge.P1 && walked <= outline_.size()) {
    edge = otherOutlineEdge(at, edge);
    const CavityEdge& e = outline_[static_cast<std::size_t>(edge)].edge;
    at = e.P1 == at ? e.P2 : e.P1;
    ++walked;
  }
  return walked == outline_.size();
}

// Links the fans made on a ring outline: each fan to the triangle beyond its outline
// edge and to the two fans beside it. The outline marks must be those of the ring.
void Insertion::linkFans(std::int32_t i) {
  for (std::size_t f = 0; f < fans_.size(); ++f) {
    const std::int32_t fan = fans_[f];
    const RemovedEdge& outline = outline_[f];
    const CavityEdge& e = outline.edge;
    auto& links = nodes_[static_cast<std::size_t>(fan)].neighbours;
    links[0] = outline.outside;
    if (outline.outside != none) {
      const WorkTriangle& o = nodes_[static_cast<std::size_t>(outline.outside)].triangle;
      for (int k = 0; k < 3; ++k) {
        const std::int32_t a = corner(o, k), b = corner(o, (k + 1) % 3);
        if ((a == e.P1 && b == e.P2) || (a == e.P2 && b == e.P1)) {
          nodes_[static_cast<std::size_t>(outline.outside)].neighbours[static_cast<std::size_t>(k)] = fan;
        }
      }
    }
    // The fan (P1, P2, i) meets the fans of the other outline edges at P2 and P1
    // along (P2, i) and (i, P1).
    const auto self = static_cast<std::int32_t>(f);
    links[1] = fans_[static_cast<std::size_t>(otherOutlineEdge(e.P2, self))];
    links[2] = fans_[static_cast<std::size_t>(otherOutlineEdge(e.P1, self))];
    vertexTriangle_[static_cast<std::size_t>(e.P1)] = fan;
    vertexTriangle_[static_cast<std::size_t>(e.P2)] = fan;
  }
  if (!fans_.empty()) vertexTriangle_[static_cast<std::size_t>(i)] = fans_.front();
}

// Whether vertex i sees edge k of cavity triangle id from inside, strictly.
bool Insertion::seesOutlineEdge(std::int32_t i, std::int32_t id, int k) const {
  const WorkTriangle& t = nodes_[static_cast<std::size_t>(id)].triangle;
  const VertexRecord& a = vertex(corner(t, k));
  const VertexRecord& b = vertex(corner(t, (k + 1) % 3));
  return Orientation(a, b, vertex(corner(t, (k + 2) % 3))) * Orientation(a, b, vertex(i)) > 0;
}

// Whether the fans of the cavity to vertex i make a disc whose triangles do not fold:
// an outline of one ring, every edge of it seen from inside; or no cavity, for a
// vertex on a corner of the triangle that contains it.
bool Insertion::cavityIsFit(std::int32_t i, std::int32_t start) {
  const VertexRecord& p = vertex(i);
  if (cavity_.empty()) {
    if (start == none) return false;
    const WorkTriangle& t = nodes_[static_cast<std::size_t>(start)].triangle;
    for (int k = 0; k < 3; ++k) {
      if (vertex(corner(t, k)).X == p.X && vertex(corner(t, k)).Y == p.Y) return true;
    }
    return false;
  }
  ++search_;
  for (const std::int32_t id : cavity_) nodes_[static_cast<std::size_t>(id)].visited = search_;
  outline_.clear();
  for (const std::int32_t id : cavity_) {
    const WorkTriangle& t = nodes_[static_cast<std::size_t>(id)].triangle;
    for (int k = 0; k < 3; ++k) {
      const std::int32_t beyond = nodes_[static_cast<std::size_t>(id)].neighbours[static_cast<std::size_t>(k)];
      if (beyond != none && nodes_[static_cast<std::size_t>(beyond)].visited == search_) continue;
      if (!seesOutlineEdge(i, id, k)) return false;
      outline_.push_back(RemovedEdge{CavityEdge{corner(t, k), corner(t, (k + 1) % 3)}, corner(t, (k + 2) % 3), beyond});
    }
  }
  return outlineIsRing();
}

// The cavity decided exactly, from the triangle that contains vertex i: a neighbour
// across an outline edge joins when its circle holds the vertex and the vertex sees
// its two other edges; a vertex on an outline edge takes the triangle beyond as well.
void Insertion::growCavityExactly(std::int32_t i, std::int32_t start) {
  cavity_.clear();
  pending_.clear();
  ++search_;
  const WorkTriangle& first = nodes_[static_cast<std::size_t>(start)].triangle;
  for (const std::int32_t c : {first.V1, first.V2, first.V3}) {
    if (vertex(c).X == vertex(i).X && vertex(c).Y == vertex(i).Y) return;  // on an earlier vertex
  }
  const auto join = [&](std::int32_t id) {
    nodes_[static_cast<std::size_t>(id)].visited = search_;
    cavity_.push_back(id);
    pending_.push_back(id);
  };
  join(start);
  while (!pending_.empty()) {
    const std::int32_t id = pending_.back();
    pending_.pop_back();
    for (int k = 0; k < 3; ++k) {
      const std::int32_t next = nodes_[static_cast<std::size_t>(id)].neighbours[static_cast<std::size_t>(k)];
      if (next == none || nodes_[static_cast<std::size_t>(next)].visited == search_) continue;
      const WorkTriangle& t = nodes_[static_cast<std::size_t>(next)].triangle;
      if (InCircle(vertex(t.V1), vertex(t.V2), vertex(t.V3), vertex(i)) <= 0) continue;
      // The edges of `next` other than the one it shares with `id` must be seen.
      bool seen = true;
      for (int m = 0; m < 3 && seen; ++m) {
        const std::int32_t across = nodes_[static_cast<std::size_t>(next)].neighbours[static_cast<std::size_t>(m)];
        if (across != id) seen = seesOutlineEdge(i, next, m);
      }
      if (seen) join(next);
    }
  }
}

void Insertion::Insert(std::int32_t i) {
  const VertexRecord& p = vertex(i);

  // ---- The triangles whose circle holds the vertex ----
  const std::int32_t start = locate(p);
  if (start == none) return;  // outside the enclosing triangle: left unconnected
  growCavity(i, start);
  if (!cavityIsFit(i, start)) growCavityExactly(i, start);

  // ---- Remove them as the table scan would; the edges they do not share remain ----
  removeFromTable();
  collectOutline();
  freeIds_.insert(freeIds_.end(), removed_.rbegin(), removed_.rend());

  // ---- Close the hole with a fan to the vertex, appended in edge order ----
  fans_.clear();
  for (const RemovedEdge& e : outline_) {
    const std::int32_t fan = newTriangle(WorkTriangle{e.edge.P1, e.edge.P2, i}, i);
    idAt_.push_back(fan);
    nodes_[static_cast<std::size_t>(fan)].slot = static_cast<std::int32_t>(idAt_.size()) - 1;
    fans_.push_back(fan);
  }
  // A vertex on an earlier one removes nothing and leaves the mesh as it was.
  if (fans_.empty()) return;

  // ---- Link the fans to their neighbours and to each other ----
  markOutlineEdges();
  linkFans(i);
  hints_.Add(p, i);
}

}  // namespace

bool InsertVertices(const VertexTable& vertices, std::int32_t n, WorkTriangleTable& triangles) {
  Insertion insertion(vertices, n);
  for (std::int32_t i = 1; i <= n; ++i) {
    ActiveStatus().SendEvents(
        std::min(RoundToInt32(static_cast<double>(i) / static_cast<double>(n) * 100), 100), false);
    if (CancelRequested) return false;
    insertion.Insert(i);
  }
  triangles = insertion.Table();
  return true;
}

}  // namespace qorven
