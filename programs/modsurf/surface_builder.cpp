/*
 * Runs one build from its command line. Main parses the line into Request, refuses a name that is
 * not plain, and reads the wanted survey files into Files; it then refuses a bad point, builds, or
 * notes that there is nothing to build. TriangulatePoints picks one of three routes by the number
 * of boundary polygons, and each route ends in triangulate and then save. Only save sets saved_,
 * which gives the exit status. Nearly every step runs under SkipFailure, so a step that throws is
 * passed over and the next one runs.
 */
#include "programs/modsurf/surface_builder.h"

#include <iostream>

#include "platform/registry/printable_text.h"
#include "platform/ui/desktop.h"
#include "programs/common/line_table.h"
#include "programs/common/skip_failure.h"
#include "programs/modsurf/centroid_clipping.h"
#include "programs/modsurf/constraint_cleanup.h"
#include "surface/support/number_text.h"
#include "surface/support/status.h"
#include "surface/support/surface_name.h"

namespace qorven {

namespace {

constexpr int kMessageCount = 50;
constexpr int kBuilt = 0;
constexpr int kNotBuilt = 1;

// A line on standard error; the names it carries cannot steer the terminal.
void note(const std::string& line) { std::cerr << "qvn_modsurf: " << PrintableText(line) << '\n'; }

}  // namespace

SurfaceBuilder::SurfaceBuilder(BuildProgressView& view)
    : Files({LineEnds::Any, true, BadPointLine::EndsReading, &window_, &Messages}), window_(view, Messages) {}

std::string SurfaceBuilder::text(int n) const { return Messages.Text(n); }

// With fewer than n texts loaded, for example 20 texts and n = 23, the message box still opens,
// with the name alone after an empty text.
std::string SurfaceBuilder::shownText(int n) const { return Messages.Count() >= n ? text(n) : std::string(); }

void SurfaceBuilder::LoadLanguage() { Messages = LoadMessageList("qvn_modsurf", 3, kMessageCount); }

int SurfaceBuilder::Main(const std::string& commandLine) {
  SetProgressRunsMessageLoop(true);
  LoadLanguage();
  const std::optional<BuildRequest> request = BuildRequest::FromCommandLine(commandLine);
  if (!request) {
    note("nothing to build: the command line has fewer than two \"^\"-separated fields");
    return kNotBuilt;
  }
  Request = *request;
  // Checked before any file is read, so a name such as sub/t reads and writes nothing.
  if (!IsPlainName(Request.SurfaceName)) {
    CurrentDesktop().MessageBox(shownText(23) + " \"" + PrintableText(Request.SurfaceName) + "\"", vbOKOnly + vbCritical, "");
    return kNotBuilt;
  }

  const std::string base = Request.FileBase();
  // A file is read only when its flag is set and it exists; a reader that throws is skipped and
  // the next file is still read.
  const auto readIf = [&](bool wanted, const std::string& extension, void (SurveyFiles::*reader)(const std::string&)) {
    if (wanted && FileExists(base + extension)) (void)SkipFailure([&] { (Files.*reader)(base + extension); });
  };
  readIf(true, ".xyz", &SurveyFiles::ReadXYZ);
  readIf(Request.ReadBoundaries, ".bnd", &SurveyFiles::ReadBoundaries);
  readIf(Request.ReadBreaklines, ".brk", &SurveyFiles::ReadBreaklines);
  readIf(Request.ReadExclusions, ".exc", &SurveyFiles::ReadExclusions);

  // Checked once all files are read, so a refused point in any of them stops the build with
  // nothing written.
  if (const std::optional<std::string> refusal = Files.RefusedPoint(Request.SurfaceName, LocaleDecimalSeparator())) {
    CurrentDesktop().MessageBox(shownText(24) + " " + *refusal, vbOKOnly + vbCritical, "");
  } else if (Files.SurfacePoints && Files.SurfacePoints->count >= 1) {
    TriangulatePoints();
  } else {
    note("nothing to build: no point was read from " + base + ".xyz");
  }
  // Released before the return so the window hears no more status events and is unloaded.
  window_.Release();
  if (!saved_) note("no surface file was written");
  return saved_ ? kBuilt : kNotBuilt;
}

void SurfaceBuilder::TriangulatePoints() {
  (void)SkipFailure([&] { window_.ListenToNewStatus(); });
  (void)SkipFailure([&] { Files.SurfacePoints->Decimate(PointTolerance, false, false); });
  (void)SkipFailure([&] { window_.SetCaption(text(10)); });
  // For example, 2 boundaries clip by centroids, 1 constrains by the hull, and 0 builds on the
  // points and constraints alone.
  const std::int32_t boundaries = Files.BoundaryPolygons->Count();
  if (boundaries >= 2) {
    clipByCentroids();
  } else if (boundaries == 1) {
    constrainByHull();
  } else {
    buildWithoutBoundary();
  }
}

void SurfaceBuilder::showCaption(const std::string& caption) {
  window_.SetCaption(caption);
  window_.Repaint();
}

// Break lines go first, then exclusion zones; since each vertex looks at the point list as it
// stands, the order can change which point is removed.
void SurfaceBuilder::cleanUpConstraints() {
  PointList& points = *Files.SurfacePoints;
  (void)SkipFailure([&] { RemovePointsWithoutElevation(points, *Files.ConstraintPolylines, cspath); });
  (void)SkipFailure([&] { RemovePointsWithoutElevation(points, *Files.ConstraintPolylines, csHole); });
}

void SurfaceBuilder::clipByCentroids() {
  for (const auto& boundary : *Files.BoundaryPolygons) {
    (void)SkipFailure([&] { RemovePointsOnBoundary(*Files.SurfacePoints, *boundary); });
  }
  cleanUpConstraints();
  // The boundaries' sides go in as break lines too, so that the clipping by centroids
  // follows them instead of cutting across triangles.
  firstBoundaryCopy_ = Files.ConstraintPolylines->Count() + 1;
  for (const auto& boundary : *Files.BoundaryPolygons) Files.ConstraintPolylines->Add(ClosedBreakLine(*boundary));
  triangulate(true);
  // triangulate leaves BuiltSurface empty when it fails; there is then nothing to mark, clip or
  // save.
  if (!BuiltSurface) return;

  // If the marking throws, the removal and the caption use outside as it was constructed.
  OutsideTriangles outside;
  (void)SkipFailure([&] { outside = MarkOutsideTriangles(*BuiltSurface, *Files.BoundaryPolygons); });
  (void)SkipFailure([&] { showCaption(text(11)); });
  (void)SkipFailure([&] { RemoveTrianglesAt(*BuiltSurface, outside.Centroids); });
  (void)SkipFailure([&] { showCaption(text(12) + " " + std::to_string(outside.FailedTests) + " " + text(13)); });
  save();
}

void SurfaceBuilder::constrainByHull() {
  (void)SkipFailure([&] { showCaption(text(12) + " 1 " + text(13)); });
  // The one boundary goes in whole as a constraint with its own model, which noteRefused reads to
  // name it; firstBoundaryCopy_ stays 0 on this route.
  const std::shared_ptr<PointList> boundary = Files.BoundaryPolygons->Item(1);
  Files.ConstraintPolylines->Add(boundary);
  (void)SkipFailure([&] { RemovePointsOnBoundary(*Files.SurfacePoints, *boundary); });
  cleanUpConstraints();
  triangulate(true);
  save();
}

void SurfaceBuilder::buildWithoutBoundary() {
  (void)SkipFailure([&] { showCaption(text(14)); });
  triangulate(false);
  save();
}

void SurfaceBuilder::triangulate(bool reindex) {
  // Cleared first so that a failed triangulation cannot leave an earlier surface to be saved.
  BuiltSurface.reset();
  {
    // The triangulator's tables and the points it has copied go before the surface
    // is worked on: only one copy of the points is held at a time.
    Triangulator triangulator;
    (void)SkipFailure([&] {
      triangulator.Initialise(*Files.SurfacePoints, Files.ConstraintPolylines);
      Files.SurfacePoints.reset();
      BuiltSurface = triangulator.TakeTriangleMesh(Request.MaximumSide);
    });
    // Refused segments are noted even when the surface is built; they do not change the exit
    // status.
    for (const RefusedSegment& refused : triangulator.RefusedSegments) noteRefused(refused);
    if (!BuiltSurface) {
      if (triangulator.LastErrorCode != ecNoErrors) {
        note("no surface built: the triangulation ended with error code " +
             std::to_string(triangulator.LastErrorCode));
      }
      return;
    }
  }
  // Only the boundary routes re-index; a re-index that throws still leaves the surface named and
  // saved.
  if (reindex) (void)SkipFailure([&] { BuiltSurface->Reindex(); });
  BuiltSurface->Tag = Request.SurfaceName;
}

void SurfaceBuilder::noteRefused(const RefusedSegment& refused) const {
  const PointList& list = *Files.ConstraintPolylines->Item(refused.Item);
  // The guard is needed on the hull and no-boundary routes: there firstBoundaryCopy_ is 0, and
  // without it every item would count as a copy.
  const bool boundaryCopy = firstBoundaryCopy_ > 0 && refused.Item >= firstBoundaryCopy_;
  const char* kind = list.Model == csHull || boundaryCopy ? "boundary"
                     : list.Model == csHole              ? "exclusion zone"
                                                         : "break line";
  std::string where;
  // The refused segment runs from vertex Vertex to the next one, so both of its ends are named.
  for (const std::int32_t v : {refused.Vertex, refused.Vertex + 1}) {
    double x = 0, y = 0, z = 0;
    list.GetPoint(v, x, y, z);
    where += " vertex " + std::to_string(v) + " (" + FormatNumber(x, "0.000", '.') + ", " +
             FormatNumber(y, "0.000", '.') + ")";
  }
  const std::string which = boundaryCopy ? std::to_string(refused.Item - firstBoundaryCopy_ + 1) + " of the boundaries"
                                         : std::to_string(refused.Item) + " of the constraints";
  note(std::string("constraint segment not inserted: ") + kind + " " + which + ", from" + where + ": " +
       refused.Reason);
}

void SurfaceBuilder::save() {
  if (!BuiltSurface) return;
  // SaveToBinary tells a surface it refuses to write only through LastErrorCode.
  BuiltSurface->LastErrorCode = ecNoErrors;
  // A throw or ecMissingData leaves saved_ false, and Main then returns 1.
  saved_ = SkipFailure([&] { BuiltSurface->SaveToBinary(Request.FileBase() + ".dsp"); }) &&
           BuiltSurface->LastErrorCode != ecMissingData;
}

}  // namespace qorven
