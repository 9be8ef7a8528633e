#include "surface/tin/contour_work.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <new>
#include <span>

#include "surface/geometry/plane_geometry.h"
#include "surface/support/automation_error.h"
#include "surface/support/available_memory.h"
#include "surface/support/rounding.h"
#include "surface/support/work_budget.h"

namespace qorven {

namespace {

std::span<const TriangleRecord> trianglesOf(const std::vector<TriangleRecord>& table) {
  return table.empty() ? std::span<const TriangleRecord>() : std::span<const TriangleRecord>(table).subspan(1);
}

// Half the spacing of the doubles at the largest magnitude the series reaches: no sum of
// a level and OffSet is rounded by more, so consecutive levels lie |OffSet| apart, give
// or take so much.
double halfRounding(double z0, double zTop, double OffSet) {
  const double largest = std::max(std::fabs(z0), std::fabs(zTop)) + std::fabs(OffSet);
  return (std::nextafter(largest, std::numeric_limits<double>::infinity()) - largest) / 2;
}

// The crossings that levels of a series from z0 to zTop make strictly inside the
// triangles' elevations, at least, told from their spacing alone: each gives a segment.
double leastCrossings(std::span<const TriangleRecord> triangles, double z0, double zTop, double OffSet) {
  const double bottom = std::min(z0, zTop);
  const double top = std::max(z0, zTop);
  // Levels at most `widest` apart leave no gap wider than that in (low, high): at least
  // (high - low) / widest - 1 of them lie inside.
  const double widest = std::fabs(OffSet) + halfRounding(z0, zTop, OffSet);
  double crossings = 0;
  for (const TriangleRecord& t : triangles) {
    const double low = std::max(std::min({t.V1.Z, t.V2.Z, t.V3.Z}), bottom);
    const double high = std::min(std::max({t.V1.Z, t.V2.Z, t.V3.Z}), top);
    const double inside = std::ceil((high - low) / widest) - 1;  // not a number for a Z that is not
    if (inside > 0) crossings += inside;
  }
  return crossings;
}

// The longest side of a triangle in plan: no segment cut from it is longer.
double longestSide(const TriangleRecord& t) {
  return std::max({Distance2D(t.V1.X, t.V1.Y, t.V2.X, t.V2.Y), Distance2D(t.V2.X, t.V2.Y, t.V3.X, t.V3.Y),
                   Distance2D(t.V3.X, t.V3.Y, t.V1.X, t.V1.Y)});
}

// The length that the smoothed lines' control polygons can reach for each unit of the
// lines they run along: each segment gives legs of 1/|Smooth| of it out and back at its
// ends and |1 - 2/Smooth| of it between them.
double controlPolygonStretch(std::int32_t Smooth) {
  const double s = Smooth;
  return 2 / std::fabs(s) + std::fabs(1 - 2 / s);
}

// The points that the smoothed lines hold beyond the few that ContourCrossingBytes
// counts: a line takes 100 for each span of the surface that its control polygon runs,
// and at most 1000. A line runs inside the triangles it crosses, so summed over the
// lines the polygons run at most the stretch times `runs`, the longest side of each
// crossing's triangle summed over the crossings. No smoothed line is made with Smooth 0
// or a span that is 0 or not a number (the first fails).
double smoothedPoints(double runs, std::int32_t Smooth, double span, double crossings) {
  if (Smooth == 0 || !(span > 0)) return 0;
  const double most = 1000 * crossings;
  const double points = 100 * controlPolygonStretch(Smooth) * runs / span;
  return points < most ? points : most;
}

}  // namespace

ContourJob CountContours(const TriangleMesh& mesh, double OffSet, double zStart, std::int32_t Smooth,
                         clCurveMode ResultFormat) {
  ContourJob job(OffSet, zStart, Smooth, ResultFormat);
  try {
    mesh.countContours(job);
  } catch (const std::bad_alloc&) {
    job.slicer_.reset();
    job.surface_ = nullptr;
  }
  return job;
}

std::shared_ptr<Collection<PointList>> InterpolateCurveLevel(TriangleMesh& mesh, ContourJob& job) {
  return mesh.contourLines(job);
}

void TriangleMesh::countContours(ContourJob& job) const {
  job.slicer_.reset();
  job.surface_ = this;
  job.revision_ = trianglesRevision_;
  job.extents_ = meshExtents_;
  job.work_ = ContourWork{};
  job.levelCount_ = 0;
  job.stalled_ = false;
  ContourWork& work = job.work_;
  work.Available = AvailableMemoryBytes();
  const double OffSet = job.offSet_;
  if (!UsableStep(std::fabs(OffSet)) || !(meshExtents_.Min.Z <= meshExtents_.Max.Z)) return;
  const double z0 = job.zStart_ == NoElevation ? meshExtents_.Min.Z : job.zStart_;
  const double zTop = meshExtents_.Max.Z;
  const std::span<const TriangleRecord> triangles = trianglesOf(triangleTable_);
  const double available = static_cast<double>(work.Available);

  // ---- From the relief over the interval, before anything is built ----
  // The levels that the series climbs (or descends) before it passes the top, and the
  // least that they hold once cut: each its entry, its place in the series and in the
  // index, and each crossing strictly inside a triangle its segment. A first level that
  // is not a number, or an OffSet far too small, is refused here at once.
  const double relief = OffSet > 0 ? zTop - z0 : z0 - zTop;
  if (!(relief < 0)) {
    const double levels = std::floor(relief / std::fabs(OffSet)) + 1;
    double crossings = 0;
    double least = levels * ContourLeastLevelBytes;
    // The crossings are counted where they could matter: not when every triangle
    // crossed at every level would fit.
    const double mostCrossings = levels * static_cast<double>(triangles.size());
    if (least <= available && least + mostCrossings * ContourLeastCrossingBytes > available) {
      crossings = leastCrossings(triangles, z0, zTop, OffSet);
      least += crossings * ContourLeastCrossingBytes;
    }
    if (!(least <= available)) {
      work = ContourWork{.Levels = std::isnan(levels) ? std::numeric_limits<double>::infinity() : levels,
                         .Crossings = crossings,
                         .Bytes = std::isnan(least) ? std::numeric_limits<double>::infinity() : least,
                         .Least = true,
                         .Available = work.Available};
      return;
    }
  }
  // A start beyond the top gives a count of 0 or below; one so far beyond it that the
  // count leaves 32 bits, 0.
  try {
    job.levelCount_ = RoundToInt32((zTop - z0) / OffSet);
  } catch (const AutomationError&) {
  }
  if (job.levelCount_ == 0) return;

  // ---- The series, and the triangles each level crosses ----
  const auto mostLevels = static_cast<std::int64_t>(available / ContourLevelBytes);
  contours::ContourLevelSeries series = contours::contourLevelSeries(z0, zTop, OffSet, mostLevels);
  if (series.TooLong) {
    work.Levels = static_cast<double>(mostLevels) + 1;
    work.Bytes = work.Levels * ContourLevelBytes;
    work.Least = true;
    return;
  }
  job.stalled_ = series.Stalled;
  const bool smoothed = job.resultFormat_ != CL_PLAIN;
  contours::ContourSlicer& slicer = job.slicer_.emplace(
      triangles, std::move(series.Elevations),
      smoothed ? std::function<double(const TriangleRecord&)>(longestSide) : nullptr);
  work.Levels = static_cast<double>(slicer.Levels().size());
  work.Crossings = static_cast<double>(slicer.Crossings());
  // Each level its entry; each crossing the most it can make: a line of its own, where
  // the triangles share no side; each triangle that spans a level, its place in the
  // index; the level that crosses the most, the tables that join its segments and make
  // its lines.
  work.Bytes = work.Levels * ContourLevelBytes + work.Crossings * ContourCrossingBytes +
               static_cast<double>(slicer.SpanningTriangles()) * ContourTriangleBytes +
               static_cast<double>(slicer.MostCrossingsInALevel()) * ContourJoiningBytes;
  if (smoothed) {
    const double span = MaxD(meshExtents_.Max.X - meshExtents_.Min.X, meshExtents_.Max.Y - meshExtents_.Min.Y);
    work.Bytes +=
        smoothedPoints(slicer.WeightedCrossings(), job.smooth_, span, work.Crossings) * ContourSmoothedPointBytes;
  }
  if (!work.Fits()) job.slicer_.reset();
}

bool TriangleMesh::countedAsItIs(const ContourJob& job) const {
  return job.surface_ == this && job.revision_ == trianglesRevision_ && job.extents_ == meshExtents_;
}

}  // namespace qorven
