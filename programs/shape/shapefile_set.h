#pragma once

#include <string>

#include "programs/shape/outline_text.h"

namespace qorven {

// The projection text of every export: the ESRI well-known text of the Costa Rica
// CRTM05 Transverse Mercator projection on the CR-SIRGAS datum.
extern const char* const kProjectionText;

// Writes the shapefile set of base (a path without extension): base.shp and
// base.shx (one polygon, the outline's ring, outer rings clockwise and holes
// counter-clockwise as the format wants them), base.dbf (six fields: Layer,
// PaperSpace (logical), SubClasses, LineType, EntityHand and Text, strings of
// 254; one record with the layer, the sub-classes and the entity handle, in
// Windows-1252) and base.prj (the projection text and CR LF). Each file is read
// back. Returns true; false when a file could not be written or read back, and
// then none of the four files is left.
bool WriteShapefileSet(const std::string& base, const Outline& outline);

}  // namespace qorven
