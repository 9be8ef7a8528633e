#include "surface/tin/contour_output.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "surface/geometry/bspline.h"
#include "surface/geometry/cell_hash.h"
#include "surface/geometry/plane_geometry.h"
#include "surface/support/automation_error.h"
#include "surface/support/rounding.h"

namespace qorven::contours {

namespace {

constexpr std::int32_t splineOrder = 3;
constexpr std::int32_t mostSmoothedPoints = 1000;
constexpr std::int32_t fewestSmoothedPoints = 5;

double dividedBy(double a, double b) {
  if (b == 0) Raise(errDivisionByZero);
  return a / b;
}

std::shared_ptr<PointList> newContourLine(double elevation) {
  auto line = std::make_shared<PointList>();
  line->Model = tdCurveLevel;
  line->Elevation = elevation;
  return line;
}

struct InnerPoints {
  PlanPoint A;  // 1/smooth of the way from p to q
  PlanPoint B;  // 1/smooth of the way back from q to p
};

InnerPoints innerPoints(const PlanPoint& p, const PlanPoint& q, double smooth) {
  const double dx = dividedBy(std::fabs(p.X - q.X), smooth);
  const double dy = dividedBy(std::fabs(p.Y - q.Y), smooth);
  InnerPoints inner;
  if (p.X >= q.X) {
    inner.B.X = dx + q.X;
    inner.A.X = p.X - dx;
  } else {
    inner.A.X = dx + p.X;
    inner.B.X = q.X - dx;
  }
  if (p.Y > q.Y) {
    inner.A.Y = p.Y - dy;
    inner.B.Y = dy + q.Y;
  } else {
    inner.A.Y = dy + p.Y;
    inner.B.Y = q.Y - dy;
  }
  return inner;
}

std::shared_ptr<PointList> contourLine(const ChainedContour& polyline, clCurveMode mode, double smooth,
                                       double span) {
  const std::vector<PlanPoint>& points = polyline.Points;
  if (points.size() == 2) {
    auto line = newContourLine(polyline.Elevation);
    line->Reserve(2);
    for (const PlanPoint& p : points) line->AddVertex(p.X, p.Y, polyline.Elevation, 0);
    return line;
  }
  const std::vector<PlanPoint> c = contourControlPoints(points, polyline.Closed, smooth);
  return mode == CL_PLAIN ? plainContour(c, polyline.Elevation) : smoothedContour(c, polyline.Elevation, span);
}

}  // namespace

void emitContours(std::vector<ChainedContour>& chained, clCurveMode mode, double smooth, double span,
                  Collection<PointList>& result) {
  for (ChainedContour& polyline : chained) {
    std::vector<PlanPoint>& points = polyline.Points;
    polyline.Closed = !points.empty() && points.front() == points.back();
    points.erase(std::unique(points.begin(), points.end()), points.end());
  }
  std::erase_if(chained, [](const ChainedContour& polyline) { return polyline.Points.size() < 2; });
  for (const ChainedContour& polyline : chained) result.Add(contourLine(polyline, mode, smooth, span));
}

std::vector<PlanPoint> contourControlPoints(std::span<const PlanPoint> points, bool closed, double smooth) {
  const std::size_t p = points.size();
  // P(k) is point k, 1-based, as in the layout c(3k - 4) = Pk, c(3k - 3) = Ak, c(3k - 2) = Bk.
  const auto P = [&](std::size_t k) { return points[k - 1]; };
  std::vector<PlanPoint> c(3 * p - 1);
  for (std::size_t k = 1; k <= p - 1; ++k) {
    const InnerPoints inner = innerPoints(P(k), P(k + 1), smooth);
    if (k == 1) {
      c[0] = closed ? inner.A : P(1);
      c[1] = inner.B;
    } else {
      c[3 * k - 4] = P(k);
      c[3 * k - 3] = inner.A;
      c[3 * k - 2] = inner.B;
    }
    if (k == p - 1) {
      c[3 * k - 1] = P(p);
      c[3 * k] = c[3 * k + 1] = closed ? c[0] : P(p);
    }
  }
  return c;
}

std::shared_ptr<PointList> plainContour(std::span<const PlanPoint> c, double elevation) {
  // The vertices as the list holds them, 1-based as the hash wants: vertex i + 1 is c(i).
  std::vector<VertexRecord> vertices(c.size() + 1);
  for (std::size_t i = 0; i < c.size(); ++i) vertices[i + 1] = VertexRecord{c[i].X, c[i].Y, elevation, 0};
  CellHash added(vertices, static_cast<std::int32_t>(c.size()), PointTolerance, PointTolerance, std::nullopt);

  // The control points are chosen first and then added, so that the list's table is
  // made once, to its size.
  std::vector<std::size_t> kept;
  const auto keep = [&](std::size_t i) {
    kept.push_back(i);
    added.Insert(static_cast<std::int32_t>(i + 1), vertices[i + 1]);
  };
  const auto nearVertex = [&](std::size_t i, std::size_t j) {
    return InFindPointBox(vertices[j], c[i].X, c[i].Y, PointTolerance, 0);
  };
  const auto alreadyNear = [&](std::size_t i) {
    // The hash holds finite points only, and only a point with a coordinate that is not
    // finite can be near one that is not finite either: those few are tested against
    // every vertex kept, as the list would search itself.
    if (!std::isfinite(c[i].X) || !std::isfinite(c[i].Y)) {
      return std::ranges::any_of(kept, [&](std::size_t j) { return nearVertex(i, j + 1); });
    }
    return added.Search(vertices[i + 1], [&](std::int32_t j) { return nearVertex(i, static_cast<std::size_t>(j)); });
  };

  keep(0);
  for (std::size_t i = 1; i < c.size(); ++i) {
    if (!alreadyNear(i)) keep(i);
  }
  auto line = newContourLine(elevation);
  line->Reserve(static_cast<std::int32_t>(kept.size() + 1));
  for (const std::size_t i : kept) line->AddVertex(c[i].X, c[i].Y, elevation, 0);
  line->AddVertex(c.back().X, c.back().Y, elevation, 0);
  return line;
}

std::shared_ptr<PointList> smoothedContour(std::span<const PlanPoint> c, double elevation, double span) {
  double length = 0;
  for (std::size_t i = 1; i + 1 < c.size(); ++i) length += Distance2D(c[i].X, c[i].Y, c[i + 1].X, c[i + 1].Y);
  std::int32_t count = RoundToInt32(dividedBy(100, std::fabs(dividedBy(span, length))));
  if (count > mostSmoothedPoints) count = mostSmoothedPoints;
  if (count == 0) count = fewestSmoothedPoints;

  std::vector<PlanPoint> curve(static_cast<std::size_t>(count));
  BSplineCurve(c, splineOrder, curve);
  auto line = newContourLine(elevation);
  line->Reserve(count);
  for (const PlanPoint& q : curve) line->AddVertex(q.X, q.Y, elevation, 0);
  return line;
}

}  // namespace qorven::contours
