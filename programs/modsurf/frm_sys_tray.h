#pragma once

#include <QTimer>
#include <QWidget>

#include <string>

#include "programs/modsurf/build_progress.h"

class QLabel;
class QProgressBar;

namespace qorven {

// The surface builder's progress window: caption, progress bar and percentage,
// above all other windows. Its logic is BuildProgress, to which it hands the
// requests to close and the minimising.
class frmSysTray : public QWidget, public BuildProgressView {
 public:
  frmSysTray();

  // The logic that receives the window's events (not owned).
  void SetLogic(BuildProgress* logic) { logic_ = logic; }

  void Load() override;
  // Shows the caption at once, at most every few tens of milliseconds: the readers
  // give one per line. In between, the last one is shown when that time is up; no
  // clock is read per caption.
  void ShowCaption(const std::string& caption) override;
  void ShowProgress(std::optional<int> barValue, const std::string& label) override;
  // Paints at once, at most every few tens of milliseconds: the readers ask for it
  // after every line. In between, the window is painted when that time is up.
  void Repaint() override;
  void Hide() override;
  void Unload() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void showPendingCaption();
  void paintNow();

  QProgressBar* ProgressBar1;
  QLabel* Label2;
  BuildProgress* logic_ = nullptr;
  bool unloading_ = false;
  // Each timer runs for the interval after a caption shown or a paint; what is asked
  // meanwhile is due at its end.
  std::string pendingCaption_;
  QTimer captionTimer_;
  bool captionDue_ = false;
  QTimer paintTimer_;
  bool paintDue_ = false;
};

}  // namespace qorven
