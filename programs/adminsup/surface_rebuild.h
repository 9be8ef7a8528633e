#pragma once

#include <memory>
#include <string>

#include "programs/adminsup/admin_state.h"
#include "programs/common/step_progress.h"
#include "surface/geometry/point_list.h"
#include "surface/tin/triangle_mesh.h"
#include "surface/triangulation/triangulator.h"

namespace qorven {

// Texts of the message list that name the steps of a rebuild.
enum RebuildStepText : int {
  kReadingPointsText = 88,        // the surface point file read
  kTriangulatingPointsText = 89,  // its points triangulated
  kMakingTrianglesText = 102,     // the triangulation's result made
  kWritingTrianglesText = 103,    // the triangle list text written
};

// The window whose steps and Status a rebuild uses (the operations window).
class RebuildWindow {
 public:
  virtual ~RebuildWindow() = default;
  // Gives the window a new Status, whose progress and Escape events it handles, and
  // makes it ActiveStatus(); the window's steps follow it.
  virtual void ListenToNewStatus() = 0;
  // The steps of the window's work, which the operations and the rebuild begin and
  // count.
  virtual StepProgress& Steps() = 0;
};

// Rebuilds a surface from its surface point file: the points are thinned (points
// within 0.001 of an earlier one in X and in Y count once), triangulated without
// constraints (longest side 1000), and the result is written as the surface's
// triangle list text, every triangle clockwise. The surface's binary file is not
// touched. One triangulator serves every rebuild. Its steps show on the window: the
// reading of the points and the writing of the triangles count their lines, the
// triangulation reports through the window's Status (PhaseName names the phase that
// begins a step of its own).
class SurfaceRebuild {
 public:
  // state: the program's, whose message list names the steps; not owned.
  SurfaceRebuild(RebuildWindow& window, const AdminState& state) : window_(window), state_(state) {}

  // Rebuilds folder/name.xyz into folder/name.tin. Without a point file, without
  // points, when the triangulation fails or gives no triangle, no ".tin" is
  // written. Raises the failures of reading the points and writing the file.
  void RebuildSurface(const std::string& folder, const std::string& name);

  // The name of the step that a phase of the triangulation begins; "" for the phases
  // that go on with the step before them.
  std::string PhaseName(const std::string& code) const;

  // The result of the last triangulation; none when it failed.
  std::shared_ptr<TriangleMesh> RebuiltSurface;

 private:
  void TriangulatePoints(PointList& points);
  void WriteTinFile(const std::string& path);

  RebuildWindow& window_;
  const AdminState& state_;
  Triangulator triangulator_;
};

}  // namespace qorven
