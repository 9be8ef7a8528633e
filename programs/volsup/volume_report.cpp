/*
 * Builds the text of the volume reports and the difference files. A heading holds the version
 * line, the date and time, the surface figures and the column titles. Zone, level and total lines
 * follow it as cells. Report figures use the separator the report was made with, while counts and
 * difference lines use a fixed '.'. Every piece ends in "\r\n" except LevelLine, whose callers add
 * the line end themselves.
 */
#include "programs/volsup/volume_report.h"

#include <cmath>

#include "programs/volsup/report_cells.h"
#include "qorven_version.h"
#include "surface/support/number_text.h"

namespace qorven {

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr const char* kRule = "----------";

// Counts are formatted with '.' whatever the report's decimal separator is.
std::string count(std::int32_t value) { return NumberText(value, '.'); }

}  // namespace

std::string SurfaceName(const TriangleMesh& surface) {
  // A surface without a string Tag has the name "", which SurfaceNames leaves out.
  return surface.Tag.Type() == VarType::String ? surface.Tag.StringValue() : std::string();
}

std::string VolumeReport::fixed(double value, const char* pattern) const {
  return FormatNumber(value, pattern, decimal_);
}

// For example, version 2, minor 1 and patch 3 give "QORVEN 2.13".
std::string VolumeReport::versionLine() const {
  // The minor version and the revision follow the point without a separator.
  return "QORVEN " + std::to_string(QORVEN_VERSION_MAJOR) + "." + std::to_string(QORVEN_VERSION_MINOR) +
         std::to_string(QORVEN_VERSION_PATCH) + kLineEnd;
}

std::string VolumeReport::surfaceFigures(const TriangleMesh& surface, const std::string& countPrefix,
                                         bool noBlankAfterPoints) const {
  double xmin = 0, ymin = 0, zmin = 0, xmax = 0, ymax = 0, zmax = 0;
  surface.GetExtents(xmin, ymin, zmin, xmax, ymax, zmax);
  // countPrefix " " puts a blank before both counts, and noBlankAfterPoints drops the space
  // between the point count's ")" and text 35.
  return text(34) + " (" + countPrefix + count(surface.PointCount) + ")" + (noBlankAfterPoints ? "" : " ") +
         text(35) + " (" + countPrefix + count(surface.TriangleCount) + ") " + text(36) + " " +
         fixed(zmin, "0.000") + " " + text(37) + " " + fixed(zmax, "0.000") + kLineEnd;
}

std::string VolumeReport::SurfacesHeading(const TriangleMesh& surface1, const TriangleMesh& surface2) const {
  const std::string name1 = SurfaceName(surface1);
  const std::string name2 = SurfaceName(surface2);
  std::string heading = versionLine();
  heading += kLineEnd + text(39) + kLineEnd + kLineEnd;
  // The date and the time are joined by " -  ", with two spaces after the dash.
  heading += text(40) + " " + stamp_.date + " -  " + text(41) + " " + stamp_.time + kLineEnd + kLineEnd;
  heading += text(27) + " " + name1 + " - " + name2 + kLineEnd + kLineEnd;
  heading += text(29) + " " + name1 + ":" + kLineEnd + kLineEnd;
  heading += surfaceFigures(surface1, "", false) + kLineEnd;
  heading += text(29) + " " + name2 + ":" + kLineEnd + kLineEnd;
  // Only the second surface's figures are written without the blank after the point count.
  heading += surfaceFigures(surface2, "", true) + kLineEnd;
  heading += ReportCells(text(42), text(43) + "m3", text(44) + "m3") + kLineEnd;
  heading += ReportCells(kRule, kRule, kRule) + kLineEnd + kLineEnd;
  return heading;
}

std::string VolumeReport::ZoneLine(int zone, double cut, double fill) const {
  // Cut and fill are written unsigned, and the zone number takes three digits, so zone 7 becomes
  // "007".
  return ReportCells(fixed(zone, "000"), fixed(std::abs(cut), "0.00"), fixed(std::abs(fill), "0.00")) + kLineEnd;
}

std::string VolumeReport::Totals(double cut, double fill) const {
  // A rule over both volume columns, with a blank first cell, comes before the row headed by text
  // 50.
  return ReportCells(" ", kRule, kRule) + kLineEnd +
         ReportCells(text(50), fixed(std::abs(cut), "0.00"), fixed(std::abs(fill), "0.00")) + kLineEnd;
}

std::string VolumeReport::LevelsHeading(const TriangleMesh& surface1, bool blankBeforeCounts) const {
  std::string heading = versionLine();
  heading += kLineEnd + text(39) + " - " + text(13) + kLineEnd + kLineEnd;
  heading += text(40) + " " + stamp_.date + " -  " + text(41) + " " + stamp_.time + kLineEnd + kLineEnd;
  heading += text(29) + " " + SurfaceName(surface1) + kLineEnd + kLineEnd;
  heading += surfaceFigures(surface1, blankBeforeCounts ? " " : "", false) + kLineEnd;
  // The volume below the level, over the surface, and the surface's volume above it.
  heading += ReportCells(text(12), text(59) + " m3", text(60) + " m3") + kLineEnd;
  heading += ReportCells(kRule, kRule, kRule) + kLineEnd + kLineEnd;
  return heading;
}

std::string VolumeReport::LevelLine(double level, double below, double above) const {
  // No line end is added: levelSeriesVolumes appends "\r\n" after each line, and levelVolume's
  // single line ends the report without one.
  return ReportCells(fixed(level, "0.00"), fixed(std::abs(below), "0.00"), fixed(std::abs(above), "0.00"));
}

// Always uses '.' and commas, so the file does not depend on the user's locale. dz keeps its sign,
// and both parts are written unsigned; for example, x 1.5 becomes "1.500".
std::string DifferenceLine(double x, double y, double dz, double cutPart, double fillPart) {
  return FormatNumber(x, "0.000", '.') + "," + FormatNumber(y, "0.000", '.') + "," + FormatNumber(dz, "0.000", '.') +
         "," + FormatNumber(std::abs(cutPart), "0.000", '.') + "," + FormatNumber(std::abs(fillPart), "0.000", '.') +
         kLineEnd;
}

}  // namespace qorven
