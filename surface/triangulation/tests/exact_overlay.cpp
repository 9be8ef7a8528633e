/*
 * Computes exact reference results for overlaying two triangle surfaces in plan. It uses GMP
 * rationals so every sign test and clip is exact, and converts to double only at output.
 * ExactOverlay clips each pair of overlapping triangles to their common plan polygon and
 * integrates the height difference of their planes over it. ExactOverlayLines clips each triangle
 * side of one surface to each triangle of the other and merges the pieces by their exact ends.
 * ClearOfTolerances checks whether any corner lies near, but not on, a side of the other surface.
 * Each function loops over every pair of triangles, screened first by plan bounding boxes.
 */
#include "surface/triangulation/tests/exact_overlay.h"

#include <gmpxx.h>

#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <vector>

#include "surface/triangulation/tests/overlay_support.h"

namespace qorven::test {

namespace {

// A plan position with rational coordinates, so equality and sign tests below never round.
struct Point {
  mpq_class x, y;
};

// A linear function of the plan position: c + cx x + cy y.
struct Linear {
  mpq_class c, cx, cy;
  mpq_class operator()(const Point& p) const { return c + cx * p.x + cy * p.y; }
};

// Twice the signed area of o, a, b: positive when o, a, b run counterclockwise, zero when they are
// collinear.
mpq_class cross(const Point& o, const Point& a, const Point& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The plane through a triangle's corners, as a function of the plan position.
Linear planeOf(const Triangle& t) {
  std::array<mpq_class, 3> x, y, z;
  for (std::size_t k = 0; k < 3; ++k) x[k] = t[k].X, y[k] = t[k].Y, z[k] = t[k].Z;
  // Normal as the cross product of the sides from corner 0; nz is twice the triangle's signed plan
  // area and is the divisor below.
  const mpq_class nx = (y[1] - y[0]) * (z[2] - z[0]) - (z[1] - z[0]) * (y[2] - y[0]);
  const mpq_class ny = (z[1] - z[0]) * (x[2] - x[0]) - (x[1] - x[0]) * (z[2] - z[0]);
  const mpq_class nz = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
  Linear plane;
  // Solving nx x + ny y + nz z = const for z gives the slopes; c then puts corner 0 on the plane.
  plane.cx = -nx / nz;
  plane.cy = -ny / nz;
  plane.c = z[0] - plane.cx * x[0] - plane.cy * y[0];
  return plane;
}

// The part of a convex polygon where f >= 0.
std::vector<Point> keepWhere(const std::vector<Point>& polygon, const Linear& f) {
  // Keeps corners with f >= 0 and adds the crossing of each side whose ends have strictly opposite
  // signs. For f = x on (-1,0),(1,0),(0,1): the first side gives t = 1/2 and the point (0,0), then
  // (1,0) and (0,1) are kept, and (0,1) has f = 0 so its side adds no point.
  std::vector<Point> kept;
  for (std::size_t k = 0; k < polygon.size(); ++k) {
    const Point& p = polygon[k];
    const Point& q = polygon[(k + 1) % polygon.size()];
    const mpq_class fp = f(p), fq = f(q);
    if (fp >= 0) kept.push_back(p);
    if ((fp > 0 && fq < 0) || (fp < 0 && fq > 0)) {
      // t lies strictly between 0 and 1 because fp and fq have opposite signs.
      const mpq_class t = fp / (fp - fq);
      kept.push_back(Point{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)});
    }
  }
  return kept;
}

// The area of a convex polygon and the integral of f over it.
void integrate(const std::vector<Point>& polygon, const Linear& f, mpq_class& area, mpq_class& integral) {
  // Fans from corner 0 and adds to area and integral rather than setting them; fewer than three
  // corners add nothing.
  for (std::size_t k = 1; k + 1 < polygon.size(); ++k) {
    mpq_class a = cross(polygon[0], polygon[k], polygon[k + 1]) / 2;
    // The absolute value makes the result independent of the polygon's winding.
    if (a < 0) a = -a;
    area += a;
    // A linear function's integral over a triangle is its area times the mean of its corner
    // values.
    integral += a * (f(polygon[0]) + f(polygon[k]) + f(polygon[k + 1])) / 3;
  }
}

Point planOf(const VertexRecord& v) { return Point{v.X, v.Y}; }

// The part of p-q inside the closed triangle t, as fractions along it; false when it has
// no length there.
bool partIn(const Point& p, const Point& q, const Triangle& t, mpq_class& low, mpq_class& high) {
  const std::array<Point, 3> c{planOf(t[0]), planOf(t[1]), planOf(t[2])};
  // Multiplying by this sign makes the inside positive for either winding; a triangle with no plan
  // area yields false.
  const int turn = sgn(cross(c[0], c[1], c[2]));
  // Narrows [low, high] side by side. Take triangle (0,0),(1,0),(0,1), p = (-1,1/4), q = (1,1/4):
  // side (1,0)-(0,1) gives high = 7/8 and side (0,1)-(0,0) gives low = 1/2, so the part runs from
  // (0,1/4) to (3/4,1/4).
  low = 0, high = 1;
  for (std::size_t k = 0; k < 3 && turn != 0; ++k) {
    // The side's half-plane, the triangle's side of it positive, along p-q.
    const mpq_class fp = turn * cross(c[k], c[(k + 1) % 3], p);
    const mpq_class fq = turn * cross(c[k], c[(k + 1) % 3], q);
    if (fp >= 0 && fq >= 0) continue;
    // Both ends outside one side means nothing of p-q is inside.
    if (fp < 0 && fq < 0) return false;
    const mpq_class at = fp / (fp - fq);
    if (fp < 0) low = std::max(low, at);
    if (fq < 0) high = std::min(high, at);
  }
  // low < high rejects parts that only touch the triangle at a point.
  return turn != 0 && low < high;
}

Point along(const Point& p, const Point& q, const mpq_class& f) {
  return Point{p.x + f * (q.x - p.x), p.y + f * (q.y - p.y)};
}

// Closed test: boxes that merely touch still count.
bool boxesMeet(const Triangle& s, const Triangle& t) {
  const auto [sx0, sx1] = std::minmax({s[0].X, s[1].X, s[2].X});
  const auto [sy0, sy1] = std::minmax({s[0].Y, s[1].Y, s[2].Y});
  const auto [tx0, tx1] = std::minmax({t[0].X, t[1].X, t[2].X});
  const auto [ty0, ty1] = std::minmax({t[0].Y, t[1].Y, t[2].Y});
  return sx0 <= tx1 && tx0 <= sx1 && sy0 <= ty1 && ty0 <= sy1;
}

// Every side of the triangles of `cut`, cut to every triangle of `by`, into `lines` by
// their ends; `cutIsFirst` says which surface `cut` is.
void addCutSides(const TriangleMesh& cut, const TriangleMesh& by, bool cutIsFirst,
                 std::map<std::pair<std::array<mpq_class, 2>, std::array<mpq_class, 2>>, ExactOverlayLine>& lines) {
  // Triangle indices run from 1 through TriangleCount.
  for (std::int32_t i = 1; i <= cut.TriangleCount; ++i) {
    const Triangle s = TriangleOf(cut, i);
    const Linear onCut = planeOf(s);
    for (std::int32_t j = 1; j <= by.TriangleCount; ++j) {
      const Triangle t = TriangleOf(by, j);
      if (!boxesMeet(s, t)) continue;
      const Linear onBy = planeOf(t);
      for (std::size_t k = 0; k < 3; ++k) {
        const Point p = planOf(s[k]), q = planOf(s[(k + 1) % 3]);
        mpq_class low, high;
        if (!partIn(p, q, t, low, high)) continue;
        std::array<Point, 2> ends{along(p, q, low), along(p, q, high)};
        // One key for the part whichever way round it comes.
        if (ends[1].x < ends[0].x || (ends[1].x == ends[0].x && ends[1].y < ends[0].y)) std::swap(ends[0], ends[1]);
        // Keys are exact, so the same piece reached from several triangle pairs lands on one
        // entry; each visit overwrites the ends and heights with the latest pair's.
        ExactOverlayLine& line = lines[{{ends[0].x, ends[0].y}, {ends[1].x, ends[1].y}}];
        line.Start = PlanPoint{ends[0].x.get_d(), ends[0].y.get_d()};
        line.End = PlanPoint{ends[1].x.get_d(), ends[1].y.get_d()};
        // FirstZ always comes from the first surface's plane, whichever mesh is being cut.
        const Linear& first = cutIsFirst ? onCut : onBy;
        const Linear& second = cutIsFirst ? onBy : onCut;
        line.FirstZ = {first(ends[0]).get_d(), first(ends[1]).get_d()};
        line.SecondZ = {second(ends[0]).get_d(), second(ends[1]).get_d()};
        (cutIsFirst ? line.OnFirst : line.OnSecond) = true;
      }
    }
  }
}

// Whether every corner of `corners` lies on each side of `sides` or at least `clearance`
// from it.
bool cornersClear(const TriangleMesh& corners, const TriangleMesh& sides, const mpq_class& clearance2) {
  for (std::int32_t i = 1; i <= corners.TriangleCount; ++i) {
    for (const VertexRecord& v : TriangleOf(corners, i)) {
      const Point p = planOf(v);
      for (std::int32_t j = 1; j <= sides.TriangleCount; ++j) {
        const Triangle t = TriangleOf(sides, j);
        for (std::size_t k = 0; k < 3; ++k) {
          const Point a = planOf(t[k]), b = planOf(t[(k + 1) % 3]);
          const mpq_class dx = b.x - a.x, dy = b.y - a.y;
          const mpq_class length2 = dx * dx + dy * dy;
          // Projection onto the side as a fraction of its length, clamped to the segment; a
          // zero-length side uses its start. For side (0,0)-(4,0) and p = (5,1): f = 20/16,
          // clamped to 1, near = (4,0), d2 = 2.
          mpq_class f = length2 == 0 ? mpq_class(0) : ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2;
          f = std::clamp(f, mpq_class(0), mpq_class(1));
          const Point near = along(a, b, f);
          const mpq_class d2 = (p.x - near.x) * (p.x - near.x) + (p.y - near.y) * (p.y - near.y);
          // A distance of exactly zero passes, so a corner on a side is allowed and only near
          // misses fail.
          if (d2 > 0 && d2 < clearance2) return false;
        }
      }
    }
  }
  return true;
}

}  // namespace

std::vector<ExactOverlayLine> ExactOverlayLines(const TriangleMesh& a, const TriangleMesh& b) {
  std::map<std::pair<std::array<mpq_class, 2>, std::array<mpq_class, 2>>, ExactOverlayLine> lines;
  // Both passes share one map, so a piece produced by both can carry both flags.
  addCutSides(a, b, true, lines);
  addCutSides(b, a, false, lines);
  std::vector<ExactOverlayLine> result;
  // Map order yields lines sorted by start point, then end point.
  for (const auto& [ends, line] : lines) result.push_back(line);
  return result;
}

bool ClearOfTolerances(const TriangleMesh& a, const TriangleMesh& b, double clearance) {
  // The double converts to a rational exactly, so the squared clearance compares exactly with the
  // squared distances.
  const mpq_class clearance2 = mpq_class(clearance) * mpq_class(clearance);
  return cornersClear(a, b, clearance2) && cornersClear(b, a, clearance2);
}

ExactOverlayResult ExactOverlay(const TriangleMesh& a, const TriangleMesh& b) {
  mpq_class area, above, below;
  for (std::int32_t i = 1; i <= a.TriangleCount; ++i) {
    const Triangle s = TriangleOf(a, i);
    for (std::int32_t j = 1; j <= b.TriangleCount; ++j) {
      const Triangle t = TriangleOf(b, j);
      if (!boxesMeet(s, t)) continue;
      std::vector<Point> piece;
      for (const VertexRecord& v : s) piece.push_back(Point{v.X, v.Y});
      std::array<Point, 3> corners;
      for (std::size_t k = 0; k < 3; ++k) corners[k] = Point{t[k].X, t[k].Y};
      const int turn = sgn(cross(corners[0], corners[1], corners[2]));
      // Triangles with no plan area are skipped before their planes are taken.
      if (turn == 0 || sgn(cross(piece[0], piece[1], piece[2])) == 0) continue;
      for (std::size_t k = 0; k < 3 && !piece.empty(); ++k) {
        // The side's half-plane, the triangle's side of it positive.
        const Point& p = corners[k];
        const Point& q = corners[(k + 1) % 3];
        // Evaluates to cross(p, q, r) at r, positive left of p to q; negated for clockwise t so
        // t's inside is positive.
        Linear side{p.x * q.y - p.y * q.x, p.y - q.y, q.x - p.x};
        if (turn < 0) side = Linear{-side.c, -side.cx, -side.cy};
        piece = keepWhere(piece, side);
      }
      // Fewer than three corners means the overlap has no area.
      if (piece.size() < 3) continue;
      const Linear planeS = planeOf(s), planeT = planeOf(t);
      // Height of surface a above surface b across the piece.
      const Linear difference{planeS.c - planeT.c, planeS.cx - planeT.cx, planeS.cy - planeT.cy};
      const Linear opposite{-difference.c, -difference.cx, -difference.cy};
      mpq_class unused;
      // Only the overlap area is wanted here; the integral goes to a scratch value.
      integrate(piece, difference, area, unused);
      mpq_class pieceArea;
      // The positive part of difference gives volume where a is above b, that of opposite where b
      // is above a; pieceArea just absorbs their areas.
      integrate(keepWhere(piece, difference), difference, pieceArea, above);
      integrate(keepWhere(piece, opposite), opposite, pieceArea, below);
    }
  }
  // Totals stay rational until here and are returned as area, above, below in that order.
  return ExactOverlayResult{area.get_d(), above.get_d(), below.get_d()};
}

}  // namespace qorven::test
