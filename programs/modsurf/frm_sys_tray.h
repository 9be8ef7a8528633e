#pragma once

#include <QWidget>

#include <optional>
#include <string>

#include "platform/ui/progress_pace.h"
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
  // The caption, bar and label are kept as given and shown at the window's pace: the
  // readers give a caption and ask for a repaint after every line.
  void ShowCaption(const std::string& caption) override;
  void ShowProgress(std::optional<int> barValue, const std::string& label) override;
  void Repaint() override;
  void Hide() override;
  void Unload() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void showState();

  QProgressBar* ProgressBar1;
  QLabel* Label2;
  BuildProgress* logic_ = nullptr;
  bool unloading_ = false;
  std::string caption_ = "QORVEN";
  std::optional<int> barValue_;
  std::string label_ = "100%";
  ProgressPace pace_;
};

}  // namespace qorven
