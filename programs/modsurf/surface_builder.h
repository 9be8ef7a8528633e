#pragma once

#include <memory>
#include <optional>
#include <string>

#include "programs/common/message_list.h"
#include "programs/common/survey_files.h"
#include "programs/modsurf/build_progress.h"
#include "programs/modsurf/build_request.h"
#include "surface/tin/triangle_mesh.h"
#include "surface/triangulation/triangulator.h"

namespace qorven {

// The surface builder: reads one surface's point file and, as the command line
// asks, its boundary, break-line and exclusion files from the surfaces folder,
// triangulates the points with the constraints, keeps the surface inside its
// boundaries and saves it as the surface's binary surface file ("<name>.dsp"), the
// one file it writes, last and whole. A step that fails is skipped and the build
// goes on; the only sign of success is the surface file.
class SurfaceBuilder {
 public:
  // The progress window shows the reading and the build; the builder owns its logic.
  explicit SurfaceBuilder(BuildProgressView& view);

  // Runs the whole program on its command line (see BuildRequest) and returns the
  // exit status: 0 when the surface file was written, 1 when it was not (fewer than
  // two fields, a surface name that cannot be a file name, a point of the files read
  // that is not a survey point, no point read, no surface built). A name that is not
  // plain is refused with a message box; no file is read or written then. So is a
  // point that is not a survey point (survey_point.h), a number beyond the range of
  // a 64-bit float among them, and a point line short of a field, named by its file,
  // polyline and place, once the files are read (SurveyFiles::RefusedPoint): nothing
  // is built or written then. Turns on
  // the message loop in library progress.
  int Main(const std::string& commandLine);

  // Loads texts 1..50 of the section "Language\\qvn_modsurf" into Messages.
  void LoadLanguage();

  // Builds and saves the surface from at least one point read: thins the points
  // (0.001), then with two or more boundary polygons clips the triangulation by the
  // triangles' centroids, with one uses it as the hull constraint, with none
  // triangulates the points and constraints as they are. SurfacePoints is released
  // once the triangulation has taken the points in.
  void TriangulatePoints();

  // The logic of the progress window, to which the widget hands its events.
  BuildProgress& ProgressWindow() { return window_; }

  MessageList Messages;
  BuildRequest Request;
  SurveyFiles Files;  // SurfacePoints, BoundaryPolygons, ConstraintPolylines
  std::shared_ptr<TriangleMesh> BuiltSurface;

 private:
  void clipByCentroids();
  void constrainByHull();
  void buildWithoutBoundary();
  void cleanUpConstraints();
  // Triangulates SurfacePoints with ConstraintPolylines into BuiltSurface, then
  // re-indexes it when asked and names it.
  void triangulate(bool reindex);
  // One line on the standard error for a constraint segment the triangulation
  // refused: the polyline, the segment's vertices and why.
  void noteRefused(const RefusedSegment& refused) const;
  void save();
  // Sets the caption and repaints the window.
  void showCaption(const std::string& caption);
  std::string text(int n) const;
  // Text n, or the empty text when the list holds fewer texts.
  std::string shownText(int n) const;

  BuildProgress window_;
  // With two or more boundaries, the position in ConstraintPolylines of the first of
  // their copies as break lines; 0 without.
  std::int32_t firstBoundaryCopy_ = 0;
  bool saved_ = false;
};

}  // namespace qorven
