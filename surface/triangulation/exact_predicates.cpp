/*
 * Gives the exact sign of the plan orientation and in-circle tests. Each public test first works
 * in doubles and compares the result with a bound scaled by the size of its products. Only when
 * the value falls inside that bound does it rebuild the determinant from exact coordinate
 * differences, using the expansion sum, scale and product helpers. InCircle multiplies its sign by
 * the turn of a, b and c, and ProperlyCross combines four orientations.
 */
#include "surface/triangulation/exact_predicates.h"

#include <cmath>
#include <cstddef>

// The floating-point evaluations and their error bounds follow Shewchuk's
// "Adaptive Precision Floating-Point Arithmetic and Fast Robust Geometric
// Predicates" (1997): a determinant whose magnitude exceeds its bound has the sign
// computed. Otherwise the determinant is evaluated exactly as an expansion, a sum
// of doubles ordered by magnitude whose non-zero terms do not overlap, so that its
// sign is the sign of its largest term.

namespace qorven {

namespace {

constexpr double epsilon = 0x1p-53;  // half a unit in the last place of 1
// The rounding error of left - right stays below this factor times |left| + |right|, so a larger
// |det| has the computed sign.
constexpr double orientationBound = (3.0 + 16.0 * epsilon) * epsilon;
constexpr double inCircleBound = (10.0 + 96.0 * epsilon) * epsilon;

// x + y == a + b exactly, x the rounded sum.
void twoSum(double a, double b, double& x, double& y) {
  // Any magnitudes work: for a = 1 and b = 2^-60, x = 1, bVirtual = 0, aVirtual = 1 and y = 2^-60,
  // so the part of b lost from x comes back in y.
  x = a + b;
  const double bVirtual = x - a;
  const double aVirtual = x - bVirtual;
  y = (a - aVirtual) + (b - bVirtual);
}

// The same, for |a| >= |b|.
void fastTwoSum(double a, double b, double& x, double& y) {
  // With |a| < |b| the recovered y can be wrong, so callers must keep the larger term first.
  x = a + b;
  y = b - (x - a);
}

void twoProduct(double a, double b, double& x, double& y) {
  x = a * b;
  // The fused multiply-add rounds a*b - x only once, so y is the exact low part of the product
  // while it does not underflow.
  y = std::fma(a, b, -x);
}

template <std::size_t N>
struct Expansion {
  double terms[N];  // smallest magnitude first; only the first `count` hold terms
  std::size_t count = 0;

  void push(double term) {
    // Zero terms are dropped, so count can stay below N and an exactly zero value has no terms.
    if (term != 0) terms[count++] = term;
  }
  int sign() const { return count == 0 ? 0 : (terms[count - 1] > 0 ? 1 : -1); }
};

Expansion<2> difference(double a, double b) {
  Expansion<2> d;
  const double x = a - b;
  const double bVirtual = a - x;
  const double aVirtual = x + bVirtual;
  // The same steps as twoSum with b negated; the low part goes in first to keep the smallest-first
  // order.
  d.push((a - aVirtual) + (bVirtual - b));
  d.push(x);
  return d;
}

// h = e + f; h must not share storage with e or f.
std::size_t sumInto(const double* e, std::size_t eCount, const double* f, std::size_t fCount, double* h) {
  std::size_t i = 0, j = 0, count = 0;
  const auto next = [&]() {
    // Merging by magnitude gives twoSum its inputs in increasing order, and the last q left is the
    // largest term.
    if (j >= fCount || (i < eCount && std::fabs(e[i]) < std::fabs(f[j]))) return e[i++];
    return f[j++];
  };
  // Returning here keeps next() from reading an empty input.
  if (eCount + fCount == 0) return 0;
  double q = next();
  while (i < eCount || j < fCount) {
    double x, y;
    twoSum(q, next(), x, y);
    if (y != 0) h[count++] = y;
    q = x;
  }
  if (q != 0) h[count++] = q;
  return count;
}

template <std::size_t N, std::size_t M>
Expansion<N + M> operator+(const Expansion<N>& e, const Expansion<M>& f) {
  Expansion<N + M> h;
  h.count = sumInto(e.terms, e.count, f.terms, f.count, h.terms);
  return h;
}

template <std::size_t N>
Expansion<N> operator-(const Expansion<N>& e) {
  Expansion<N> h = e;
  for (std::size_t i = 0; i < h.count; ++i) h.terms[i] = -h.terms[i];
  return h;
}

template <std::size_t N, std::size_t M>
Expansion<N + M> operator-(const Expansion<N>& e, const Expansion<M>& f) {
  return e + -f;
}

template <std::size_t N>
Expansion<2 * N> scaled(const Expansion<N>& e, double b) {
  Expansion<2 * N> h;
  // An empty expansion or a zero factor gives the empty expansion, whose sign is 0.
  if (e.count == 0 || b == 0) return h;
  double q, low;
  twoProduct(e.terms[0], b, q, low);
  h.push(low);
  // Each further term adds at most two outputs, which is why the result has room for 2N.
  for (std::size_t i = 1; i < e.count; ++i) {
    double high, sum;
    twoProduct(e.terms[i], b, high, low);
    twoSum(q, low, sum, low);
    h.push(low);
    fastTwoSum(high, sum, q, low);
    h.push(low);
  }
  h.push(q);
  return h;
}

template <std::size_t N, std::size_t M>
Expansion<2 * N * M> operator*(const Expansion<N>& e, const Expansion<M>& f) {
  Expansion<2 * N * M> result;
  double spare[2 * N * M];
  // The running total swaps between two buffers because sumInto cannot write over an input.
  double* total = result.terms;
  double* other = spare;
  std::size_t count = 0;
  for (std::size_t j = 0; j < f.count; ++j) {
    const Expansion<2 * N> part = scaled(e, f.terms[j]);
    count = sumInto(total, count, part.terms, part.count, other);
    std::swap(total, other);
  }
  // After an odd number of sums the total sits in spare and is copied back.
  if (total != result.terms) {
    for (std::size_t i = 0; i < count; ++i) result.terms[i] = total[i];
  }
  result.count = count;
  return result;
}

int exactOrientation(const VertexRecord& a, const VertexRecord& b, const VertexRecord& c) {
  const auto det = difference(a.X, c.X) * difference(b.Y, c.Y) - difference(a.Y, c.Y) * difference(b.X, c.X);
  return det.sign();
}

int exactInCircleDeterminant(const VertexRecord& a, const VertexRecord& b, const VertexRecord& c,
                             const VertexRecord& d) {
  const auto adx = difference(a.X, d.X), ady = difference(a.Y, d.Y);
  const auto bdx = difference(b.X, d.X), bdy = difference(b.Y, d.Y);
  const auto cdx = difference(c.X, d.X), cdy = difference(c.Y, d.Y);
  const auto aLift = adx * adx + ady * ady;
  const auto bLift = bdx * bdx + bdy * bdy;
  const auto cLift = cdx * cdx + cdy * cdy;
  const auto det = aLift * (bdx * cdy - cdx * bdy) + bLift * (cdx * ady - adx * cdy) + cLift * (adx * bdy - bdx * ady);
  return det.sign();
}

}  // namespace

int Orientation(const VertexRecord& a, const VertexRecord& b, const VertexRecord& c) {
  const double left = (a.X - c.X) * (b.Y - c.Y);
  const double right = (a.Y - c.Y) * (b.X - c.X);
  const double det = left - right;
  const double bound = orientationBound * (std::fabs(left) + std::fabs(right));
  if (det > bound) return 1;
  if (-det > bound) return -1;
  // Only values inside the bound reach the exact evaluation.
  return exactOrientation(a, b, c);
}

int InCircle(const VertexRecord& a, const VertexRecord& b, const VertexRecord& c, const VertexRecord& d) {
  const int turn = Orientation(a, b, c);
  // Collinear a, b, c have no circle, so the lifted determinant is never evaluated for them.
  if (turn == 0) return 0;
  const double adx = a.X - d.X, ady = a.Y - d.Y;
  const double bdx = b.X - d.X, bdy = b.Y - d.Y;
  const double cdx = c.X - d.X, cdy = c.Y - d.Y;
  const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy, aLift = adx * adx + ady * ady;
  const double cdxady = cdx * ady, adxcdy = adx * cdy, bLift = bdx * bdx + bdy * bdy;
  const double adxbdy = adx * bdy, bdxady = bdx * ady, cLift = cdx * cdx + cdy * cdy;
  const double det = aLift * (bdxcdy - cdxbdy) + bLift * (cdxady - adxcdy) + cLift * (adxbdy - bdxady);
  const double permanent = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * aLift +
                           (std::fabs(cdxady) + std::fabs(adxcdy)) * bLift +
                           (std::fabs(adxbdy) + std::fabs(bdxady)) * cLift;
  const double bound = inCircleBound * permanent;
  int sign;
  if (det > bound) {
    sign = 1;
  } else if (-det > bound) {
    sign = -1;
  } else {
    sign = exactInCircleDeterminant(a, b, c, d);
  }
  // The determinant's sign is measured against a counter-clockwise a, b, c; multiplying by the
  // turn gives the same answer for clockwise corners.
  return sign * turn;
}

bool ProperlyCross(const VertexRecord& a, const VertexRecord& b, const VertexRecord& u, const VertexRecord& v) {
  // Both products must be strictly negative, so a shared end or a collinear touch is not a
  // crossing.
  return Orientation(a, b, u) * Orientation(a, b, v) < 0 && Orientation(u, v, a) * Orientation(u, v, b) < 0;
}

}  // namespace qorven
