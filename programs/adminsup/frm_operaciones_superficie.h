#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/progress_pace.h"
#include "programs/adminsup/admin_state.h"
#include "programs/adminsup/surface_operations.h"
#include "programs/common/step_progress.h"
#include "surface/support/status.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace qorven {

// The surface operations window: raises, scales, grids, merges or splits the
// surface chosen in Combo1 (sup1), with Combo2 (sup2) as the second surface of a
// merge and txtFactor as the offset, factor, cell side or elevation. Modeless,
// topmost; its controls carry their names as object names. While an operation runs,
// until its outcome is shown, its commands are disabled and the window does not
// close (Running). While its work runs, lblStatus names its step and ProgressBar1
// shows how far that step has got, at the pace of ProgressPace; Escape held during
// library work asks whether to end the program.
class frmOperacionesSuperficie : public QWidget, public RebuildWindow {
 public:
  // refreshList refills the explorer's list.
  frmOperacionesSuperficie(AdminState& state, std::function<void()> refreshList, QWidget* parent);
  ~frmOperacionesSuperficie() override;

  // RebuildWindow.
  void ListenToNewStatus() override;
  StepProgress& Steps() override { return steps_; }

  bool Running() const { return running_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  enum class Operation { None, Raise, Scale, Grid, Merge, Split };

  void load();
  void chooseOperation(Operation operation);
  // The surface whose name matches the combo box's text, in capitals; also made
  // current. None when no surface matches (the current surface then stays).
  std::shared_ptr<TriangleMesh> chooseSurface(const QComboBox* combo);
  // What an operation that ran left, and whether the explorer's list shows its change.
  struct Applied {
    OperationOutcome outcome;
    bool refresh;
  };
  void cmdCalcular_Click();
  // Runs the chosen operation; none when it did not run (no surface, a refusal).
  std::optional<Applied> apply();
  // The number in txtFactor; none, after a refusal, when it holds no number.
  bool readFactor(double& value);
  // Refreshes the explorer's list when asked (what the surfaces now hold); shows
  // text 75 in lblStatus when every step ran, else kNotFinishedText and a message
  // naming each file not written or deleted. Nothing for a refused operation.
  void showOutcome(const OperationOutcome& outcome, bool refresh);
  void showProgress();
  void Status_EscKeyPressed(bool& Cancel);
  void stopListening();

  AdminState& state_;
  std::function<void()> refreshList_;
  StepProgress steps_;
  SurfaceOperations operations_;
  std::shared_ptr<Status> status_;
  std::shared_ptr<TriangleMesh> sup1_;
  std::shared_ptr<TriangleMesh> sup2_;
  Operation operation_ = Operation::None;
  // An Apply is under way, from its click until its outcome is shown: no second one
  // starts and the window does not close.
  bool running_ = false;
  // The operation's work runs: the bar and the step's name show.
  bool working_ = false;

  QRadioButton* Option1;
  QRadioButton* Option2;
  QRadioButton* Option3;
  QRadioButton* Option4;
  QRadioButton* Option5;
  QComboBox* Combo1;
  QComboBox* Combo2;
  QLabel* lblFactor;
  QLineEdit* txtFactor;
  QPushButton* cmdCalcular;
  QPushButton* cmdAyuda;
  QPushButton* cmdCancel;
  QProgressBar* ProgressBar1;
  QLabel* lblStatus;
  ProgressPace pace_;
};

}  // namespace qorven
