#include "surface/geometry/bspline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "surface/support/automation_error.h"

namespace qorven {

namespace {

// Index arithmetic runs in 64 bits: n + k + 1 must not wrap for the largest n.
using Index = std::int64_t;

// Within this distance of n + k - 2 a sample takes the last control point instead of
// the basis. For order 2 that is the end of the parameter range, where the basis is
// all 0; above order 2 it lies beyond the range and no sample reaches it; order 1
// takes the last control point at t = n - 1.
constexpr double endTolerance = 1E-07;

Index usableOrder(Index n, Index k) { return std::clamp<Index>(k, 1, n + 1); }

std::vector<double> knotVector(Index n, Index k) {
  std::vector<double> U(static_cast<std::size_t>(n + k + 2));
  for (Index j = 0; j <= n + k + 1; ++j) {
    if (j > n) {
      U[j] = static_cast<double>(n - k + 2);
    } else if (j >= k) {
      U[j] = static_cast<double>(j - k + 1);
    } else {
      U[j] = 0;
    }
  }
  return U;
}

// The Cox-de Boor recurrence for the basis functions lo..hi of order k at t: N[i - lo]
// receives function i. W is working storage of hi - lo + 2 elements. The functions
// outside the window are taken as 0, so the window must hold every function that
// is not 0 at t (the k functions that end at the knot span of t) for the values to
// be those of the whole recurrence.
void evaluateBasis(const std::vector<double>& U, double t, Index k, Index lo, Index hi, double* N, double* W) {
  const Index width = hi - lo + 1;
  for (Index i = lo; i <= hi; ++i) W[i - lo] = (U[i] <= t && t < U[i + 1]) ? 1 : 0;
  W[width] = 0;
  std::copy(W, W + width, N);
  for (Index d = 2; d <= k; ++d) {
    for (Index i = lo; i <= hi; ++i) {
      const double left = U[i + d - 1] - U[i];
      const double right = U[i + d] - U[i + 1];
      const double a = left != 0 ? (t - U[i]) * W[i - lo] / left : 0;
      const double b = right != 0 ? (U[i + d] - t) * W[i - lo + 1] / right : 0;
      N[i - lo] = a + b;
    }
    std::copy(N, N + width, W);
  }
}

// One inner sample of the curve. Only the functions of the knot span of t are
// evaluated and summed, in ascending order: the others are exactly 0, and adding a
// zero term leaves the sum as the full recurrence would leave it.
PlanPoint curvePoint(std::span<const PlanPoint> P, Index k, const std::vector<double>& U, double t,
                     std::vector<double>& N, std::vector<double>& W) {
  const Index n = static_cast<Index>(P.size()) - 1;
  const auto spanEnd = std::upper_bound(U.begin(), U.begin() + n + 2, t);
  const Index span = (spanEnd - U.begin()) - 1;
  PlanPoint q;
  if (span < 0 || span > n) return q;  // t outside the knots: every function is 0

  const Index lo = std::max<Index>(0, span - k + 1);
  evaluateBasis(U, t, k, lo, span, N.data(), W.data());
  for (Index j = lo; j <= span; ++j) {
    q.X = N[j - lo] * P[j].X + q.X;
    q.Y = N[j - lo] * P[j].Y + q.Y;
  }
  return q;
}

}  // namespace

void BSplineCurve(std::span<const PlanPoint> P, std::int32_t k, std::span<PlanPoint> Q) {
  if (P.empty() || Q.empty()) Raise(errSubscriptOutOfRange);
  if (P.size() - 1 > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) Raise(errOverflow);
  const Index n = static_cast<Index>(P.size()) - 1;
  const Index m = static_cast<Index>(Q.size()) - 1;
  const Index order = usableOrder(n, k);
  const double tmax = static_cast<double>(n - order + 2);
  const double end = static_cast<double>(n + order - 2);
  const std::vector<double> U = knotVector(n, order);
  std::vector<double> N(static_cast<std::size_t>(order)), W(static_cast<std::size_t>(order + 1));

  Q[0] = P[0];
  for (Index i = 1; i <= m - 1; ++i) {
    const double t = (static_cast<double>(i) / static_cast<double>(m)) * tmax;
    Q[i] = std::fabs(t - end) > endTolerance ? curvePoint(P, order, U, t, N, W) : P[n];
  }
  Q[m] = P[n];
}

void BSplineBasis(std::int32_t n, double t, std::int32_t k, std::vector<double>& N) {
  if (n < 0) Raise(errSubscriptOutOfRange);
  const Index order = usableOrder(n, k);
  const std::vector<double> U = knotVector(n, order);
  N.assign(static_cast<std::size_t>(n) + 2, 0.0);
  std::vector<double> W(static_cast<std::size_t>(n) + 2);
  evaluateBasis(U, t, order, 0, n, N.data(), W.data());
}

}  // namespace qorven
