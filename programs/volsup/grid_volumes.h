#pragma once

#include <cstdint>
#include <functional>
#include <ostream>

#include "programs/volsup/elevation_difference.h"
#include "programs/volsup/prism_volume.h"
#include "programs/volsup/zone_grid.h"

namespace qorven {

// Cut and fill over the kept triangles of a zone grid, in order: each triangle's prism
// of the difference taken at its corners (CutFillSums::AddPrism), split where it is
// zero. When a corner's difference is unknown (rounding puts it just off a surface's
// edge), all three corners take the difference on the planes under the triangle's
// centroid; a triangle whose centroid a surface does not hold adds nothing. With
// `differences`, each triangle that adds writes its line (centroid, the difference
// there, the cut and fill parts). afterTriangle(i, count) runs after the i-th triangle
// of count (from 1), whatever it added.
CutFillSums GridVolumes(const ZoneGrid& grid, const ElevationDifference& difference, std::ostream* differences,
                        const std::function<void(std::int32_t i, std::int32_t count)>& afterTriangle);

}  // namespace qorven
