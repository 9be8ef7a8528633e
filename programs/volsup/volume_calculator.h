#pragma once

#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "programs/common/message_list.h"
#include "programs/common/step_progress.h"
#include "programs/volsup/elevation_difference.h"
#include "programs/volsup/grid_volumes.h"
#include "programs/volsup/prism_volume.h"
#include "programs/volsup/volume_report.h"
#include "programs/volsup/zone_grid.h"
#include "surface/geometry/point_list.h"
#include "surface/support/collection.h"
#include "surface/support/status.h"
#include "surface/tin/triangle_mesh.h"

namespace qorven {

// The message, fixed in every language, for an interval of levels that is not above 0.
constexpr const char* kIntervalMessage = "El rango debe ser mayor que 0.";
// The title of message boxes that give none.
constexpr const char* kProgramTitle = "Calculo de volumen";
// The most levels one series computes.
constexpr int kMaxLevels = 10000;
// The texts of the section "Language\\qvn_volsup" that the calculator uses: 1 to this.
constexpr int kMessageCount = 68;
// The status line of a calculation that did not finish: refused, failed or cancelled.
constexpr int kUnfinishedText = 68;

// Texts of the message list that name the steps of a zone's calculation.
enum StepText : int {
  kTriangulatingText = 63,        // the grid's triangulation
  kInsertingBoundariesText = 64,  // the zone's and the surfaces' edges forced into it
  kTrimmingText = 65,             // its triangles outside the zone removed
  kSavingTrianglesText = 66,      // the triangulation's result made
  kElevationsText = 67,           // the surfaces' elevations taken at its points
};

// What the computations write to the main window; the window (frmMain) implements
// it and tests record it.
class CalculatorView {
 public:
  virtual ~CalculatorView() = default;
  virtual void ShowStatus(const std::string& text) = 0;          // lblStatus
  virtual void SetProgressMaximum(int maximum) = 0;              // ProgressBar1
  virtual void SetProgressValue(int value) = 0;
  // A step of a calculation begins: lblStatus names it and ProgressBar1 starts again
  // at 0 of 100, both shown at once.
  virtual void BeginStep(const std::string& status) = 0;
  virtual void ShowReport() = 0;                                 // frmReporte, modeless
};

// The main window's fields that a calculation reads (cmdCalcular).
struct CalculationRequest {
  bool ckSup = false;
  bool ckNivel = false;
  bool ckNiveles = false;
  bool ckPtos = false;  // also write elevation difference files
  std::string cboPaso = "2.00";
  std::string txtNivel = "0.000";
  std::string txtNivelini = "0.000";
  std::string txtNivelfin = "0.000";
  std::string txtRango = "1.00";
};

// The volume calculator's program state and everything it does without widgets:
// start-up, surface choice and the three computations (cut and fill between two
// surfaces zone by zone, volumes against one level and against a series of levels,
// both inside the first zone). Message boxes and file dialogs go through
// CurrentDesktop(); the message loop runs through Host(). A calculation shows its steps
// in the window's status line, each with the bar from 0 to 100: the laying of a zone's
// grid, the phases of its triangulation (from the library's events, through a Status
// that each calculation makes current), the surfaces' elevations at its points, then
// its triangles.
class VolumeCalculator {
 public:
  explicit VolumeCalculator(CalculatorView& view);
  ~VolumeCalculator();
  VolumeCalculator(const VolumeCalculator&) = delete;
  VolumeCalculator& operator=(const VolumeCalculator&) = delete;

  // Start-up after the message list is loaded: surfaces folder = commandLine;
  // every binary surface file of the folder becomes a surface (LoadSurface); the
  // zone file of programFolder is read when it exists. Returns the status line that
  // tells what did not load (a folder without surfaces, surfaces that failed to
  // load), or "" when everything did.
  std::string Start(const std::string& commandLine, const std::string& programFolder);

  // Texts 1..kMessageCount of the section "Language\\qvn_volsup", the language code
  // and the help file path.
  void LoadLanguage(const std::string& programFolder);

  // Creates a surface and loads the binary surface file at path into it; appends it to
  // Surfaces only when it loaded, so that a file that does not load is never offered
  // (its header may have named it after a surface that did). Returns whether it loaded.
  bool LoadSurface(const std::string& path);

  // The names offered in both combos: those of the surfaces that have one.
  std::vector<std::string> SurfaceNames() const;

  // The first surface whose name equals name without regard to case, or none.
  std::shared_ptr<TriangleMesh> FindSurface(const std::string& name) const;
  // cboSup1: the match becomes Surface1 and is re-indexed; returns its lowest and
  // highest elevations "0.000" (for txtNivel, txtNivelini and txtNivelfin), or
  // nothing when no surface matches (nothing changes then).
  bool ChooseSurface1(const std::string& name, std::string& lowest, std::string& highest);
  // cboSup2: the match becomes Surface2 and is re-indexed.
  void ChooseSurface2(const std::string& name);

  // cmdCalcular: empties ReportText, reads the grid step (0, automatic, for "Auto"
  // or text without a leading number) and runs the mode ticked: the series, else
  // the single level, else the comparison of two surfaces, between status texts 6
  // and 7 (text 7 only when it finished). A step text that cannot be read stops the
  // run as a library error does (below). Ignored while a calculation runs.
  void Calculate(const CalculationRequest& request);
  bool Running() const { return running_; }

  // The three computations. Each checks its inputs, every grid step and interval
  // before it lays any grid, and refuses a run with a message box and no report;
  // on success ReportText holds the whole report and the report window is shown.
  // An error of the library stops the run with "Error: " + number + description
  // and no report, memory that runs out with "Out of memory"; a cancelled difference
  // file dialog stops it without a message. A run that stops says so in the status
  // line (kUnfinishedText) and puts the bar back to 0.
  void SurfaceVolumesByZone(bool differenceFiles);
  void LevelVolume(const std::string& level, bool differenceFile);
  void LevelSeriesVolumes(const std::string& first, const std::string& last, const std::string& interval);

  // The date and time a report is stamped with; set by the program (the user's
  // locale) or a test.
  std::function<ReportStamp()> Clock;
  // The decimal separator of the report's numbers (the user's locale).
  char DecimalSeparator;

  MessageList Messages;
  std::string LanguageCode;
  std::string HelpFile;
  std::string SurfacesFolder;
  std::vector<std::shared_ptr<TriangleMesh>> Surfaces;
  std::shared_ptr<TriangleMesh> Surface1;
  std::shared_ptr<TriangleMesh> Surface2;
  double GridStep = 0;  // 0: automatic
  std::string ReportText;
  bool ZonesLoaded = false;
  std::shared_ptr<Collection<PointList>> Zones = std::make_shared<Collection<PointList>>();

 private:
  // Runs a computation: keeps a second start out, turns refusals and library
  // errors into message boxes, and leaves ReportText empty and the status line on
  // kUnfinishedText unless it completed.
  void runGuarded(const std::function<void()>& computation);
  // The three computations, run by runGuarded; each raises what stops it.
  void surfaceVolumesByZone(bool differenceFiles);
  void levelVolume(const std::string& level, bool differenceFile);
  void levelSeriesVolumes(const std::string& first, const std::string& last, const std::string& interval);
  // The start of the level modes: status text 54, then the first zone; raises
  // RunRefused with text 8 without Surface1 or a first zone that encloses anything.
  const PointList& levelZone();
  // The end of a computation: the report in ReportText, status text 55, the report
  // window shown.
  void complete(const std::string& report);
  // GridStep, or the automatic step of the zone; checked against the zone.
  double stepFor(const PointList& zone) const;
  // Cut and fill over the zone grid's kept triangles, the difference taken at their
  // corners (atPoint, by point index, as PointDifferences gives it); writes a
  // difference line per triangle into `differences` when given. statusPrefix starts
  // the per-triangle status line, which the window shows at its own pace; with
  // progress the progress bar follows the triangles.
  CutFillSums gridVolumes(const ZoneGrid& grid, const std::vector<double>& atPoint,
                          const ElevationDifference& difference, const std::string& statusPrefix, bool progress,
                          std::ostream* differences);
  std::string text(int n) const { return Messages.Text(n); }
  VolumeReport report() const;
  // Lays and triangulates zone k's grid (TriangulateZone), its steps named in the
  // status line: firstStep while the grid is laid ("" keeps the step that runs), then
  // its triangulation (from its thinning on) and the phases that follow, and the taking
  // of the elevations at its points, each after text 42 and k "000".
  ZoneGrid triangulateZone(std::int32_t k, const std::string& firstStep, const PointList& zone, double step,
                           const std::vector<const SurfaceOutline*>& surfaces, bool thin);
  // The status line's name for a phase of the zone grid's triangulation; "" for the
  // phases it does not name.
  std::string phaseName(const std::string& code) const;

  CalculatorView& view_;
  bool running_ = false;
  std::shared_ptr<Status> status_ = std::make_shared<Status>();
  StepProgress steps_;
};

}  // namespace qorven
