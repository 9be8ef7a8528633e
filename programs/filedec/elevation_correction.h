#pragma once

#include <memory>

#include "surface/geometry/point_list.h"

namespace qorven {

// A copy of points, in order and with the same x and y, whose elevations are
// factor + z (add) or factor × z; or nothing, when some elevation would leave the
// range of a 64-bit float.
std::shared_ptr<PointList> CorrectedElevations(const PointList& points, double factor, bool add);

}  // namespace qorven
