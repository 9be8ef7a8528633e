#pragma once

#include <string>

#include "programs/common/message_list.h"
#include "surface/tin/triangle_mesh.h"

namespace qorven {

// The date and time a report is stamped with, in the user's default text forms.
struct ReportStamp {
  std::string date;
  std::string time;
};

// The volume report's texts. Lines end in CR LF; numbers written with a pattern use
// the decimal separator given; counts are plain digits.
class VolumeReport {
 public:
  VolumeReport(const MessageList& texts, ReportStamp stamp, char decimalSeparator)
      : texts_(texts), stamp_(std::move(stamp)), decimal_(decimalSeparator) {}

  // The heading of the two-surface report, down to the empty line before the zone
  // lines.
  std::string SurfacesHeading(const TriangleMesh& surface1, const TriangleMesh& surface2) const;
  // "001", cut and fill as absolute values "0.00".
  std::string ZoneLine(int zone, double cut, double fill) const;
  // The closing rule and the totals line.
  std::string Totals(double cut, double fill) const;

  // The heading of the level report, down to the empty line before the level lines.
  // The single level writes each count with a blank before it ("( 12)").
  std::string LevelsHeading(const TriangleMesh& surface1, bool blankBeforeCounts) const;
  // The level, the below and the above sums as absolute values, all "0.00"; no
  // line end.
  std::string LevelLine(double level, double below, double above) const;

 private:
  std::string text(int n) const { return texts_.Text(n); }
  std::string fixed(double value, const char* pattern) const;
  std::string versionLine() const;
  // Points, triangles and elevation range of a surface; noBlankAfterPoints for the
  // second surface of the two-surface heading.
  std::string surfaceFigures(const TriangleMesh& surface, const std::string& countPrefix,
                             bool noBlankAfterPoints) const;

  const MessageList& texts_;
  ReportStamp stamp_;
  char decimal_;
};

// The surface's name as the report and the combos show it.
std::string SurfaceName(const TriangleMesh& surface);

// One line of an elevation difference file: centroid x and y, dz, the absolute cut
// part and fill part, each "0.000" with "." whatever the locale, separated by
// commas, ending in CR LF.
std::string DifferenceLine(double x, double y, double dz, double cutPart, double fillPart);

}  // namespace qorven
