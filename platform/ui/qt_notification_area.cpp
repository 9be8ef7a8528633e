/*
 * Keeps a process-wide list of tray icons, each known by its owner window and uID, and applies
 * add, modify and delete commands to it. Each entry holds guarded pointers, so a destroyed window
 * or tray icon reads as null instead of dangling. A tray icon's activations and balloon clicks are
 * wired at creation to DeliverNotifyIconMessage, using the callback message read at that moment; a
 * later NIM_MODIFY does not change it.
 */
#include "platform/ui/qt_notification_area.h"

#include <QApplication>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>
#include <algorithm>
#include <iostream>
#include <vector>

#include "platform/registry/printable_text.h"

namespace qorven {

namespace {

struct TrayIcon {
  QPointer<QWidget> owner;
  unsigned uID;
  QPointer<QSystemTrayIcon> tray;  // a child of the application, gone with it
};

std::vector<TrayIcon>& trayIcons() {
  static std::vector<TrayIcon> icons;
  return icons;
}

QSystemTrayIcon::MessageIcon balloonIcon(unsigned dwInfoFlags) {
  // Only the low two bits choose the balloon icon.
  switch (dwInfoFlags & 3) {
    case 1: return QSystemTrayIcon::Information;
    case 2: return QSystemTrayIcon::Warning;
    case 3: return QSystemTrayIcon::Critical;
    default: return QSystemTrayIcon::NoIcon;
  }
}

int messageOf(QSystemTrayIcon::ActivationReason reason) {
  switch (reason) {
    case QSystemTrayIcon::Context: return WM_RBUTTONUP;
    case QSystemTrayIcon::DoubleClick: return WM_LBUTTONDBLCLK;
    // Plain clicks, middle clicks and unknown activations all report as a left-button release.
    default: return WM_LBUTTONUP;
  }
}

QSystemTrayIcon* added(const NOTIFYICONDATA& data) {
  auto* tray = new QSystemTrayIcon(QCoreApplication::instance());
  QPointer<QWidget> owner = data.hWnd;
  // Without NIF_MESSAGE the callback is 0, which DeliverNotifyIconMessage ignores.
  const unsigned callback = data.uFlags & NIF_MESSAGE ? data.uCallbackMessage : 0;
  QObject::connect(tray, &QSystemTrayIcon::activated, tray, [owner, callback](QSystemTrayIcon::ActivationReason r) {
    DeliverNotifyIconMessage(owner, callback, messageOf(r));
  });
  QObject::connect(tray, &QSystemTrayIcon::messageClicked, tray,
                   [owner, callback] { DeliverNotifyIconMessage(owner, callback, NIN_BALLOONUSERCLICK); });
  trayIcons().push_back({owner, data.uID, tray});
  return tray;
}

}  // namespace

bool QtShellNotifyIcon(NotifyIconCommand dwMessage, const NOTIFYICONDATA& lpData) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr ||
      !QSystemTrayIcon::isSystemTrayAvailable()) {
    // Only a modify that carries non-empty balloon text is written out; adds and deletes just
    // fail.
    if (dwMessage == NIM_MODIFY && (lpData.uFlags & NIF_INFO) && !lpData.szInfo.isEmpty()) {
      std::cerr << PrintableLines(lpData.szInfoTitle.toStdString()) << ": "
                << PrintableLines(lpData.szInfo.toStdString()) << std::endl;
    }
    return false;
  }

  std::vector<TrayIcon>& icons = trayIcons();
  // Entries whose tray was destroyed, for example together with the application, are dropped
  // before the search so that they cannot match.
  std::erase_if(icons, [](const TrayIcon& icon) { return icon.tray.isNull(); });
  const auto found = std::find_if(icons.begin(), icons.end(), [&](const TrayIcon& icon) {
    // A destroyed owner's QPointer reads as null, so such an entry matches only a null hWnd.
    return icon.owner == lpData.hWnd && icon.uID == lpData.uID;
  });
  QSystemTrayIcon* tray = nullptr;
  switch (dwMessage) {
    case NIM_ADD:
      if (found != icons.end()) return false;
      tray = added(lpData);
      break;
    case NIM_MODIFY:
      if (found == icons.end()) return false;
      tray = found->tray;
      break;
    case NIM_DELETE:
      if (found == icons.end()) return false;
      // Deleting the tray nulls its QPointer, and the entry is erased at once as well.
      delete found->tray;
      icons.erase(found);
      return true;
  }
  if (lpData.uFlags & NIF_ICON) tray->setIcon(lpData.hIcon);
  if (lpData.uFlags & NIF_TIP) tray->setToolTip(lpData.szTip);
  // The tray shows no icon without a picture: it appears once it has one.
  if (!tray->isVisible() && !tray->icon().isNull()) tray->show();
  if (lpData.uFlags & NIF_INFO) {
    tray->showMessage(lpData.szInfoTitle, lpData.szInfo, balloonIcon(lpData.dwInfoFlags),
                      static_cast<int>(std::min(lpData.uTimeout, 2147483647u)));
  }
  return true;
}

}  // namespace qorven
