#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "surface/geometry/ring_classifier.h"
#include "surface/triangulation/triangle_box_index.h"
#include "surface/triangulation/vertex_stars.h"
#include "surface/triangulation/work_tables.h"

namespace qorven {

// The constraint segments in the triangulation, as pairs of vertex indexes (from 1).
class ConstrainedEdges {
 public:
  void Add(std::int32_t a, std::int32_t b);
  bool Has(std::int32_t a, std::int32_t b) const;

 private:
  static std::uint64_t key(std::int32_t a, std::int32_t b) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(std::min(a, b))) << 32 |
           static_cast<std::uint32_t>(std::max(a, b));
  }
  std::size_t slotOf(std::uint64_t key) const;
  // Open addressing; a free slot holds the key no pair of vertices makes.
  static constexpr std::uint64_t freeKey = ~std::uint64_t{0};
  std::vector<std::uint64_t> slots_;
  std::size_t count_ = 0;
};

// What became of a segment forced into the triangulation.
enum class SegmentOutcome {
  Inserted,           // it is an edge now, or already was
  ThroughVertex,      // it runs through Vertex (within 0.001): to be forced in two pieces
  EndNotAVertex,      // an end is not a vertex of the triangulation
  CrossesConstraint,  // it would cross a constraint segment forced before
  NotRefilled,        // the crossed triangles bound no area that could be refilled
};

struct SegmentResult {
  SegmentOutcome Outcome = SegmentOutcome::Inserted;
  std::int32_t Vertex = 0;  // the vertex it runs through
  friend bool operator==(const SegmentResult&, const SegmentResult&) = default;
};

// Forces the segment A-B (the exact positions of two vertices) into the
// triangulation: the triangles among 1..count that it crosses are replaced, in their
// own positions, by triangles of the two sides of the segment, so that A-B becomes
// an edge. Up to a few dozen crossed edges, the two sides are first filled by the
// circles of their corners (TriangulateCavity); where that does not tile the crossed
// area exactly with the segment as an edge and every corner kept, or a circle holds a
// corner, the crossed edges are flipped away instead (FlipSegmentIn), each triangle
// staying in its position. Any outcome but Inserted leaves the triangulation as it
// was. With `constrained`, a segment that would cross one of its edges is refused,
// and an inserted one joins it.
// With an index of the table, only the triangles near the segment are examined, in
// table order, which finds the same triangles; the index learns the refilled
// positions. Without one, every triangle is. With the stars of the table's vertices,
// a segment that is an edge already, with no other vertex near it, goes in without
// a search; the stars learn the refilled positions.
SegmentResult InsertConstraintEdge(const PlanPoint& A, const PlanPoint& B, WorkTriangleTable& triangles,
                                   std::int32_t count, const VertexTable& vertices, TriangleBoxIndex* index = nullptr,
                                   ConstrainedEdges* constrained = nullptr, VertexStars* stars = nullptr);

// Forces A-B as InsertConstraintEdge does, in pieces between the vertices it runs
// through: each piece from the start, or from such a vertex, to the next. Returns
// Inserted when every piece went in, otherwise the outcome of the first piece
// refused (the other pieces are still forced).
SegmentOutcome ForceConstraintSegment(const PlanPoint& A, const PlanPoint& B, WorkTriangleTable& triangles,
                                      std::int32_t count, const VertexTable& vertices, TriangleBoxIndex* index,
                                      ConstrainedEdges& constrained, VertexStars* stars = nullptr);

// Fills one side of a cavity: every triple of the side list (corners in list order)
// that is not collinear, whose circle holds no other point of the list and whose
// centroid lies inside the cavity ring, at most two per leading pair, written into
// the first free crossed position (an entry set to 0 once used), or appended to the
// table when none is left.
void TriangulateCavity(const std::vector<std::int32_t>& side, WorkTriangleTable& triangles,
                       std::vector<std::int32_t>& crossed, const VertexTable& vertices, const RingClassifier& ring);

}  // namespace qorven
