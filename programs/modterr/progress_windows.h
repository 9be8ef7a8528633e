#pragma once

#include <QDialog>
#include <QWidget>

#include "platform/ui/progress_pace.h"
#include "programs/modterr/progress_form.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace qorven {

// The cancel question frmCancel: a label that keeps its design caption and the Yes
// and No buttons, which hand their clicks to the logic.
class frmCancel : public QDialog {
 public:
  frmCancel();
  void SetLogic(ProgressForm* logic) { logic_ = logic; }
  void Load(const std::string& yesCaption, const std::string& noCaption);

 private:
  QLabel* Label1;
  QPushButton* cmdSi;
  QPushButton* cmdNo;
  ProgressForm* logic_ = nullptr;
};

// The progress window frmProgress, a bar and its percentage label, above all other
// windows, shown at the pace of ProgressPace; it also shows the cancel question.
class frmProgress : public QWidget, public ProgressFormView {
 public:
  frmProgress();
  void SetLogic(ProgressForm* logic);

  void ShowProgress(const std::string& caption) override;
  void CloseProgress() override;
  void SetBar(std::int32_t minimum, std::int32_t maximum, std::int32_t value) override;
  void SetLabel(const std::string& text) override;
  void RepaintLabel() override;
  void ShowCancelQuestion(const std::string& yesCaption, const std::string& noCaption) override;
  void CloseCancelQuestion() override;

  // Whether either window is loaded: the server lives on while one is.
  bool AnyLoaded() const;

 private:
  void showState();

  QProgressBar* ProgressBar1;
  QLabel* Label1;
  frmCancel cancel_;
  bool loaded_ = false;
  std::int32_t minimum_ = 0, maximum_ = 100, value_ = 0;
  std::string label_ = "100 %";
  ProgressPace pace_;
};

}  // namespace qorven
