#pragma once

#include <memory>
#include <string>

#include "surface/geometry/point_list.h"
#include "surface/support/collection.h"

namespace qorven {

// The volume zones of the zone file ("zonasvol.txt" in the program folder), in file
// order, each a polygon of kind csHull as read: not closed, orientation and z
// unchecked. A line whose first field is exactly "ZONA_VOL" starts the next zone
// (two in a row make no empty zone between them); every other line is a vertex
// "x y z" read by the leading-number rule; the zone open at the end of the file is
// added even without vertices. A file that holds no line gives no zone.
std::shared_ptr<Collection<PointList>> ReadVolumeZones(const std::string& path);

}  // namespace qorven
