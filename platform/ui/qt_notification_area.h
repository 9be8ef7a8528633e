#pragma once

#include "platform/ui/notify_icon.h"

namespace qorven {

// The notification area of the Qt desktop: each icon is a QSystemTrayIcon owned by
// the application, its balloons are the icon's messages, and its activations and
// balloon clicks reach the owner window through DeliverNotifyIconMessage. Without a
// system tray (or a QApplication), every command returns false and a balloon's
// title and text go to standard error, as message boxes do without a desktop.
bool QtShellNotifyIcon(NotifyIconCommand dwMessage, const NOTIFYICONDATA& lpData);

}  // namespace qorven
