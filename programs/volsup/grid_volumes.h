#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "programs/volsup/elevation_difference.h"
#include "programs/volsup/prism_volume.h"
#include "programs/volsup/zone_grid.h"

namespace qorven {

// What runs after the i-th point of count (from 1) of the grid's triangulation.
using AfterPoint = std::function<void(std::int32_t i, std::int32_t count)>;

// The difference at each point of the grid's triangulation, by point index (At;
// index 0 is unused).
std::vector<double> PointDifferences(const ZoneGrid& grid, const ElevationDifference& difference,
                                     const AfterPoint& afterPoint);
// The surface's elevation at each point of the grid's triangulation, by point index
// (InterpolateZ, kNoElevation off the surface; index 0 is unused).
std::vector<double> PointElevations(const ZoneGrid& grid, const TriangleMesh& surface, const AfterPoint& afterPoint);

// Cut and fill over the kept triangles of a zone grid, in order: each triangle's prism
// of the difference taken at its corners (CutFillSums::AddPrism), split where it is
// zero. atPoint holds the difference at the grid's points (PointDifferences). When a
// corner's difference is unknown (rounding puts it just off a surface's edge), all
// three corners take it on the planes under the triangle's centroid; a triangle whose
// centroid a surface does not hold adds nothing. With `differences`, each triangle that
// adds writes its line (centroid, the difference there, the cut and fill parts).
// afterTriangle(i, count) runs after the i-th triangle of count (from 1), whatever it
// added.
CutFillSums GridVolumes(const ZoneGrid& grid, const std::vector<double>& atPoint,
                        const ElevationDifference& difference, std::ostream* differences,
                        const std::function<void(std::int32_t i, std::int32_t count)>& afterTriangle);

}  // namespace qorven
