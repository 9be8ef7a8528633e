#pragma once

#include <QString>
#include <cstdint>
#include <string>

#include "platform/ui/notify_icon.h"

class QWidget;

namespace qorven {

// The most characters of a balloon's text that the icon shows.
inline constexpr int kBalloonLength = 256;

// What the owner of a notification-area icon receives from it: one call per
// event, none with arguments. The defaults do nothing.
class clsSysTrayEvents {
 public:
  virtual ~clsSysTrayEvents() = default;
  virtual void LeftClick() {}
  virtual void RightClick() {}
  virtual void DoubleClick() {}
  virtual void BalloonHide() {}
  virtual void BalloonTimeOut() {}
  virtual void BalloonClicked() {}
};

// One window's icon in the desktop's notification area, with its tooltip and
// balloons. Every change goes to the desktop (CurrentDesktop().ShellNotifyIcon)
// with the one record the object keeps; the results are not tested. Calls before
// Init send a record without owner window, which changes nothing on the desktop.
// The icon reports its clicks to the owner window as mouse moves (WM_MOUSEMOVE);
// the window passes their x to MouseMove, which raises the events.
class clsSysTray {
 public:
  // events: receives the events (not owned; may be null).
  explicit clsSysTray(clsSysTrayEvents* events);
  // Removes the icon from the notification area.
  ~clsSysTray();
  clsSysTray(const clsSysTray&) = delete;
  clsSysTray& operator=(const clsSysTray&) = delete;

  // Adds the icon, with the window's icon and the tooltip, for the window.
  void Init(QWidget* pfrm, const std::string& pstrTooltip);

  // Shows the window's icon in the notification area.
  void SetIcon(QWidget* pfrm);

  // The whole tooltip text last set; the icon shows its first 128 characters.
  const std::string& TooltipText() const { return tooltip_; }
  void TooltipText(const std::string& text);

  // Shows a balloon: text (first kBalloonLength characters), icon code (0 none, 1
  // information, 2 warning, 3 error), title (first 64 characters), time-out in ms.
  void ShowBalloonTip(const std::string& pstrMessage, std::int32_t penIcon, const std::string& pstrTitle,
                      double plngTimeout);

  // Raises the event that the icon's message x stands for: WM_LBUTTONUP LeftClick,
  // WM_RBUTTONUP RightClick, WM_LBUTTONDBLCLK DoubleClick, NIN_BALLOONHIDE
  // BalloonHide, NIN_BALLOONTIMEOUT BalloonTimeOut, NIN_BALLOONUSERCLICK
  // BalloonClicked; any other x raises nothing. Button is not read.
  void MouseMove(int Button, std::int32_t x);

  // Makes the icon from what the widget shows (its top-left 32 by 32 pixels decide
  // the transparency) and shows it: with a negative colour every pixel is opaque,
  // otherwise the pixels of that colour (red + green * 256 + blue * 65536) in the
  // top-left 32 by 32 are transparent. Nothing changes when no icon can be made.
  void DrawIcon(QWidget* ppic, std::int32_t plngTransparentColor);

  // The record as last sent, for those who need to see what the desktop was given.
  const NOTIFYICONDATA& Data() const { return nid_; }

 private:
  void send(NotifyIconCommand command, unsigned flags);

  clsSysTrayEvents* events_;
  NOTIFYICONDATA nid_;
  std::string tooltip_;
};

}  // namespace qorven
