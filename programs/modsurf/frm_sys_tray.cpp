/*
 * Puts BuildProgressView's calls on screen as a Qt widget. ShowCaption, ShowProgress and Repaint
 * only store the caption, bar value and label and tell pace_ of a change. pace_ then calls
 * showState, which copies the stored values into the title, bar and label. Window events go the
 * other way: a minimise, and a close that Unload did not start, go to the logic given by SetLogic
 * when there is one.
 */
#include "programs/modsurf/frm_sys_tray.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include "platform/ui/topmost.h"

namespace qorven {

frmSysTray::frmSysTray()
    : ProgressBar1(new QProgressBar), Label2(new QLabel("100%")), pace_(*this, [this] { showState(); }) {
  setWindowTitle("QORVEN");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->reset();
  // Sized for the text " 100 %" plus 8 pixels.
  Label2->setMinimumWidth(fontMetrics().horizontalAdvance(" 100 %") + 8);
  Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(ProgressBar1, 1);
  layout->addWidget(Label2);
  resize(420, sizeHint().height());
}

void frmSysTray::Load() {
  setWindowState(windowState() & ~Qt::WindowMinimized);
  QCoreApplication::processEvents();
  SetTopmost(this, true);
  show();
  pace_.Restart();
}

void frmSysTray::ShowCaption(const std::string& caption) {
  caption_ = caption;
  pace_.Changed();
}

void frmSysTray::ShowProgress(std::optional<int> barValue, const std::string& label) {
  // An empty barValue leaves the bar at its last value while the label still changes.
  if (barValue) barValue_ = barValue;
  label_ = label;
  pace_.Changed();
}

void frmSysTray::Repaint() { pace_.Changed(); }

void frmSysTray::showState() {
  setWindowTitle(QString::fromStdString(caption_));
  if (barValue_) ProgressBar1->setValue(*barValue_);
  Label2->setText(QString::fromStdString(label_));
}

void frmSysTray::Hide() { hide(); }

void frmSysTray::Unload() {
  // Set before close() so that closeEvent does not hand this close to the logic as a user's
  // request.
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
