#include "surface/geometry/level_split.h"

#include <limits>

#include "surface/geometry/conrec_cases.h"
#include "surface/geometry/plane_geometry.h"
#include "surface/support/automation_error.h"

namespace qorven {

namespace {

// Result of CutTriangleAtLevel when the level meets the triangle in a segment.
constexpr std::int16_t cutsInSegment = 2;

void requireTriangle(std::span<const VertexRecord> Triangle) {
  if (Triangle.size() < 3) Raise(errSubscriptOutOfRange);
}

// Ring element i, checked against the real array.
const VertexRecord& ringPoint(const std::vector<VertexRecord>& ring, std::int32_t i) {
  if (i < 0 || static_cast<std::size_t>(i) >= ring.size()) Raise(errSubscriptOutOfRange);
  return ring[static_cast<std::size_t>(i)];
}

// Appends P as point count + 1 and makes the array 0..count, keeping its contents.
void appendToRing(std::vector<VertexRecord>& ring, std::int32_t& count, const VertexRecord& P) {
  if (count == std::numeric_limits<std::int32_t>::max()) Raise(errOverflow);
  if (count < 0 || (count > 0 && static_cast<std::size_t>(count) >= ring.size())) Raise(errSubscriptOutOfRange);
  ring.resize(static_cast<std::size_t>(count) + 2);
  ring[static_cast<std::size_t>(count) + 1] = P;
  ++count;
}

// Closes the ring with the two cut points: C1 first when the segment from its first
// point to C1 meets the segment from its last point to C2 (touching counts), which
// is the order in which the ring does not cross itself.
void closeRing(std::vector<VertexRecord>& ring, std::int32_t& count, const VertexRecord& C1, const VertexRecord& C2) {
  const VertexRecord& first = ringPoint(ring, 1);
  const VertexRecord& last = ringPoint(ring, count);
  const bool c1First = SegmentsIntersect(first.X, first.Y, C1.X, C1.Y, last.X, last.Y, C2.X, C2.Y);
  appendToRing(ring, count, c1First ? C1 : C2);
  appendToRing(ring, count, c1First ? C2 : C1);
}

}  // namespace

std::int16_t CutTriangleAtLevel(std::span<const VertexRecord> Triangle, double Level, VertexRecord& C1,
                                VertexRecord& C2) {
  requireTriangle(Triangle);
  double zmax = -NoValue, zmin = NoValue;
  int top = 0;
  for (int i = 0; i < 3; ++i) {
    // Strictly greater: of equal highest vertices the first stays on top.
    if (Triangle[i].Z > zmax) {
      zmax = Triangle[i].Z;
      top = i;
    }
    if (Triangle[i].Z < zmin) zmin = Triangle[i].Z;
  }
  if (zmax < Level) return -1;
  if (zmin > Level) return 1;

  const std::int8_t* role = ConrecRoles[top];
  double h[3];
  for (int r = 0; r < 3; ++r) h[r] = Triangle[role[r]].Z - Level;
  const int conrecCase = ConrecCase[LevelClassOf(h[0])][LevelClassOf(h[1])][LevelClassOf(h[2])];
  if (conrecCase == 0) return 0;

  // A vertex end is the vertex itself; the case table takes a crossing only on an
  // edge whose ends lie strictly on opposite sides of the level.
  const auto endPoint = [&](const ConrecEnd& end, VertexRecord& C) {
    const VertexRecord& p = Triangle[role[end.From]];
    if (end.From == end.To) {
      C.X = p.X;
      C.Y = p.Y;
      return;
    }
    const VertexRecord& q = Triangle[role[end.To]];
    C.X = ConrecCrossing(p.X, h[end.From], q.X, h[end.To]);
    C.Y = ConrecCrossing(p.Y, h[end.From], q.Y, h[end.To]);
  };
  endPoint(ConrecSegment[conrecCase][0], C1);
  endPoint(ConrecSegment[conrecCase][1], C2);
  return cutsInSegment;
}

void SplitTriangleAtLevel(std::span<const VertexRecord> Triangle, double Level, std::vector<VertexRecord>& Above,
                          std::int32_t& AboveCount, std::vector<VertexRecord>& Below, std::int32_t& BelowCount) {
  VertexRecord C1, C2;
  if (CutTriangleAtLevel(Triangle, Level, C1, C2) != cutsInSegment) return;
  C1.Z = Level;
  C2.Z = Level;

  bool anyAbove = false;
  for (int i = 0; i < 3; ++i) {
    if (Triangle[i].Z > Level) {
      appendToRing(Above, AboveCount, Triangle[i]);
      anyAbove = true;
    } else {
      appendToRing(Below, BelowCount, Triangle[i]);
    }
  }
  // With nothing above, the segment is an edge of the triangle (or the whole
  // triangle lies on the level): the triangle is wholly at or below the level and
  // Below already holds all of it.
  if (!anyAbove) return;
  closeRing(Above, AboveCount, C1, C2);
  closeRing(Below, BelowCount, C1, C2);
}

}  // namespace qorven
