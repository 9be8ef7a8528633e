#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "surface/support/types.h"

// Smoothing of a polyline by an open (clamped) uniform B-spline.
//
// For control points 0..n and order k the knots are U(j) = 0 for j < k,
// j - k + 1 for k <= j <= n, and n - k + 2 (the end of the parameter range, tmax)
// for j > n, j = 0..n + k + 1. The order used is k brought into 1..n + 1: a curve
// cannot have a higher order than it has control points, and order 1 is the step
// function of the control points.
namespace qorven {

// Fills Q (0..m, allocated by the caller) with the curve over the control points
// P (0..n) sampled at t = (i / m) x tmax: Q(0) = P(0), Q(m) = P(n), and each inner
// sample is the sum of the basis values times the control points, or P(n) when t
// lies within 1E-07 of n + k - 2 (tmax for order 2, beyond every sample above it,
// n - 1 for order 1). With m = 0, Q(0) = P(n). Raises Subscript out of range
// (9) when P or Q is empty and Overflow (6) when P holds more points than a 32-bit
// index reaches.
void BSplineCurve(std::span<const PlanPoint> P, std::int32_t k, std::span<PlanPoint> Q);

// Replaces N with the basis values N(0..n) of order k at parameter t, by the
// Cox-de Boor recurrence over the knots above, and N(n + 1) = 0. Each knot span is
// half open, so at t = tmax every value is 0. Raises Subscript out of range (9)
// when n is negative.
void BSplineBasis(std::int32_t n, double t, std::int32_t k, std::vector<double>& N);

}  // namespace qorven
