#pragma once

#include <cstdint>

// The CONREC case scheme for cutting a triangle by the horizontal plane z = level,
// shared by the contour slicing of a surface and the split of a triangle at a level.
//
// Each vertex is classed by its height over the level, h = Z - level: below (h < 0),
// on the level (h == 0 exactly, no tolerance) or above (h > 0). The vertices take
// three roles: m2 is the highest vertex (the first of greatest Z in vertex order),
// m1 and m3 are the other two in vertex order (ConrecRoles). ConrecCase, indexed by
// the classes of m1, m2 and m3, gives a case 0 to 9; case 0 means the level meets
// the triangle in no segment, and every other case names the two ends of the
// segment in which it does (ConrecSegment).
//
// The two users draw different cases:
// - the contour slicing draws cases 2 to 9 only: case 1 (m1 and m2 on the level,
//   m3 below) gives no contour segment;
// - the split at a level uses cases 1 to 9.
namespace qorven {

enum LevelClass : std::int8_t {
  BelowLevel = 0,
  OnLevel = 1,
  AboveLevel = 2,
};

// The class of a vertex whose height over the level is h. A height that is not a
// number counts as below.
constexpr LevelClass LevelClassOf(double h) {
  if (h > 0) return AboveLevel;
  if (h == 0) return OnLevel;
  return BelowLevel;
}

// ConrecCase[class of m1][class of m2][class of m3].
inline constexpr std::int8_t ConrecCase[3][3][3] = {
    {{0, 0, 8}, {0, 2, 5}, {7, 6, 9}},
    {{0, 3, 4}, {1, 3, 1}, {4, 3, 0}},
    {{9, 6, 7}, {5, 2, 0}, {8, 0, 0}},
};

// The vertex indexes (0, 1, 2 in the triangle's own order) that take the roles
// m1, m2, m3, by the index of the highest vertex: ConrecRoles[top][role].
inline constexpr std::int8_t ConrecRoles[3][3] = {{1, 0, 2}, {0, 1, 2}, {0, 2, 1}};

// One end of a case's segment, by roles (0 = m1, 1 = m2, 2 = m3): the vertex From
// itself when From == To, otherwise the crossing of the level on the edge from
// role From to role To (ConrecCrossing, with p = From and q = To).
struct ConrecEnd {
  std::int8_t From;
  std::int8_t To;
};

// ConrecSegment[case] = {start, end} for cases 1 to 9; entry 0 is unused.
inline constexpr ConrecEnd ConrecSegment[10][2] = {
    {{0, 0}, {0, 0}},  // case 0: no segment
    {{0, 0}, {1, 1}},  // m1, m2
    {{1, 1}, {2, 2}},  // m2, m3
    {{2, 2}, {0, 0}},  // m3, m1
    {{0, 0}, {1, 2}},  // m1, crossing of m2-m3
    {{1, 1}, {2, 0}},  // m2, crossing of m3-m1
    {{2, 2}, {0, 1}},  // m3, crossing of m1-m2
    {{0, 1}, {1, 2}},  // crossings of m1-m2 and m2-m3
    {{1, 2}, {2, 0}},  // crossings of m2-m3 and m3-m1
    {{2, 0}, {0, 1}},  // crossings of m3-m1 and m1-m2
};

// One plan coordinate of the point where the edge from p to q crosses the level,
// from the coordinates vp, vq and the heights hp, hq of its ends over the level.
// Swapping p and q negates both the numerator and the denominator, so the two
// triangles that share an edge get the same crossing bit for bit (contour chaining
// joins segments by exact equality). Callers take crossings only on edges whose
// ends lie strictly on opposite sides, so the denominator is never 0.
constexpr double ConrecCrossing(double vp, double hp, double vq, double hq) {
  return (hq * vp - hp * vq) / (hq - hp);
}

}  // namespace qorven
