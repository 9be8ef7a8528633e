/*
 * Qt widgets for the terrain modeller's progress window and its cancel question. frmProgress
 * implements ProgressFormView: SetBar and SetLabel only store values, and RepaintLabel reports a
 * change to ProgressPace. The pace then calls showState, which copies the stored values into the
 * bar and label, so frequent updates do not repaint each time. frmProgress owns the frmCancel and
 * passes the logic on to it, so the dialog's buttons reach ProgressForm.
 */
#include "programs/modterr/progress_windows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/topmost.h"
#include "platform/ui/window_placement.h"

namespace qorven {

frmCancel::frmCancel()
    : Label1(new QLabel("Label1", this)), cmdSi(new QPushButton(this)), cmdNo(new QPushButton(this)) {
  setWindowTitle("QORVEN");
  setModal(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdSi);
  buttons->addWidget(cmdNo);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addLayout(buttons);
  // Clicks do nothing until SetLogic has given the dialog its logic.
  connect(cmdSi, &QPushButton::clicked, this, [this] {
    if (logic_) logic_->OnCancelYes();
  });
  connect(cmdNo, &QPushButton::clicked, this, [this] {
    if (logic_) logic_->OnCancelNo();
  });
}

void frmCancel::Load(const std::string& yesCaption, const std::string& noCaption) {
  SetTopmost(this, true);
  cmdSi->setText(QString::fromStdString(yesCaption));
  cmdNo->setText(QString::fromStdString(noCaption));
  show();
}

frmProgress::frmProgress()
    : ProgressBar1(new QProgressBar(this)), Label1(new QLabel("100 %", this)), pace_(*this, [this] { showState(); }) {
  setWindowTitle("QORVEN");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setTextVisible(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ProgressBar1);
  layout->addWidget(Label1);
  resize(320, 80);
}

void frmProgress::SetLogic(ProgressForm* logic) { cancel_.SetLogic(logic); }

void frmProgress::ShowProgress(const std::string& caption) {
  // Topmost and a restart of the pace happen only on the first show after a close; a window
  // already shown just takes the new caption.
  if (!loaded_) {
    SetTopmost(this, true);
    loaded_ = true;
    pace_.Restart();
  }
  setWindowTitle(QString::fromStdString(caption));
  show();
}

void frmProgress::CloseProgress() {
  loaded_ = false;
  hide();
}

void frmProgress::SetBar(std::int32_t minimum, std::int32_t maximum, std::int32_t value) {
  minimum_ = minimum;
  maximum_ = maximum;
  value_ = value;
}

void frmProgress::SetLabel(const std::string& text) { label_ = text; }

void frmProgress::RepaintLabel() { pace_.Changed(); }

void frmProgress::showState() {
  ProgressBar1->setRange(minimum_, maximum_);
  ProgressBar1->setValue(value_);
  Label1->setText(QString::fromStdString(label_));
}

void frmProgress::ShowCancelQuestion(const std::string& yesCaption, const std::string& noCaption) {
  // A question that is already visible keeps its place; a hidden one is placed over the progress
  // window first.
  if (!cancel_.isVisible()) PlaceOver(cancel_, this);
  cancel_.Load(yesCaption, noCaption);
}

void frmProgress::CloseCancelQuestion() { cancel_.hide(); }

bool frmProgress::AnyLoaded() const { return loaded_ || cancel_.isVisible(); }

}  // namespace qorven
