/*
 * Reads the zone file's polylines, each begun by a "ZONA_VOL" line, into a new collection of
 * csHull polygons.
 */
#include "programs/volsup/volume_zones.h"

#include "programs/common/survey_files.h"

namespace qorven {

std::shared_ptr<Collection<PointList>> ReadVolumeZones(const std::string& path) {
  auto zones = std::make_shared<Collection<PointList>>();
  // Any line ends are accepted, and the message loop does not run during the read.
  SurveyFiles reader(SurveyReading{.lineEnds = LineEnds::Any, .runMessageLoop = false});
  reader.ReadPolylines(path, "ZONA_VOL", csHull, *zones);
  return zones;
}

}  // namespace qorven
