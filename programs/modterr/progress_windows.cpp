#include "programs/modterr/progress_windows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/topmost.h"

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

frmProgress::frmProgress() : ProgressBar1(new QProgressBar(this)), Label1(new QLabel("100 %", this)) {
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
  if (!loaded_) {
    SetTopmost(this, true);
    loaded_ = true;
  }
  setWindowTitle(QString::fromStdString(caption));
  show();
}

void frmProgress::CloseProgress() {
  loaded_ = false;
  hide();
}

void frmProgress::SetBar(std::int32_t minimum, std::int32_t maximum, std::int32_t value) {
  ProgressBar1->setRange(minimum, maximum);
  ProgressBar1->setValue(value);
}

void frmProgress::SetLabel(const std::string& text) { Label1->setText(QString::fromStdString(text)); }

void frmProgress::RepaintLabel() { Label1->repaint(); }

void frmProgress::ShowCancelQuestion(const std::string& yesCaption, const std::string& noCaption) {
  cancel_.Load(yesCaption, noCaption);
}

void frmProgress::CloseCancelQuestion() { cancel_.hide(); }

bool frmProgress::AnyLoaded() const { return loaded_ || cancel_.isVisible(); }

}  // namespace qorven
