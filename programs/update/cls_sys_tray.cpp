/*
 * Keeps one notification-icon record and sends it to the desktop each time a field changes,
 * together with a command and the flags of the fields that changed. Init adds the icon, and
 * SetIcon, TooltipText, ShowBalloonTip and DrawIcon then each fill their own fields and send a
 * modify. The icon's notifications come back through MouseMove, which turns a message number into
 * a call on the events object.
 */
#include "programs/update/cls_sys_tray.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <algorithm>

#include "platform/ui/desktop.h"

namespace qorven {

namespace {

constexpr qsizetype kTipLength = 128;
constexpr qsizetype kInfoTitleLength = 64;
constexpr int kMaskSize = 32;

// The first `length` characters of the text.
QString cut(const std::string& text, qsizetype length) {
  // Length is counted in UCS-4 code points, so a character outside the Basic Multilingual Plane
  // counts as one and is never split in half.
  const QString whole = QString::fromStdString(text);
  const QList<uint> characters = whole.toUcs4();
  if (characters.size() <= length) return whole;
  // Only the first `length` code points are rebuilt into a QString; a text of 130 characters cut
  // at 128 loses its last 2.
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), length);
}

QIcon iconOf(const QWidget* window) { return window != nullptr ? window->windowIcon() : QIcon(); }

// The image with the pixels of the colour in its top-left 32 by 32 made transparent.
QImage maskedImage(QImage image, std::int32_t colour) {
  image = image.convertToFormat(QImage::Format_ARGB32);
  // The colour keeps red in its low byte, green in the next and blue in the third, so 255 + 255 *
  // 65536 gives red 255, green 0, blue 255; rgb() makes the result fully opaque.
  const QRgb transparent = QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF).rgb();
  for (int y = 0; y < std::min(kMaskSize, image.height()); ++y) {
    for (int x = 0; x < std::min(kMaskSize, image.width()); ++x) {
      // The pixel's alpha is forced to opaque before the comparison, so a pixel matches on its
      // colour alone.
      if ((image.pixel(x, y) | 0xFF000000u) == transparent) image.setPixel(x, y, qRgba(0, 0, 0, 0));
    }
  }
  return image;
}

}  // namespace

clsSysTray::clsSysTray(clsSysTrayEvents* events) : events_(events) { nid_.uID = 1; }

// NIM_DELETE is sent with no flags; the window and uID still name the icon to remove.
clsSysTray::~clsSysTray() { send(NIM_DELETE, 0); }

void clsSysTray::send(NotifyIconCommand command, unsigned flags) {
  nid_.uFlags = flags;
  CurrentDesktop().ShellNotifyIcon(command, nid_);
}

void clsSysTray::Init(QWidget* pfrm, const std::string& pstrTooltip) {
  nid_.hWnd = pfrm;
  nid_.hIcon = iconOf(pfrm);
  nid_.uID = 1;
  // With this callback message the owner window receives the icon's notifications as mouse moves
  // whose x is the notification.
  nid_.uCallbackMessage = WM_MOUSEMOVE;
  // The add carries only the callback message; the icon and the tooltip follow as separate
  // modifies.
  send(NIM_ADD, NIF_MESSAGE);
  SetIcon(pfrm);
  TooltipText(pstrTooltip);
}

void clsSysTray::SetIcon(QWidget* pfrm) {
  nid_.hIcon = iconOf(pfrm);
  send(NIM_MODIFY, NIF_ICON);
}

void clsSysTray::TooltipText(const std::string& text) {
  tooltip_ = text;
  nid_.szTip = cut(text, kTipLength);
  send(NIM_MODIFY, NIF_TIP);
}

void clsSysTray::ShowBalloonTip(const std::string& pstrMessage, std::int32_t penIcon, const std::string& pstrTitle,
                                double plngTimeout) {
  nid_.szInfo = cut(pstrMessage, kBalloonLength);
  nid_.szInfoTitle = cut(pstrTitle, kInfoTitleLength);
  // Non-positive and NaN timeouts become 0, and larger values are truncated and capped at the
  // unsigned maximum; 30000.7 gives 30000.
  nid_.uTimeout = plngTimeout > 0 ? static_cast<unsigned>(std::min(plngTimeout, 4294967295.0)) : 0;
  nid_.dwInfoFlags = static_cast<unsigned>(penIcon);
  send(NIM_MODIFY, NIF_INFO);
}

void clsSysTray::MouseMove(int /*Button*/, std::int32_t x) {
  if (events_ == nullptr) return;
  switch (x) {
    case WM_LBUTTONUP: events_->LeftClick(); break;
    case WM_RBUTTONUP: events_->RightClick(); break;
    case WM_LBUTTONDBLCLK: events_->DoubleClick(); break;
    case NIN_BALLOONHIDE: events_->BalloonHide(); break;
    case NIN_BALLOONTIMEOUT: events_->BalloonTimeOut(); break;
    case NIN_BALLOONUSERCLICK: events_->BalloonClicked(); break;
    default: break;
  }
}

void clsSysTray::DrawIcon(QWidget* ppic, std::int32_t plngTransparentColor) {
  if (ppic == nullptr) return;
  const QImage picture = ppic->grab().toImage();
  if (picture.isNull()) return;
  // With a negative colour the image is converted to an opaque format, so no pixel stays
  // transparent.
  const QImage image = plngTransparentColor < 0 ? picture.convertToFormat(QImage::Format_RGB32)
                                                : maskedImage(picture, plngTransparentColor);
  nid_.hIcon = QIcon(QPixmap::fromImage(image));
  send(NIM_MODIFY, NIF_ICON);
}

}  // namespace qorven
