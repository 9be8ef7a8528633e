// describe_surface SURFACE.dsp
// Loads a binary surface file with the library and prints what it holds: its name,
// points, triangles, extents, plan area and the volume above its lowest point.
#include <cstdio>
#include <iostream>
#include <string>

#include "surface/tin/triangle_mesh.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: describe_surface SURFACE.dsp\n";
    return 1;
  }
  qorven::TriangleMesh surface;
  if (!surface.LoadFromBinary(argv[1])) {
    std::cerr << "describe_surface: " << argv[1] << " is not a surface file that can be read\n";
    return 1;
  }
  double xmin = 0, ymin = 0, zmin = 0, xmax = 0, ymax = 0, zmax = 0;
  surface.GetExtents(xmin, ymin, zmin, xmax, ymax, zmax);
  double area = 0;
  double perimeter = 0;
  double volume = 0;  // above the lowest point
  for (std::int32_t t = 1; t <= surface.TriangleCount; ++t) surface.TriangleInfo(t, area, perimeter, volume, zmin);

  std::printf("Surface    %s\n", surface.Tag.ToText().c_str());
  std::printf("File       %s\n", argv[1]);
  std::printf("Points     %d\n", surface.PointCount);
  std::printf("Triangles  %d\n", surface.TriangleCount);
  std::printf("Extents    x %.3f .. %.3f   (%.1f m)\n", xmin, xmax, xmax - xmin);
  std::printf("           y %.3f .. %.3f   (%.1f m)\n", ymin, ymax, ymax - ymin);
  std::printf("           z %.3f .. %.3f   (%.1f m)\n", zmin, zmax, zmax - zmin);
  std::printf("Plan area  %.1f m2\n", area);
  std::printf("Volume     %.1f m3 above z %.3f\n", volume, zmin);
  return 0;
}
