#include "programs/adminsup/surface_rebuild.h"

#include "programs/common/line_table.h"
#include "programs/common/surface_folder.h"
#include "programs/common/survey_files.h"
#include "programs/common/tin_text.h"
#include "surface/support/number_text.h"

namespace qorven {

void SurfaceRebuild::RebuildSurface(const std::string& folder, const std::string& name) {
  window_.ListenToNewStatus();
  const std::string base = WithTrailingSeparator(folder) + name;
  if (!FileExists(base + ".xyz")) return;
  window_.HideProgressBar();
  // The surface manager reads its own point files: CR LF lines, no progress, a short
  // line taking the missing coordinates from the point before it.
  SurveyFiles files({LineEnds::CrLfPairs, false, BadPointLine::TakesPreviousValue, nullptr, nullptr});
  files.ReadXYZ(base + ".xyz");
  if (!files.SurfacePoints || files.SurfacePoints->count == 0) return;
  TriangulatePoints(*files.SurfacePoints);
  if (RebuiltSurface) WriteTinFile(base + ".tin");
}

void SurfaceRebuild::TriangulatePoints(PointList& points) {
  RebuiltSurface.reset();
  points.Decimate(0.001, false, false);
  triangulator_.Initialise(points, std::make_shared<Collection<PointList>>());
  RebuiltSurface = triangulator_.GetTriangleMesh(1000);
}

void SurfaceRebuild::WriteTinFile(const std::string& path) {
  if (RebuiltSurface->TriangleCount == 0) return;
  window_.ResetProgressBar(RebuiltSurface->TriangleCount);
  WriteTriangleListFile(path, *RebuiltSurface, true, LocaleDecimalSeparator());
}

}  // namespace qorven
