#include "programs/adminsup/surface_rebuild.h"

#include "programs/common/line_table.h"
#include "programs/common/surface_folder.h"
#include "programs/common/survey_files.h"
#include "programs/common/tin_text.h"
#include "surface/support/number_text.h"

namespace qorven {

namespace {

// The reading of a point file as the rebuild's window shows it: the reader's progress
// goes to the window's Status; it has no captions (the window's step names the reading).
class PointFileReading : public ReadingWindow {
 public:
  explicit PointFileReading(RebuildWindow& window) : window_(window) {}
  void ListenToNewStatus() override { window_.ListenToNewStatus(); }
  void SetCaption(const std::string& /*caption*/) override {}
  void Repaint() override {}

 private:
  RebuildWindow& window_;
};

}  // namespace

void SurfaceRebuild::RebuildSurface(const std::string& folder, const std::string& name) {
  window_.ListenToNewStatus();
  const std::string base = WithTrailingSeparator(folder) + name;
  if (!FileExists(base + ".xyz")) return;
  window_.Steps().Begin(state_.Text(kReadingPointsText));
  // The surface manager reads its own point files: CR LF lines, a short line taking the
  // missing coordinates from the point before it.
  PointFileReading reading(window_);
  SurveyFiles files({LineEnds::CrLfPairs, false, BadPointLine::TakesPreviousValue, &reading, nullptr});
  files.ReadXYZ(base + ".xyz");
  if (!files.SurfacePoints || files.SurfacePoints->count == 0) return;
  TriangulatePoints(*files.SurfacePoints);
  if (RebuiltSurface) WriteTinFile(base + ".tin");
}

std::string SurfaceRebuild::PhaseName(const std::string& code) const {
  return code == "SAVING_TRIANGLES" ? state_.Text(kMakingTrianglesText) : "";
}

void SurfaceRebuild::TriangulatePoints(PointList& points) {
  RebuiltSurface.reset();
  // The triangulation's step includes the thinning and the intake of the points, which
  // report nothing of their own.
  window_.Steps().Begin(state_.Text(kTriangulatingPointsText));
  points.Decimate(0.001, false, false);
  triangulator_.Initialise(points, std::make_shared<Collection<PointList>>());
  RebuiltSurface = triangulator_.GetTriangleMesh(1000);
}

void SurfaceRebuild::WriteTinFile(const std::string& path) {
  const std::int32_t count = RebuiltSurface->TriangleCount;
  if (count == 0) return;
  StepProgress& steps = window_.Steps();
  steps.Begin(state_.Text(kWritingTrianglesText));
  std::int32_t written = 0;
  WriteTriangleListFile(path, *RebuiltSurface, true, LocaleDecimalSeparator(), [&] { steps.Count(++written, count); });
}

}  // namespace qorven
