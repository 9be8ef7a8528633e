#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "programs/common/message_list.h"
#include "programs/common/survey_files.h"
#include "surface/support/status.h"

namespace qorven {

// What the build progress window shows; the widget (frmSysTray) implements it and
// tests record it.
class BuildProgressView {
 public:
  virtual ~BuildProgressView() = default;
  // Brings the window up: normal (not minimised) state, one message-loop pass,
  // topmost, shown.
  virtual void Load() = 0;
  virtual void ShowCaption(const std::string& caption) = 0;
  // barValue lies in 0..100, or is empty when the bar keeps its value.
  virtual void ShowProgress(std::optional<int> barValue, const std::string& label) = 0;
  virtual void Repaint() = 0;
  virtual void Hide() = 0;
  virtual void Unload() = 0;
};

// The logic of the surface builder's progress window: its caption, bar and
// percentage follow the readers, the build and the events of the Status it listens
// to; Escape asks whether to stop, and a Yes, like a request to close the window,
// ends the process through CurrentDesktop() with exit status 1, from inside the
// running library call. The window loads at its first caption.
class BuildProgress : public ReadingWindow {
 public:
  // Texts 1 and 2 (the question and its title) and 18 to 22 (phase captions) of
  // texts are used; a missing text shows as empty. Neither is owned.
  BuildProgress(BuildProgressView& view, const MessageList& texts);
  ~BuildProgress() override;
  BuildProgress(const BuildProgress&) = delete;
  BuildProgress& operator=(const BuildProgress&) = delete;

  // ReadingWindow: a new Status whose events this window handles, made current.
  void ListenToNewStatus() override;
  void SetCaption(const std::string& caption) override;
  void Repaint() override;

  // The window's handlers.
  void OnProgress(std::int32_t PercentComplete);
  void OnEscKeyPressed(bool& Cancel);
  void OnStatusPhase(const std::string& strCode);
  // The user or the system asks the window to close: the build is not saved.
  void OnCloseRequest();
  // Minimising hides the window for the rest of the run.
  void OnMinimised();

  // Unloads the window at the end of the build; it stops listening.
  void Release();

  // The percentage label: the number with a blank before it when not negative, then
  // " %" (" 40 %", "-5 %").
  static std::string PercentLabel(std::int32_t percent);
  // The text number of a phase's caption, or none for a phase that leaves it.
  static std::optional<int> PhaseCaption(const std::string& strCode);

 private:
  void ensureLoaded();
  std::string text(int n) const;
  // Drops the Status, and makes sure no later library event reaches this window.
  void stopListening();

  BuildProgressView& view_;
  const MessageList& texts_;
  std::shared_ptr<Status> status_;
  bool loaded_ = false;
  // The percentage the view shows since it was loaded; the readers send one per line.
  std::optional<std::int32_t> shownPercent_;
};

}  // namespace qorven
