/*
 * Computes each point of the zone grid's triangulation once, as a difference (PointDifferences) or
 * an elevation (PointElevations). GridVolumes then takes that per-point array and adds a cut/fill
 * prism for each kept triangle. Where a corner holds NaN, it uses the planes under the triangle's
 * centroid instead. When a stream is given, it writes one line for each triangle it counts. Both
 * passes report progress through callbacks after each point or triangle.
 */
#include "programs/volsup/grid_volumes.h"

#include <array>
#include <cmath>
#include <vector>

#include "programs/volsup/volume_report.h"

namespace qorven {

namespace {

// NaN in any corner makes the sum NaN.
bool known(const std::array<double, 3>& d) { return !std::isnan(d[0] + d[1] + d[2]); }

// value(x, y) once per point of the grid's triangulation (its triangles share them), by
// point index; index 0 NaN.
template <typename Value>
std::vector<double> atPoints(const ZoneGrid& grid, const Value& value, const AfterPoint& afterPoint) {
  const TriangleMesh& tin = *grid.Tin;
  // Point indexes start at 1, so the array has one extra slot at index 0, which stays NaN.
  std::vector<double> atPoint(static_cast<std::size_t>(tin.PointCount) + 1, kNoElevation);
  for (std::int32_t p = 1; p <= tin.PointCount; ++p) {
    double x = 0, y = 0, z = 0;
    tin.GetPoint(p, x, y, z);
    atPoint[static_cast<std::size_t>(p)] = value(x, y);
    // Called after each point with its index and the point count, for progress.
    afterPoint(p, tin.PointCount);
  }
  return atPoint;
}

}  // namespace

std::vector<double> PointDifferences(const ZoneGrid& grid, const ElevationDifference& difference,
                                     const AfterPoint& afterPoint) {
  return atPoints(grid, [&](double x, double y) { return difference.At(x, y); }, afterPoint);
}

std::vector<double> PointElevations(const ZoneGrid& grid, const TriangleMesh& surface, const AfterPoint& afterPoint) {
  return atPoints(grid, [&](double x, double y) { return surface.InterpolateZ(x, y, kNoElevation); }, afterPoint);
}

CutFillSums GridVolumes(const ZoneGrid& grid, const std::vector<double>& atPoint,
                        const ElevationDifference& difference, std::ostream* differences,
                        const std::function<void(std::int32_t i, std::int32_t count)>& afterTriangle) {
  const TriangleMesh& tin = *grid.Tin;
  CutFillSums sums;
  // Kept lists the triangle indexes to be summed; i counts from 1 so the callback ends with i ==
  // count.
  const auto count = static_cast<std::int32_t>(grid.Kept.size());
  for (std::int32_t i = 1; i <= count; ++i) {
    const std::int32_t k = grid.Kept[static_cast<std::size_t>(i - 1)];
    const PlanTriangle t = PlanTriangleOf(tin, k);
    const double xc = t.CentroidX();
    const double yc = t.CentroidY();
    std::int32_t a = 0, b = 0, c = 0;
    tin.GetTriangleIndexes(k, a, b, c);
    std::array<double, 3> d{atPoint[static_cast<std::size_t>(a)], atPoint[static_cast<std::size_t>(b)],
                            atPoint[static_cast<std::size_t>(c)]};
    // A corner off either surface is measured again on the planes of the triangles that hold the
    // centroid.
    if (!known(d)) {
      d = {difference.OnPlanesUnder(xc, yc, t.x1, t.y1), difference.OnPlanesUnder(xc, yc, t.x2, t.y2),
           difference.OnPlanesUnder(xc, yc, t.x3, t.y3)};
    }
    // A triangle whose corners are still unknown adds nothing and writes no line, but
    // afterTriangle still counts it.
    if (known(d)) {
      sums.AddPrism(t, d);
      // Writes the centroid, the mean of the three corner differences, and the CutPart and
      // FillPart that AddPrism has just set.
      if (differences) *differences << DifferenceLine(xc, yc, (d[0] + d[1] + d[2]) / 3, sums.CutPart, sums.FillPart);
    }
    afterTriangle(i, count);
  }
  return sums;
}

}  // namespace qorven
