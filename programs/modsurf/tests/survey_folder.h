#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "surface/support/types.h"
#include "surface/tin/triangle_mesh.h"
#include "tests/support/temp_folder.h"

namespace qorven::testing_support {

// A surfaces folder holding the files of one survey, written the way the CAD host
// writes them.
class SurveyFolder : public TempFolder {
 public:
  // The grid of points x, y = 0..size with z = elevation(x, y), one "x y z" a line.
  void WriteGrid(const std::string& name, int size, const std::function<double(double, double)>& elevation) const {
    std::ostringstream text;
    for (int y = 0; y <= size; ++y) {
      for (int x = 0; x <= size; ++x) text << x << ' ' << y << ' ' << elevation(x, y) << "\r\n";
    }
    Write(name + ".xyz", text.str());
  }

  // A polyline block file: each polyline after its keyword line.
  void WriteBlocks(const std::string& file, const std::string& keyword,
                   const std::vector<std::vector<VertexRecord>>& polylines) const {
    std::ostringstream text;
    for (const auto& polyline : polylines) {
      text << keyword << "\r\n";
      for (const VertexRecord& v : polyline) text << v.X << ' ' << v.Y << ' ' << v.Z << "\r\n";
    }
    Write(file, text.str());
  }

  // The folder as the command line gives it, ending in its separator.
  std::string Field() const { return Path().string() + "/"; }
};

// The square (x0, y0)-(x1, y1) as a closed boundary polygon at elevation z.
inline std::vector<VertexRecord> Square(double x0, double y0, double x1, double y1, double z) {
  return {{x0, y0, z, 0}, {x1, y0, z, 0}, {x1, y1, z, 0}, {x0, y1, z, 0}, {x0, y0, z, 0}};
}

struct Triangle {
  VertexRecord V[3];
  double CentroidX() const { return (V[0].X + V[1].X + V[2].X) / 3; }
  double CentroidY() const { return (V[0].Y + V[1].Y + V[2].Y) / 3; }
};

inline std::vector<Triangle> TrianglesOf(const TriangleMesh& surface) {
  std::vector<Triangle> triangles;
  for (std::int32_t t = 1; t <= surface.TriangleCount; ++t) {
    Triangle triangle;
    surface.GetTriangle(t, triangle.V[0].X, triangle.V[0].Y, triangle.V[0].Z, triangle.V[1].X, triangle.V[1].Y,
                        triangle.V[1].Z, triangle.V[2].X, triangle.V[2].Y, triangle.V[2].Z);
    triangles.push_back(triangle);
  }
  return triangles;
}

inline std::vector<VertexRecord> PointsOf(const TriangleMesh& surface) {
  std::vector<VertexRecord> points;
  for (std::int32_t i = 1; i <= surface.PointCount; ++i) {
    VertexRecord p;
    surface.GetPoint(i, p.X, p.Y, p.Z, p.T);
    points.push_back(p);
  }
  return points;
}

inline bool InSquare(double x, double y, double x0, double y0, double x1, double y1) {
  return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

}  // namespace qorven::testing_support
