#pragma once

#include <cstdint>
#include <vector>

#include "surface/geometry/ring_classifier.h"
#include "surface/triangulation/triangle_box_index.h"
#include "surface/triangulation/work_tables.h"

namespace qorven {

// Forces the segment A-B (the exact positions of two vertices) into the
// triangulation: the triangles among 1..count that it crosses are replaced, in their
// own positions, by triangles of the two sides of the segment, so that A-B becomes
// an edge. Returns 0 when the segment was inserted or already was an edge; -1 when it
// was refused, leaving the triangulation as it was: it runs through another vertex,
// an end is not a vertex, the crossed triangles do not bound a closed ring, or the
// new triangles of the two sides do not tile exactly the crossed positions and
// their area with the segment as an edge.
// With an index of the table, only the triangles near the segment are examined, in
// table order, which finds the same triangles; the index learns the refilled
// positions. Without one, every triangle is.
std::int32_t InsertConstraintEdge(const PlanPoint& A, const PlanPoint& B, WorkTriangleTable& triangles,
                                  std::int32_t count, const VertexTable& vertices, TriangleBoxIndex* index = nullptr);

// Fills one side of a cavity: every triple of the side list (corners in list order)
// that is not collinear, whose circle holds no other point of the list and whose
// centroid lies inside the cavity ring, at most two per leading pair, written into
// the first free crossed position (an entry set to 0 once used), or appended to the
// table when none is left.
void TriangulateCavity(const std::vector<std::int32_t>& side, WorkTriangleTable& triangles,
                       std::vector<std::int32_t>& crossed, const VertexTable& vertices, const RingClassifier& ring);

}  // namespace qorven
