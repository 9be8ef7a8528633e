#include "programs/modsurf/frm_sys_tray.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include "platform/ui/topmost.h"

namespace qorven {

namespace {

constexpr qint64 kPaintInterval = 40;  // ms, between paints and between captions

}  // namespace

frmSysTray::frmSysTray() : ProgressBar1(new QProgressBar), Label2(new QLabel("100%")) {
  setWindowTitle("QORVEN");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->reset();
  Label2->setMinimumWidth(fontMetrics().horizontalAdvance(" 100 %") + 8);
  Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(ProgressBar1, 1);
  layout->addWidget(Label2);
  resize(420, sizeHint().height());
  captionTimer_.setSingleShot(true);
  connect(&captionTimer_, &QTimer::timeout, this, [this] {
    if (captionDue_) showPendingCaption();
  });
  paintTimer_.setSingleShot(true);
  connect(&paintTimer_, &QTimer::timeout, this, [this] {
    if (paintDue_) paintNow();
  });
}

void frmSysTray::Load() {
  setWindowState(windowState() & ~Qt::WindowMinimized);
  QCoreApplication::processEvents();
  SetTopmost(this, true);
  show();
}

void frmSysTray::ShowCaption(const std::string& caption) {
  pendingCaption_ = caption;
  if (captionTimer_.isActive()) {
    captionDue_ = true;
    return;
  }
  showPendingCaption();
}

void frmSysTray::showPendingCaption() {
  captionDue_ = false;
  setWindowTitle(QString::fromStdString(pendingCaption_));
  captionTimer_.start(kPaintInterval);
}

void frmSysTray::ShowProgress(std::optional<int> barValue, const std::string& label) {
  if (barValue) ProgressBar1->setValue(*barValue);
  Label2->setText(QString::fromStdString(label));
}

void frmSysTray::Repaint() {
  if (paintTimer_.isActive()) {
    paintDue_ = true;
    return;
  }
  paintNow();
}

void frmSysTray::paintNow() {
  paintDue_ = false;
  repaint();
  paintTimer_.start(kPaintInterval);
}

void frmSysTray::Hide() { hide(); }

void frmSysTray::Unload() {
  unloading_ = true;
  close();
}

void frmSysTray::closeEvent(QCloseEvent* event) {
  if (!unloading_ && logic_ != nullptr) logic_->OnCloseRequest();
  event->accept();
}

void frmSysTray::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange && isMinimized() && logic_ != nullptr) logic_->OnMinimised();
  QWidget::changeEvent(event);
}

}  // namespace qorven
