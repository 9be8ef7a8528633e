#pragma once

#include <memory>
#include <string>

#include "surface/geometry/point_list.h"
#include "surface/tin/triangle_mesh.h"
#include "surface/triangulation/triangulator.h"

namespace qorven {

// The window whose progress bar and Status a rebuild uses (the operations window).
class RebuildWindow {
 public:
  virtual ~RebuildWindow() = default;
  // Gives the window a new Status, whose progress and Escape events it handles, and
  // makes it ActiveStatus().
  virtual void ListenToNewStatus() = 0;
  virtual void HideProgressBar() = 0;
  // Sets the bar's maximum and puts its value at 0.
  virtual void ResetProgressBar(int maximum) = 0;
};

// Rebuilds a surface from its surface point file: the points are thinned (points
// within 0.001 of an earlier one in X and in Y count once), triangulated without
// constraints (longest side 1000), and the result is written as the surface's
// triangle list text, every triangle clockwise. The surface's binary file is not
// touched. One triangulator serves every rebuild.
class SurfaceRebuild {
 public:
  explicit SurfaceRebuild(RebuildWindow& window) : window_(window) {}

  // Rebuilds folder/name.xyz into folder/name.tin. Without a point file, without
  // points, when the triangulation fails or gives no triangle, no ".tin" is
  // written. Raises the failures of reading the points and writing the file.
  void RebuildSurface(const std::string& folder, const std::string& name);

  // The result of the last triangulation; none when it failed.
  std::shared_ptr<TriangleMesh> RebuiltSurface;

 private:
  void TriangulatePoints(PointList& points);
  void WriteTinFile(const std::string& path);

  RebuildWindow& window_;
  Triangulator triangulator_;
};

}  // namespace qorven
