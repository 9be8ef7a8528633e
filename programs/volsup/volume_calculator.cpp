/*
 * Implements the calculator's start-up, language loading, surface choice and the guarded entry to
 * every computation. The constructor ties the step progress to the view: a step that begins names
 * itself and restarts the bar, and any other report moves the bar to the step's percentage.
 * Library phases arrive through status_ and are named by phaseName. Start fills Surfaces and the
 * zones, and ChooseSurface1 and ChooseSurface2 pick from Surfaces. Calculate and the three public
 * computations all pass through runGuarded, which blocks a second run, turns exceptions into
 * message boxes and marks a run that did not finish.
 */
#include "programs/volsup/volume_calculator.h"

#include <new>

#include "platform/registry/case_fold.h"
#include "platform/ui/desktop.h"
#include "platform/ui/out_of_memory.h"
#include "programs/common/leading_number.h"
#include "programs/common/line_table.h"
#include "programs/common/surface_folder.h"
#include "programs/volsup/run_refused.h"
#include "programs/volsup/volume_zones.h"
#include "surface/support/automation_error.h"
#include "surface/support/number_text.h"
#include "surface/support/registry_reader.h"

namespace qorven {

namespace {

// Clears a flag when the scope ends, however it ends.
class RunningFlag {
 public:
  // The flag is set here and cleared in the destructor, so running_ falls back to false even when
  // an exception leaves runGuarded.
  explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~RunningFlag() { flag_ = false; }
  RunningFlag(const RunningFlag&) = delete;
  RunningFlag& operator=(const RunningFlag&) = delete;

 private:
  bool& flag_;
};

}  // namespace

// The default Clock stamps reports with an empty ReportStamp until the program or a test replaces
// it.
VolumeCalculator::VolumeCalculator(CalculatorView& view)
    : Clock([] { return ReportStamp{}; }),
      DecimalSeparator(LocaleDecimalSeparator()),
      view_(view),
      steps_([this](bool began) {
        if (began) {
          view_.BeginStep(steps_.Step());
        } else {
          view_.SetProgressValue(steps_.Percent());
        }
      }) {
  // Each phase code the library reports goes to phaseName; a code it returns "" for starts no
  // named step.
  steps_.Follow(*status_, [this](const std::string& code) { return phaseName(code); });
}

VolumeCalculator::~VolumeCalculator() {
  // No library event may reach a calculator that is gone.
  status_->StopListening();
}

void VolumeCalculator::LoadLanguage(const std::string& programFolder) {
  try {
    // A missing registry value leaves LanguageCode empty, and the help path is still built from
    // it.
    LanguageCode = ReadRegString("QORVEN", "Language", "Current");
  } catch (const AutomationError&) {
    LanguageCode.clear();
  }
  HelpFile = programFolder + "/Qorven_" + LanguageCode + ".chm";
  Messages = LoadMessageList("qvn_volsup", 5, kMessageCount);
  // A load that stopped early leaves the missing texts empty.
  if (Messages.Count() < kMessageCount) {
    std::vector<std::string> texts;
    // Pads the list to kMessageCount entries. For example, a load that stopped at 60 texts gets
    // texts 61 to 68 as "", so text(n) can read any n from 1 to 68.
    for (int n = 1; n <= kMessageCount; ++n) texts.push_back(n <= Messages.Count() ? Messages.Text(n) : "");
    Messages = MessageList(texts);
  }
}

bool VolumeCalculator::LoadSurface(const std::string& path) {
  auto surface = std::make_shared<TriangleMesh>();
  if (!surface->LoadFromBinary(path)) return false;
  Surfaces.push_back(surface);
  return true;
}

// Surfaces and ZonesLoaded are reset first, so a repeated start neither keeps old surfaces nor
// trusts old zones.
std::string VolumeCalculator::Start(const std::string& commandLine, const std::string& programFolder) {
  SurfacesFolder = commandLine;
  ZonesLoaded = false;
  Surfaces.clear();
  std::vector<std::string> unreadable;
  bool listed = true;
  try {
    // Each "dsp" file goes through LoadSurface, and the titles of the ones that fail are kept for
    // the status line.
    LoadSurfaceFolder(SurfacesFolder, "dsp", [&](const std::string& path) {
      if (!LoadSurface(path)) unreadable.push_back(FileTitle(path));
    });
  } catch (const AutomationError&) {
    listed = false;  // the folder cannot be listed
  }

  const std::string zoneFile = programFolder + "/zonasvol.txt";
  if (FileExists(zoneFile)) {
    Zones = ReadVolumeZones(zoneFile);
    ZonesLoaded = true;
  }

  // Text 9 and the folder are returned when the folder could not be listed or held no such files.
  // Any failed files give text 51 and their names, joined as "a, b", even when other files loaded.
  if (!listed || (Surfaces.empty() && unreadable.empty())) return text(9) + " " + SurfacesFolder;
  if (!unreadable.empty()) {
    std::string names;
    for (const std::string& name : unreadable) names += (names.empty() ? "" : ", ") + name;
    return text(51) + " " + names;
  }
  return "";
}

std::vector<std::string> VolumeCalculator::SurfaceNames() const {
  std::vector<std::string> names;
  for (const auto& surface : Surfaces) {
    // A surface whose name comes back empty is left out, so it can never be chosen.
    const std::string name = SurfaceName(*surface);
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

std::shared_ptr<TriangleMesh> VolumeCalculator::FindSurface(const std::string& name) const {
  for (const auto& surface : Surfaces) {
    // With names that differ only in case, the first in Surfaces always wins.
    if (EqualsIgnoringCase(SurfaceName(*surface), name)) return surface;
  }
  return nullptr;
}

bool VolumeCalculator::ChooseSurface1(const std::string& name, std::string& lowest, std::string& highest) {
  std::shared_ptr<TriangleMesh> surface = FindSurface(name);
  if (!surface) return false;
  Surface1 = surface;
  Surface1->Reindex();
  double xmin = 0, ymin = 0, zmin = 0, xmax = 0, ymax = 0, zmax = 0;
  Surface1->GetExtents(xmin, ymin, zmin, xmax, ymax, zmax);
  // The extents are read after Reindex, and both elevations are written with three decimals and
  // DecimalSeparator.
  lowest = FormatNumber(zmin, "0.000", DecimalSeparator);
  highest = FormatNumber(zmax, "0.000", DecimalSeparator);
  return true;
}

void VolumeCalculator::ChooseSurface2(const std::string& name) {
  std::shared_ptr<TriangleMesh> surface = FindSurface(name);
  if (!surface) return;
  Surface2 = surface;
  Surface2->Reindex();
}

void VolumeCalculator::Calculate(const CalculationRequest& request) {
  runGuarded([&] {
    // "Auto" gives 0, the automatic step, and so does any text TypedNumber finds no number in.
    GridStep = request.cboPaso == "Auto" ? 0 : TypedNumber(request.cboPaso, DecimalSeparator);
    // The boxes are tested in this order, so the series wins over the single level, and that wins
    // over the comparison. With none ticked the run completes and nothing is shown.
    if (request.ckNiveles) {
      levelSeriesVolumes(request.txtNivelini, request.txtNivelfin, request.txtRango);
    } else if (request.ckNivel) {
      levelVolume(request.txtNivel, request.ckPtos);
    } else if (request.ckSup) {
      steps_.Begin(text(6));
      // Without a zone file the comparison refuses the run (text 8): nothing was
      // computed, so nothing may be told as finished.
      surfaceVolumesByZone(request.ckPtos);
      view_.ShowStatus(text(7));
    }
  });
}

void VolumeCalculator::SurfaceVolumesByZone(bool differenceFiles) {
  runGuarded([&] { surfaceVolumesByZone(differenceFiles); });
}

void VolumeCalculator::LevelVolume(const std::string& level, bool differenceFile) {
  runGuarded([&] { levelVolume(level, differenceFile); });
}

void VolumeCalculator::LevelSeriesVolumes(const std::string& first, const std::string& last,
                                          const std::string& interval) {
  runGuarded([&] { levelSeriesVolumes(first, last, interval); });
}

void VolumeCalculator::runGuarded(const std::function<void()>& computation) {
  // A call that comes while a run is active, for example from an event handled during DoEvents,
  // returns at once.
  if (running_) return;
  RunningFlag running(running_);
  ReportText.clear();
  // The library's progress and phases of this calculation come to its steps.
  status_->Listen();
  bool completed = false;
  try {
    computation();
    completed = true;
  } catch (const RunRefused& refused) {
    ReportText.clear();
    // An empty refusal, such as a cancelled difference file dialog, stops the run without a
    // message box.
    if (refused.what()[0] != '\0') CurrentDesktop().MessageBox(refused.what(), vbOKOnly + vbExclamation, "");
  } catch (const AutomationError& error) {
    ReportText.clear();
    CurrentDesktop().MessageBox("Error: " + std::to_string(error.Number()) + " " + error.Description(), vbOKOnly, "");
  } catch (const std::bad_alloc&) {
    ReportText.clear();
    TellOutOfMemory();
  } catch (const std::exception& error) {
    ReportText.clear();
    CurrentDesktop().MessageBox(std::string("Error: ") + error.what(), vbOKOnly, "");
  }
  steps_.SetSubject("");  // however the run ended, the next one's first steps concern no zone
  // A completed run leaves the status line to the computation, which has shown text 55 or text 7.
  if (!completed) {
    view_.ShowStatus(text(kUnfinishedText));
    view_.SetProgressValue(0);
  }
}

// A report is built fresh for each run, so it carries the Clock's time when it is asked for.
VolumeReport VolumeCalculator::report() const { return VolumeReport(Messages, Clock(), DecimalSeparator); }

}  // namespace qorven
