/*
 * Derives the statistics shown in the properties window, formatted with the caller's decimal
 * separator: counts, elevation range, volume above zero and plan area.
 */
#include "programs/volsup/surface_properties.h"

#include "programs/volsup/volume_report.h"
#include "surface/support/number_text.h"

namespace qorven {

double SurfaceArea(const TriangleMesh& mesh) {
  double area = 0;
  // Triangles are numbered from 1 through TriangleCount, so with none the loop is skipped.
  for (std::int32_t i = 1; i <= mesh.TriangleCount; ++i) {
    double surface = 0, perimeter = 0, volume = 0;
    // Only the first output, the triangle's area, is summed; the perimeter and volume it also
    // fills are not used.
    mesh.TriangleInfo(i, surface, perimeter, volume, 0);
    area += surface;
  }
  return area;
}

std::array<std::string, 7> SurfaceProperties(const TriangleMesh& mesh, char decimalSeparator) {
  double xmin = 0, ymin = 0, zmin = 0, xmax = 0, ymax = 0, zmax = 0;
  mesh.GetExtents(xmin, ymin, zmin, xmax, ymax, zmax);
  return {SurfaceName(mesh),
          NumberText(mesh.PointCount, decimalSeparator),
          NumberText(mesh.TriangleCount, decimalSeparator),
          FormatNumber(zmin, "0.000", decimalSeparator),
          FormatNumber(zmax, "0.000", decimalSeparator),
          FormatNumber(mesh.Volume(0), "0.000", decimalSeparator),
          FormatNumber(SurfaceArea(mesh), "0.00", decimalSeparator)};
}

}  // namespace qorven
