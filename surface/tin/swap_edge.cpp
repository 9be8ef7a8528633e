/*
 * Flips the edge between the triangles found at two plan positions. The vertices the two triangles
 * share in X and Y form the old edge, and the vertices matching neither form the new one. Both
 * triangles are rewritten in place across that new edge. VertexPair holds at most two vertices and
 * raises on a third, and the swap goes ahead only when both pairs are full.
 */
#include "surface/tin/triangle_mesh.h"

#include <array>
#include <utility>

#include "surface/support/automation_error.h"

namespace qorven {

namespace {

bool samePlanPosition(const VertexRecord& a, const VertexRecord& b) { return a.X == b.X && a.Y == b.Y; }

// Up to two vertices; a third raises Subscript out of range (9).
class VertexPair {
 public:
  void Add(const VertexRecord& v) {
    if (count_ == 2) Raise(errSubscriptOutOfRange);
    vertices_[count_++] = v;
  }
  bool Full() const { return count_ == 2; }
  // Vertex k (0 or 1); one not found reads as (0, 0, 0).
  const VertexRecord& operator[](std::size_t k) const { return vertices_[k]; }

 private:
  std::array<VertexRecord, 2> vertices_{};
  std::size_t count_ = 0;
};

}  // namespace

void TriangleMesh::SwapEdge(double x1, double y1, double x2, double y2) {
  const std::int32_t first = TriangleAt(x1, y1);
  const std::int32_t second = TriangleAt(x2, y2);
  const auto verticesOf = [this](std::int32_t i) {
    const TriangleRecord t = i == 0 ? TriangleRecord{} : std::as_const(*this).triangle(i);
    return std::array<VertexRecord, 3>{t.V1, t.V2, t.V3};
  };
  const std::array<VertexRecord, 3> a = verticesOf(first);
  const std::array<VertexRecord, 3> b = verticesOf(second);

  VertexPair shared;
  for (const VertexRecord& p : a) {
    for (const VertexRecord& q : b) {
      // When both positions find the same triangle, each vertex matches itself, so the third match
      // raises Subscript out of range (9).
      if (samePlanPosition(p, q)) shared.Add(p);
    }
  }
  VertexPair opposite;
  for (const std::array<VertexRecord, 3>& triangleVertices : {a, b}) {
    for (const VertexRecord& v : triangleVertices) {
      // X and Y are tested apart: with shared corners (0, 0) and (10, 10), a vertex at (10, 0) is
      // not counted.
      if (v.X != shared[0].X && v.X != shared[1].X && v.Y != shared[0].Y && v.Y != shared[1].Y) opposite.Add(v);
    }
  }
  if (!shared.Full() || !opposite.Full()) return;

  const auto rewrite = [this](std::int32_t i, const VertexRecord& v1, const VertexRecord& v2, const VertexRecord& v3) {
    TriangleRecord& t = triangle(i);
    t.V1 = VertexRecord{v1.X, v1.Y, v1.Z, 1};
    t.V2 = VertexRecord{v2.X, v2.Y, v2.Z, 1};
    t.V3 = VertexRecord{v3.X, v3.Y, v3.Z, 1};
  };
  rewrite(first, opposite[0], opposite[1], shared[0]);
  rewrite(second, opposite[0], opposite[1], shared[1]);
}

}  // namespace qorven
