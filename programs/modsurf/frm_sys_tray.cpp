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
  connect(&captionTimer_, &QTimer::timeout, this, [this] { showPendingCaption(); });
}

void frmSysTray::Load() {
  setWindowState(windowState() & ~Qt::WindowMinimized);
  QCoreApplication::processEvents();
  SetTopmost(this, true);
  show();
}

void frmSysTray::ShowCaption(const std::string& caption) {
  pendingCaption_ = caption;
  if (sinceLastCaption_.isValid() && sinceLastCaption_.elapsed() < kPaintInterval) {
    if (!captionTimer_.isActive()) captionTimer_.start(static_cast<int>(kPaintInterval - sinceLastCaption_.elapsed()));
    return;
  }
  showPendingCaption();
}

void frmSysTray::showPendingCaption() {
  captionTimer_.stop();
  setWindowTitle(QString::fromStdString(pendingCaption_));
  sinceLastCaption_.start();
}

void frmSysTray::ShowProgress(std::optional<int> barValue, const std::string& label) {
  if (barValue) ProgressBar1->setValue(*barValue);
  if (label == shownLabel_) return;
  shownLabel_ = label;
  Label2->setText(QString::fromStdString(label));
}

void frmSysTray::Repaint() {
  if (sinceLastPaint_.isValid() && sinceLastPaint_.elapsed() < kPaintInterval) {
    update();
    return;
  }
  repaint();
  sinceLastPaint_.start();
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
