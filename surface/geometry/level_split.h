#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "surface/support/types.h"

// Cutting one triangle by the horizontal plane z = Level. A vertex is above when
// Z > Level, on the level when Z == Level exactly and below otherwise; the cases
// follow the CONREC scheme of "surface/geometry/conrec_cases.h".
//
// Triangle: elements 0, 1, 2 are its vertices V0, V1, V2; further elements are
// ignored. Fewer than three raise Subscript out of range (9).
namespace qorven {

// Classifies the triangle against Level and returns
//  -1 when its highest Z is below Level, 1 when its lowest Z is above Level (no
//     vertex on the level);
//   2 when the level meets it in a segment: C1 and C2 receive the segment's ends
//     (X and Y only) in the order of the case table;
//   0 when the level touches it at a single vertex only.
// C1 and C2 are written only with result 2.
std::int16_t CutTriangleAtLevel(std::span<const VertexRecord> Triangle, double Level, VertexRecord& C1,
                                VertexRecord& C2);

// Divides the triangle at Level into two rings, Above (vertices with Z > Level) and
// Below (the others), when CutTriangleAtLevel gives 2; otherwise changes nothing.
// The vertices are appended in vertex order, as copies with their own Z and T;
// each ring is then closed by the two cut points (Z = Level, T = 0), in the order
// that keeps it from crossing itself. A ring of one vertex V becomes (V, C1, C2);
// a ring of two, U1 and U2, becomes (U1, U2, the cut on the edge from U2, the cut
// on the edge from U1). A triangle with no vertex above the level (an edge or the
// whole triangle on it, nothing above) gives its three vertices to Below only.
//
// Each ring is an array with a spare element 0 and its points at 1..count, as
// PointList holds its vertices; callers pass both empty with counts 0. Appending
// raises Overflow (6) past 2 147 483 647 points and Subscript out of range (9) when
// a count is negative or beyond its array; points appended before an error stay.
void SplitTriangleAtLevel(std::span<const VertexRecord> Triangle, double Level, std::vector<VertexRecord>& Above,
                          std::int32_t& AboveCount, std::vector<VertexRecord>& Below, std::int32_t& BelowCount);

}  // namespace qorven
