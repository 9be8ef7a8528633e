#pragma once

#include <cstdint>
#include <optional>

#include "surface/tin/contour_slicing.h"
#include "surface/tin/triangle_mesh.h"

namespace qorven {

// What contouring a surface takes, counted before any level is cut.
struct ContourWork {
  // False when the series holds more levels than the memory available could: Levels is
  // then the most it could hold, and nothing else is counted.
  bool Counted = true;
  std::int64_t Levels = 0;
  // The pairs of a level and a triangle whose elevations span it.
  std::int64_t Crossings = 0;
  // What the contouring holds at its peak, about: ContourLevelBytes for each level and
  // ContourCrossingBytes for each crossing.
  double Bytes = 0;
  // The memory the process could still take when counted (AvailableMemoryBytes).
  std::uint64_t Available = 0;

  bool Fits() const { return Counted && Bytes <= static_cast<double>(Available); }
};

// The work TriangleMesh::InterpolateCurveLevel(OffSet, zStart) would take on the surface
// as it is now, counted as that operation counts it before it cuts anything; it refuses
// work that does not fit. A surface without points, or a series it does not cut (the
// rounded level count is 0), takes none. OffSet must be a UsableStep.
ContourWork ContourWorkOf(const TriangleMesh& mesh, double OffSet, double zStart);

namespace contours {

// The levels a contour operation cuts and what cutting them takes.
struct ContourPlan {
  ContourWork Work;
  // The level count that scales the progress: (highest Z - first level) / OffSet,
  // rounded half to even; 0 when it is 0 or beyond 32 bits.
  std::int32_t LevelCount = 0;
  ContourLevelSeries Series;
  // Over the series, which it then holds, when there is one to cut and it was counted.
  std::optional<ContourSlicer> Slicer;
};

}  // namespace contours
}  // namespace qorven
