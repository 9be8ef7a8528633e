#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "surface/geometry/point_list.h"
#include "surface/support/collection.h"
#include "surface/tin/contour_slicing.h"
#include "surface/tin/triangle_mesh.h"

namespace qorven {

// What contouring a surface takes, counted before any level is cut.
struct ContourWork {
  // The levels of the series, and the pairs of a level and a triangle whose elevations
  // span it.
  double Levels = 0;
  double Crossings = 0;
  // The most that the contouring holds at its peak (ContourLevelBytes and the rest,
  // work_budget.h).
  double Bytes = 0;
  // Counted from the relief over the interval alone, before anything was built, for
  // work refused on that count: Levels is then the relief over the interval, rounded
  // down, plus one (infinite where that is beyond the doubles), and Crossings and Bytes
  // the least that so many levels cross and take (ContourLeastLevelBytes and
  // ContourLeastCrossingBytes).
  bool Least = false;
  // The memory the process could still take when counted (AvailableMemoryBytes).
  std::uint64_t Available = 0;

  bool Fits() const { return Bytes <= static_cast<double>(Available); }
};

// A contour operation counted before it runs: the arguments of
// TriangleMesh::InterpolateCurveLevel, what they take on the surface as it was counted,
// and the level series and index of the triangles that the count built, which the
// operation then cuts from.
class ContourJob {
 public:
  const ContourWork& Work() const { return work_; }

 private:
  friend class TriangleMesh;
  friend ContourJob CountContours(const TriangleMesh& mesh, double OffSet, double zStart, std::int32_t Smooth,
                                  clCurveMode ResultFormat);

  ContourJob(double OffSet, double zStart, std::int32_t Smooth, clCurveMode ResultFormat)
      : offSet_(OffSet), zStart_(zStart), smooth_(Smooth), resultFormat_(ResultFormat) {}

  double offSet_;
  double zStart_;
  std::int32_t smooth_;
  clCurveMode resultFormat_;

  // The surface counted, and what the count read of it: the revision of its triangles
  // and its extents. None before a count, and after the operation has cut the levels.
  const TriangleMesh* surface_ = nullptr;
  std::uint64_t revision_ = 0;
  ExtentsRecord extents_;

  ContourWork work_;
  // The level count that scales the progress: (highest Z - first level) / OffSet,
  // rounded half to even; 0 when it is 0 or beyond 32 bits.
  std::int32_t levelCount_ = 0;
  // OffSet is too small to move the last level on: the series stops there.
  bool stalled_ = false;
  // Over the series, when there is one to cut and it fits.
  std::optional<contours::ContourSlicer> slicer_;
};

// Counts TriangleMesh::InterpolateCurveLevel(OffSet, zStart, Smooth, ResultFormat) on
// the surface as it is now, as that operation counts it before it cuts anything: the
// levels from the relief over the interval, refused at once when they could not fit
// whatever they cross; then the series and the triangles each level crosses, and what
// the segments and the lines they make hold at the peak. A surface without points, a
// series it does not cut (the rounded level count is 0) and an OffSet that is 0, not
// a number or infinite take none. Memory that runs out while counting leaves the count
// to the operation.
ContourJob CountContours(const TriangleMesh& mesh, double OffSet, double zStart, std::int32_t Smooth = 2,
                         clCurveMode ResultFormat = CL_PLAIN);

// TriangleMesh::InterpolateCurveLevel with the job's arguments, which cuts the levels
// that CountContours indexed, refuses what it refused, and counts again only when the
// surface's triangles or extents changed since (a waiting call may change them): the
// job then holds the new count. A job is cut once; run again, it is counted again.
std::shared_ptr<Collection<PointList>> InterpolateCurveLevel(TriangleMesh& mesh, ContourJob& job);

}  // namespace qorven
