#pragma once

#include <memory>
#include <span>
#include <vector>

#include "surface/geometry/point_list.h"
#include "surface/support/collection.h"
#include "surface/support/types.h"
#include "surface/tin/contour_chaining.h"

// The last step of contouring a surface: turning the chained polylines into contour
// lines, plain or smoothed.
namespace qorven::contours {

// Appends one contour line per chained polyline to `result`, in order. Each is a new
// PointList with Model tdCurveLevel and Elevation the polyline's level, whose
// vertices have Z = the level and T = their ordinal.
//
// First every polyline's Closed flag is set (its first and last points are equal),
// then repeated consecutive points are removed and polylines left with fewer than 2
// points are dropped from `chained`. A polyline of 2 points gives those two points;
// one of 3 or more gives the line through its control points (contourControlPoints
// with `smooth`): plainContour when mode is CL_PLAIN, smoothedContour otherwise, with
// `span` the larger of the surface's width and depth.
//
// A line that fails stops the output there, the lines appended before it staying in
// `result`: raises Division by zero (11) at the first polyline of 3 or more points
// when smooth is 0, and the failures of smoothedContour.
void emitContours(std::vector<ChainedContour>& chained, clCurveMode mode, double smooth, double span,
                  Collection<PointList>& result);

// The control points c(0..m), m = 3p - 2, of a polyline of p >= 3 points P1..Pp.
// Segment k, from Pk to Pk+1, has two inner points: Ak at 1/smooth of the way from Pk
// and Bk at 1/smooth of the way back from Pk+1 (both the midpoint for smooth 2; with
// smooth 1, Ak = Pk+1 and Bk = Pk). An open polyline gives
// P1, B1, P2, A2, B2, ..., Pp-1, Ap-1, Bp-1, Pp, Pp, Pp and a closed one
// A1, B1, P2, A2, B2, ..., Pp-1, Ap-1, Bp-1, Pp, A1, A1.
// Raises Division by zero (11) when smooth is 0.
std::vector<PlanPoint> contourControlPoints(std::span<const PlanPoint> points, bool closed, double smooth);

// The plain line through the control points c(0..m): c(0), then each c(i) that no
// vertex added so far lies near (PointList::FindPoint with tolerance 0.001: within
// 0.001 in X and in Y, bounds included), then c(m) once more. So a closed polyline
// ends with its first vertex again. The vertices near a point are found through a hash.
std::shared_ptr<PointList> plainContour(std::span<const PlanPoint> c, double elevation);

// The B-spline of order 3 over the control points c(0..m) sampled at `count` points,
// the first c(0) and the last c(m). count is 100 / |span / length| rounded half to
// even, where length is that of the control polygon from c(1) to c(m); at most 1000,
// and 5 when it rounds to 0. Raises Division by zero (11) when length or span is 0,
// and Overflow (6) when the count is not a 32-bit number.
std::shared_ptr<PointList> smoothedContour(std::span<const PlanPoint> c, double elevation, double span);

}  // namespace qorven::contours
