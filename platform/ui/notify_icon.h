#pragma once

#include <QIcon>
#include <QString>

class QWidget;

namespace qorven {

// Commands of the desktop's notification area.
enum NotifyIconCommand : int {
  NIM_ADD = 0,
  NIM_MODIFY = 1,
  NIM_DELETE = 2,
};

// The parts of a record that a command carries, combined by addition.
enum NotifyIconFlags : unsigned {
  NIF_MESSAGE = 1,
  NIF_ICON = 2,
  NIF_TIP = 4,
  NIF_INFO = 16,
};

// The callback message that reports an icon's notifications as mouse moves.
constexpr unsigned WM_MOUSEMOVE = 512;

// Notifications of an icon, as the message numbers its owner receives.
enum NotifyIconMessage : int {
  WM_LBUTTONUP = 514,
  WM_LBUTTONDBLCLK = 515,
  WM_RBUTTONUP = 517,
  NIN_BALLOONHIDE = 1027,
  NIN_BALLOONTIMEOUT = 1028,
  NIN_BALLOONUSERCLICK = 1029,
};

// The record of one notification-area icon. An icon is known by its owner window
// and uID. The texts are cut to their field lengths by the caller: 128 characters
// for szTip, 256 for szInfo, 64 for szInfoTitle.
struct NOTIFYICONDATA {
  unsigned cbSize = 488;
  QWidget* hWnd = nullptr;  // the owner window
  unsigned uID = 0;
  unsigned uFlags = 0;            // which of the parts below the command sets (NotifyIconFlags)
  unsigned uCallbackMessage = 0;  // with NIF_MESSAGE: WM_MOUSEMOVE, see DeliverNotifyIconMessage
  QIcon hIcon;
  QString szTip;
  unsigned dwState = 0;
  unsigned dwStateMask = 0;
  QString szInfo;
  unsigned uTimeout = 0;  // ms
  QString szInfoTitle;
  unsigned dwInfoFlags = 0;  // balloon icon: 0 none, 1 information, 2 warning, 3 error
};

// Reports a notification of an icon to its owner window as the desktop does: when
// the icon's callback message is WM_MOUSEMOVE, the owner receives a mouse move
// (with the buttons now down) whose x coordinate, in pixels, is the message number.
// The owner must track the mouse to receive it.
void DeliverNotifyIconMessage(QWidget* hWnd, unsigned uCallbackMessage, int message);

}  // namespace qorven
