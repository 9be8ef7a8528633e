/*
 * Builds the About box as a fixed-size dialog window without minimise or maximise buttons, held
 * above other windows. A framed product picture spans both grid columns, with the version line on
 * the left and the OK button on the right below it. Any key, a press on the window's own area, a
 * press on the picture (caught through an event filter) or the button's click closes it. Each time
 * the window is shown, its frame is centred on the primary screen's available area.
 */
#include "programs/about/frm_acercade.h"

#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include "platform/ui/topmost.h"
#include "programs/about/product_picture.h"
#include "programs/about/version_text.h"

namespace qorven {

namespace {

constexpr int kPictureWidth = 420;
constexpr int kPictureHeight = 240;

}  // namespace

frmAcercade::frmAcercade()
    : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      Image1(new QLabel),
      version(new QLabel(QString::fromStdString(BuiltVersionText()))),
      AeroButton1(new QPushButton("OK")) {
  setWindowTitle(" QORVEN");
  Image1->setObjectName("Image1");
  version->setObjectName("version");
  AeroButton1->setObjectName("AeroButton1");
  Image1->setPixmap(QPixmap::fromImage(ProductPicture(kPictureWidth, kPictureHeight)));
  Image1->setScaledContents(true);
  Image1->setFrameShape(QFrame::Box);
  Image1->setLineWidth(1);
  // Two pixels wider and taller than the picture, so the 1-pixel box frame on each side leaves
  // exactly 420 by 240 for the scaled picture.
  Image1->setFixedSize(kPictureWidth + 2, kPictureHeight + 2);
  Image1->installEventFilter(this);

  auto* layout = new QGridLayout(this);
  layout->addWidget(Image1, 0, 0, 1, 2);
  layout->addWidget(version, 1, 0, Qt::AlignLeft);
  layout->addWidget(AeroButton1, 1, 1, Qt::AlignRight);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  connect(AeroButton1, &QPushButton::clicked, this, &QWidget::close);
  SetTopmost(this, true);
}

void frmAcercade::mousePressEvent(QMouseEvent* /*event*/) { close(); }

void frmAcercade::keyPressEvent(QKeyEvent* /*event*/) { close(); }

bool frmAcercade::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image1 && event->type() == QEvent::MouseButtonPress) {
    close();
    // Returning true consumes the press here, so it does not travel on to the window as well.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void frmAcercade::showEvent(QShowEvent* event) {
  // No owner: the centre of the screen stands for it.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  QWidget::showEvent(event);
}

}  // namespace qorven
