/*
 * Runs the LandXML export from the surface explorer. It checks the current surface, asks for a
 * target path, and reads the surface's break-line and boundary files. It then writes the document
 * atomically, turning document phases into status texts and progress-bar steps. A failure at any
 * stage shows a message and ends the export.
 */
#include "programs/adminsup/landxml_export.h"

#include "platform/ui/desktop.h"
#include "programs/adminsup/landxml_document.h"
#include "programs/adminsup/surface_file_sets.h"
#include "programs/common/line_table.h"
#include "programs/common/survey_files.h"
#include "surface/support/automation_error.h"
#include "surface/support/file_access.h"
#include "surface/support/number_text.h"
#include "surface/support/surface_name.h"

namespace qorven {
namespace {

constexpr int kNothingToExportText = 94;

// Copies a 1-based collection into a vector of shared pointers, the form LandXmlSource holds.
std::vector<std::shared_ptr<PointList>> ListOf(const Collection<PointList>& polylines) {
  std::vector<std::shared_ptr<PointList>> list;
  for (std::int32_t i = 1; i <= polylines.Count(); ++i) list.push_back(polylines.Item(i));
  return list;
}

}  // namespace

void ExportLandXML(const AdminState& state, const ExportProgress& progress) {
  const std::shared_ptr<TriangleMesh> surface = state.CurrentSurface;
  // A missing surface gets an empty name, so the refusal message can still be built.
  const std::string name = surface ? surface->Tag.ToText() : std::string();
  if (!surface || !CanExportLandXml(*surface)) {
    Refuse(state, kNothingToExportText, name);
    return;
  }
  const std::string path =
      CurrentDesktop().SaveFileName(state.Text(18), state.SurfacesFolder, "Archivos LandXML (*.xml)",
                                    ReplaceQuestion::Dialog);
  if (path.empty()) return;

  SurveyFiles companions;
  const std::string breakLines = state.SurfacePath(name, ".brk");
  const std::string boundaries = state.SurfacePath(name, ".bnd");
  // The companion files are read only for a plain name. Otherwise the document's SourceData is
  // written empty.
  if (IsPlainName(name) && FileExists(breakLines)) companions.ReadBreaklines(breakLines);
  if (IsPlainName(name) && FileExists(boundaries)) companions.ReadBoundaries(boundaries);
  // A vertex that is no survey point, a number past the range of a 64-bit float among
  // them, is refused by name rather than written into the document.
  if (const std::optional<std::string> refusal = companions.RefusedPoint(name, LocaleDecimalSeparator())) {
    CurrentDesktop().MessageBox(state.Text(kCouldNotWriteText) + " " + path + ": " + *refusal, vbOKOnly + vbCritical,
                                "");
    return;
  }
  const LandXmlSource source{surface.get(), name, ListOf(*companions.BoundaryPolygons),
                             ListOf(*companions.ConstraintPolylines)};

  // Text indexes for the three phases, in LandXmlPhase order: CgPoints, Pnts, Faces.
  const int phaseText[] = {80, 81, 82};
  int shownPhase = -1;
  const auto report = [&](LandXmlPhase phase, std::int32_t value, std::int32_t maximum) {
    const int p = static_cast<int>(phase);
    // The status text changes only when the phase changes, while the bar is updated on every call.
    if (p != shownPhase) progress.status(state.Text(phaseText[p]));
    shownPhase = p;
    progress.bar(maximum, value);
  };
  try {
    // Now() is taken once when writing starts, so the header's date, time and timestamp all share
    // one moment.
    WriteFileAtomically(path, [&](std::ostream& out) { WriteLandXmlDocument(out, source, LandXmlMoment::Now(), report); });
  } catch (const AutomationError& e) {
    // The error description is shown with the path, and the completion message is not shown.
    CurrentDesktop().MessageBox(e.Description() + " " + path, vbOKOnly + vbCritical, "");
    return;
  }
  progress.status(state.Text(79));
  CurrentDesktop().MessageBox(state.Text(79), vbOKOnly + vbInformation, "QORVEN");
}

}  // namespace qorven
