#include "surface/triangulation/tests/exact_overlay.h"

#include <gmpxx.h>

#include <algorithm>
#include <array>
#include <vector>

#include "surface/triangulation/tests/overlay_support.h"

namespace qorven::test {

namespace {

struct Point {
  mpq_class x, y;
};

// A linear function of the plan position: c + cx x + cy y.
struct Linear {
  mpq_class c, cx, cy;
  mpq_class operator()(const Point& p) const { return c + cx * p.x + cy * p.y; }
};

mpq_class cross(const Point& o, const Point& a, const Point& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The plane through a triangle's corners, as a function of the plan position.
Linear planeOf(const Triangle& t) {
  std::array<mpq_class, 3> x, y, z;
  for (std::size_t k = 0; k < 3; ++k) x[k] = t[k].X, y[k] = t[k].Y, z[k] = t[k].Z;
  const mpq_class nx = (y[1] - y[0]) * (z[2] - z[0]) - (z[1] - z[0]) * (y[2] - y[0]);
  const mpq_class ny = (z[1] - z[0]) * (x[2] - x[0]) - (x[1] - x[0]) * (z[2] - z[0]);
  const mpq_class nz = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
  Linear plane;
  plane.cx = -nx / nz;
  plane.cy = -ny / nz;
  plane.c = z[0] - plane.cx * x[0] - plane.cy * y[0];
  return plane;
}

// The part of a convex polygon where f >= 0.
std::vector<Point> keepWhere(const std::vector<Point>& polygon, const Linear& f) {
  std::vector<Point> kept;
  for (std::size_t k = 0; k < polygon.size(); ++k) {
    const Point& p = polygon[k];
    const Point& q = polygon[(k + 1) % polygon.size()];
    const mpq_class fp = f(p), fq = f(q);
    if (fp >= 0) kept.push_back(p);
    if ((fp > 0 && fq < 0) || (fp < 0 && fq > 0)) {
      const mpq_class t = fp / (fp - fq);
      kept.push_back(Point{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)});
    }
  }
  return kept;
}

// The area of a convex polygon and the integral of f over it.
void integrate(const std::vector<Point>& polygon, const Linear& f, mpq_class& area, mpq_class& integral) {
  for (std::size_t k = 1; k + 1 < polygon.size(); ++k) {
    mpq_class a = cross(polygon[0], polygon[k], polygon[k + 1]) / 2;
    if (a < 0) a = -a;
    area += a;
    integral += a * (f(polygon[0]) + f(polygon[k]) + f(polygon[k + 1])) / 3;
  }
}

bool boxesMeet(const Triangle& s, const Triangle& t) {
  const auto [sx0, sx1] = std::minmax({s[0].X, s[1].X, s[2].X});
  const auto [sy0, sy1] = std::minmax({s[0].Y, s[1].Y, s[2].Y});
  const auto [tx0, tx1] = std::minmax({t[0].X, t[1].X, t[2].X});
  const auto [ty0, ty1] = std::minmax({t[0].Y, t[1].Y, t[2].Y});
  return sx0 <= tx1 && tx0 <= sx1 && sy0 <= ty1 && ty0 <= sy1;
}

}  // namespace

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
      if (turn == 0 || sgn(cross(piece[0], piece[1], piece[2])) == 0) continue;
      for (std::size_t k = 0; k < 3 && !piece.empty(); ++k) {
        // The side's half-plane, the triangle's side of it positive.
        const Point& p = corners[k];
        const Point& q = corners[(k + 1) % 3];
        Linear side{p.x * q.y - p.y * q.x, p.y - q.y, q.x - p.x};
        if (turn < 0) side = Linear{-side.c, -side.cx, -side.cy};
        piece = keepWhere(piece, side);
      }
      if (piece.size() < 3) continue;
      const Linear planeS = planeOf(s), planeT = planeOf(t);
      const Linear difference{planeS.c - planeT.c, planeS.cx - planeT.cx, planeS.cy - planeT.cy};
      const Linear opposite{-difference.c, -difference.cx, -difference.cy};
      mpq_class unused;
      integrate(piece, difference, area, unused);
      mpq_class pieceArea;
      integrate(keepWhere(piece, difference), difference, pieceArea, above);
      integrate(keepWhere(piece, opposite), opposite, pieceArea, below);
    }
  }
  return ExactOverlayResult{area.get_d(), above.get_d(), below.get_d()};
}

}  // namespace qorven::test
