/*
 * Drives the build progress window from the events of a Status. ListenToNewStatus routes progress,
 * Escape and phase events to handlers, which load the view on first use and push captions, bar
 * values and labels to it. loaded_ records whether the view is up and guards Repaint and Unload. A
 * Yes to Escape, or a close request, ends the process with status 1 through CurrentDesktop().
 * Release and the destructor drop the Status before the handlers capturing this could outlive the
 * window.
 */
#include "programs/modsurf/build_progress.h"

#include "platform/ui/desktop.h"
#include "surface/support/automation_error.h"
#include "surface/support/host_services.h"

namespace qorven {

namespace {

// The process ends this way when the user stops the build: no surface was saved.
constexpr int kStoppedByUser = 1;

}  // namespace

BuildProgress::BuildProgress(BuildProgressView& view, const MessageList& texts) : view_(view), texts_(texts) {}

BuildProgress::~BuildProgress() { stopListening(); }

void BuildProgress::ListenToNewStatus() {
  // The previous Status is dropped first, so these handlers are hooked to at most one Status at a
  // time.
  stopListening();
  status_ = std::make_shared<Status>();
  status_->OnProgress([this](std::int32_t& PercentComplete) { OnProgress(PercentComplete); });
  status_->OnEscKeyPressed([this](bool& Cancel) { OnEscKeyPressed(Cancel); });
  status_->OnStatusPhase([this](std::string& strCode) { OnStatusPhase(strCode); });
  status_->Listen();
}

void BuildProgress::stopListening() {
  if (status_) status_->StopListening();
  status_.reset();
}

void BuildProgress::ensureLoaded() {
  if (loaded_) return;
  loaded_ = true;
  // Forgetting the last percentage on each load makes the next progress value always reach the
  // view.
  shownPercent_.reset();
  view_.Load();
}

// Texts count from 1, and a number past Count() gives an empty string; text(22) with 20 texts is
// empty.
std::string BuildProgress::text(int n) const { return n <= texts_.Count() ? texts_.Text(n) : std::string(); }

void BuildProgress::SetCaption(const std::string& caption) {
  ensureLoaded();
  view_.ShowCaption(caption);
}

void BuildProgress::Repaint() {
  if (loaded_) view_.Repaint();
}

void BuildProgress::OnProgress(std::int32_t PercentComplete) {
  ensureLoaded();
  if (shownPercent_ == PercentComplete) return;  // nothing the view shows would change
  shownPercent_ = PercentComplete;
  // A value the bar cannot show leaves the bar as it is; the label still shows it.
  const bool showable = PercentComplete >= 0 && PercentComplete <= 100;
  // 150 sends no bar value with the label " 150 %", and -5 sends none with "-5 %".
  view_.ShowProgress(showable ? std::optional<int>(PercentComplete) : std::nullopt, PercentLabel(PercentComplete));
}

void BuildProgress::OnEscKeyPressed(bool& Cancel) {
  // Only a Yes ends the process; a No leaves Cancel false and the build goes on.
  Cancel = CurrentDesktop().MessageBox(text(1), vbYesNo + vbQuestion, text(2)) == vbYes;
  if (Cancel) CurrentDesktop().EndProcess(kStoppedByUser);
}

void BuildProgress::OnStatusPhase(const std::string& strCode) {
  if (const std::optional<int> caption = PhaseCaption(strCode)) SetCaption(text(*caption));
  // Messages are pumped on every phase, including ones that leave the caption unchanged.
  Host().DoEvents();
}

void BuildProgress::OnCloseRequest() {
  stopListening();
  CurrentDesktop().EndProcess(kStoppedByUser);
}

void BuildProgress::OnMinimised() { view_.Hide(); }

void BuildProgress::Release() {
  stopListening();
  if (loaded_) view_.Unload();
  loaded_ = false;
}

std::string BuildProgress::PercentLabel(std::int32_t percent) {
  return (percent >= 0 ? " " : "") + std::to_string(percent) + " %";
}

std::optional<int> BuildProgress::PhaseCaption(const std::string& strCode) {
  if (strCode == "START_TRIANGULATION") return 18;
  if (strCode == "SET_CONSTRAINTS") return 19;
  if (strCode == "REMOVING_EXTERNAL_HULL") return 20;
  if (strCode == "MAKING_AREAS") return 21;
  if (strCode == "SAVING_TRIANGLES") return 22;
  return std::nullopt;
}

}  // namespace qorven
