/*
 * Tests BSplineCurve and BSplineBasis against hand-worked values and against a literal reference.
 * literalBasis builds a clamped integer knot vector and runs the Cox-de Boor recurrence over every
 * basis function, and literalCurve sums every control point weighted by those functions. The
 * parameterised suite compares curve and reference sample by sample with ==, for orders 2 to min(n
 * + 1, 6) and several sample counts, over random, far, grid-walk and repeated polygons. The other
 * tests pin the end samples, the clamping of orders, points staying on a straight line, and
 * raising on empty arrays.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "surface/geometry/bspline.h"
#include "surface/support/automation_error.h"

namespace qorven {
namespace {

std::vector<PlanPoint> sampleCurve(const std::vector<PlanPoint>& P, int k, int m) {
  // Q holds samples 0..m, prefilled with (-1, -1) so that any sample left unwritten shows in the
  // comparisons.
  std::vector<PlanPoint> Q(static_cast<std::size_t>(m) + 1, PlanPoint{-1, -1});
  BSplineCurve(P, k, Q);
  return Q;
}

// ---- The literal method: knots, the Cox-de Boor recurrence over every basis
// function, and a sum over every control point. The curve skips the functions that
// are 0 at t and must give the same bits for every order from 2 to n + 1. ----

std::vector<double> literalBasis(int n, double t, int k) {
  std::vector<double> U(static_cast<std::size_t>(n + k + 2));
  for (int j = 0; j <= n + k + 1; ++j) {
    // Knots 0..n+k+1 are k zeros, then 1 up to n - k + 1, then n - k + 2 repeated: for n = 3 and k
    // = 3 they are 0, 0, 0, 1, 2, 2, 2, 2.
    if (j < k) U[j] = 0;
    if (k <= j && j <= n) U[j] = j - k + 1;
    if (j > n) U[j] = n - k + 2;
  }
  // Both vectors hold n + 2 values, so W[i + 1] stays in range at i = n; N[n + 1] is never written
  // and stays 0.
  std::vector<double> N(static_cast<std::size_t>(n + 2)), W(static_cast<std::size_t>(n + 2));
  // Order-1 functions mark the half-open span containing t, so t equal to the last knot lies in no
  // span and every function is 0.
  for (int i = 0; i <= n; ++i) W[i] = (U[i] <= t && t < U[i + 1]) ? 1 : 0;
  for (int d = 2; d <= k; ++d) {
    for (int i = 0; i <= n; ++i) {
      double a = 0, b = 0;
      // A zero-width knot span drops its term instead of dividing by zero.
      if (U[i + d - 1] - U[i] != 0) a = (t - U[i]) * W[i] / (U[i + d - 1] - U[i]);
      if (U[i + d] - U[i + 1] != 0) b = (U[i + d] - t) * W[i + 1] / (U[i + d] - U[i + 1]);
      N[i] = a + b;
    }
    // W is replaced only after the whole pass, so every order-d value is built from order d - 1
    // values alone.
    for (int i = 0; i <= n; ++i) W[i] = N[i];
  }
  return N;
}

std::vector<PlanPoint> literalCurve(const std::vector<PlanPoint>& P, int k, int m) {
  const int n = static_cast<int>(P.size()) - 1;
  const double tmax = n - k + 2;
  std::vector<PlanPoint> Q(static_cast<std::size_t>(m) + 1);
  Q[0] = P[0];
  for (int i = 1; i <= m - 1; ++i) {
    // The division comes before the multiplication, matching the curve's evaluation order, since
    // the comparison is exact.
    const double t = (static_cast<double>(i) / m) * tmax;
    // For n = 3 and k = 1, n + k - 2 is 2, and with m = 2 the middle sample t = 2 takes P[3].
    if (std::fabs(t - (n + k - 2)) > 1E-07) {
      const std::vector<double> N = literalBasis(n, t, k);
      for (int j = 0; j <= n; ++j) {
        Q[i].X = N[j] * P[j].X + Q[i].X;
        Q[i].Y = N[j] * P[j].Y + Q[i].Y;
      }
    } else {
      Q[i] = P[n];
    }
  }
  Q[m] = P[n];
  return Q;
}

void expectSameBits(const std::vector<PlanPoint>& actual, const std::vector<PlanPoint>& expected,
                    const std::string& where) {
  ASSERT_EQ(actual.size(), expected.size()) << where;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i].X, expected[i].X) << where << " sample " << i;
    EXPECT_EQ(actual[i].Y, expected[i].Y) << where << " sample " << i;
  }
}

TEST(BSplineCurve, WorkedExampleOfOrderThree) {
  const std::vector<PlanPoint> P = {{0, 0}, {10, 0}, {10, 10}, {20, 10}};
  const std::vector<PlanPoint> Q = sampleCurve(P, 3, 4);
  EXPECT_EQ(Q[0], (PlanPoint{0, 0}));
  // For n = 3 and k = 3, tmax is 2, so sample 2 is t = 1, where N = 0, 0.5, 0.5, 0 gives 0.5 *
  // (10, 0) + 0.5 * (10, 10) = (10, 5).
  EXPECT_EQ(Q[2], (PlanPoint{10, 5}));  // t = 1, the middle knot
  EXPECT_EQ(Q[4], (PlanPoint{20, 10}));
  expectSameBits(Q, literalCurve(P, 3, 4), "worked example");
}

TEST(BSplineCurve, StraightControlPolygonStaysOnItsLine) {
  // Unevenly spaced points of y = 2x + 1, with a point repeated.
  const std::vector<PlanPoint> P = {{-3, -5}, {-1, -1}, {0, 1}, {0, 1}, {2.5, 6}, {7, 15}, {8, 17}};
  // Non-negative weights summing to 1 keep every sample on y = 2x + 1 and between the first and
  // last X.
  for (int k : {2, 3, 4}) {
    const std::vector<PlanPoint> Q = sampleCurve(P, k, 50);
    EXPECT_EQ(Q.front(), P.front());
    EXPECT_EQ(Q.back(), P.back());
    for (const PlanPoint& q : Q) {
      EXPECT_NEAR(q.Y, 2 * q.X + 1, 1E-12) << "order " << k;
      EXPECT_GE(q.X, P.front().X);
      EXPECT_LE(q.X, P.back().X);
    }
  }
}

TEST(BSplineCurve, OrderTwoFollowsTheControlPolygon) {
  const std::vector<PlanPoint> Q = sampleCurve({{0, 0}, {10, 0}, {10, 10}}, 2, 4);
  // At order 2, with n = 2 and tmax = 2, the samples t = 0, 0.5, 1, 1.5, 2 fall at the polygon's
  // corners and midpoints.
  const std::vector<PlanPoint> expected = {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}};
  EXPECT_EQ(Q, expected);
}

TEST(BSplineCurve, FewSamplesTakeTheEnds) {
  const std::vector<PlanPoint> P = {{1, 2}, {5, 9}, {7, 3}};
  EXPECT_EQ(sampleCurve(P, 3, 1), (std::vector<PlanPoint>{{1, 2}, {7, 3}}));
  // With m = 0 the only sample is the last control point.
  EXPECT_EQ(sampleCurve(P, 3, 0), (std::vector<PlanPoint>{{7, 3}}));
}

// Orders the control points cannot carry would leave the inner samples at the
// origin; the order used is brought into 1..n + 1 instead.
TEST(BSplineCurve, OrderIsBroughtWithinTheControlPoints) {
  // Two points and order 3: order 2, the straight segment.
  const std::vector<PlanPoint> segment = {{0, 0}, {4, 2}};
  EXPECT_EQ(sampleCurve(segment, 3, 4), (std::vector<PlanPoint>{{0, 0}, {1, 0.5}, {2, 1}, {3, 1.5}, {4, 2}}));
  // One point: every sample is that point.
  EXPECT_EQ(sampleCurve({{3, 4}}, 3, 3), (std::vector<PlanPoint>(4, PlanPoint{3, 4})));
  // Order 1 is the step function, but a sample at t = n + k - 2 takes the last control
  // point: n = 3 and m = 2 sample t = 2, which gives P(3); t = 1 and 3 give P(1), P(3).
  const std::vector<PlanPoint> P = {{0, 0}, {1, 1}, {2, 4}, {3, 9}};
  EXPECT_EQ(sampleCurve(P, 1, 2)[1], (PlanPoint{3, 9}));
  // Order 0 is brought up to order 1 and gives the same samples.
  EXPECT_EQ(sampleCurve(P, 0, 2)[1], (PlanPoint{3, 9}));
  // With k = 1 the knots are 0..4 and the samples t = 1, 2, 3 give P(1), P(3) through the end
  // rule, and P(3) through the span [3, 4).
  EXPECT_EQ(sampleCurve(P, 1, 4), (std::vector<PlanPoint>{{0, 0}, {1, 1}, {3, 9}, {3, 9}, {3, 9}}));
}

TEST(BSplineCurve, EmptyArraysRaise) {
  std::vector<PlanPoint> none, one(1);
  EXPECT_THROW(BSplineCurve(none, 3, one), AutomationError);
  EXPECT_THROW(BSplineCurve(one, 3, none), AutomationError);
}

struct DifferentialCase {
  std::string name;
  std::vector<PlanPoint> P;
};

class CurveAgainstLiteral : public testing::TestWithParam<DifferentialCase> {};

TEST_P(CurveAgainstLiteral, SameBitsForEveryUsableOrder) {
  const std::vector<PlanPoint>& P = GetParam().P;
  const int n = static_cast<int>(P.size()) - 1;
  for (int k = 2; k <= std::min(n + 1, 6); ++k) {
    // Sample counts such as 7 and 999 put t between knots as well as on them.
    for (int m : {2, 3, 7, 64, 999}) {
      expectSameBits(sampleCurve(P, k, m), literalCurve(P, k, m),
                     "order " + std::to_string(k) + ", m " + std::to_string(m));
    }
  }
}

std::vector<PlanPoint> randomPoints(unsigned seed, int count, double spread) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<double> coordinate(-spread, spread);
  std::vector<PlanPoint> points(static_cast<std::size_t>(count));
  for (PlanPoint& p : points) p = {coordinate(generator), coordinate(generator)};
  return points;
}

std::vector<PlanPoint> gridWalk(int count) {
  std::vector<PlanPoint> points;
  // Walks a five-wide grid row by row: point 7 is (2, 1).
  for (int i = 0; i < count; ++i) points.push_back({static_cast<double>(i % 5), static_cast<double>(i / 5)});
  return points;
}

INSTANTIATE_TEST_SUITE_P(
    ControlPolygons, CurveAgainstLiteral,
    testing::Values(DifferentialCase{"random_small", randomPoints(1, 4, 10)},
                    DifferentialCase{"random_long", randomPoints(2, 40, 1000)},
                    DifferentialCase{"random_far_coordinates", randomPoints(3, 17, 5E+6)},
                    DifferentialCase{"grid_walk", gridWalk(23)},
                    DifferentialCase{"all_equal", std::vector<PlanPoint>(9, PlanPoint{2.5, -7})},
                    DifferentialCase{"negative_zeros", {{-0.0, 0}, {0, -0.0}, {-0.0, -0.0}, {1, -1}}}),
    [](const testing::TestParamInfo<DifferentialCase>& p) { return p.param.name; });

TEST(BSplineBasis, PartitionOfUnityInsideTheRange) {
  std::vector<double> N = {42};
  BSplineBasis(3, 1, 3, N);  // knots 0, 0, 0, 1, 2, 2, 2, 2
  // t = 1 lies in the span [1, 2), so only N[1] and N[2] are nonzero, and the one-value input is
  // replaced by n + 2 values.
  EXPECT_EQ(N, (std::vector<double>{0, 0.5, 0.5, 0, 0}));

  std::mt19937 generator(7);
  std::uniform_real_distribution<double> parameter(0, 5);  // tmax = 7 - 4 + 2
  for (int s = 0; s < 100; ++s) {
    const double t = parameter(generator);
    BSplineBasis(7, t, 4, N);
    ASSERT_EQ(N.size(), 9u);
    double sum = 0;
    for (double value : N) {
      EXPECT_GE(value, 0);
      sum += value;
    }
    EXPECT_NEAR(sum, 1, 1E-14) << t;
    // The extra last value is always 0, as in the reference.
    EXPECT_EQ(N[8], 0);
    EXPECT_EQ(N, literalBasis(7, t, 4)) << t;
  }
  BSplineBasis(7, 5, 4, N);  // the end of the range lies in no half-open span
  EXPECT_EQ(N, std::vector<double>(9, 0));
  // A negative control-point count raises instead of returning.
  EXPECT_THROW(BSplineBasis(-1, 0, 3, N), AutomationError);
}

}  // namespace
}  // namespace qorven
