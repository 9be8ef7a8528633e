/*
 * Adapts the library's host services to Qt: DoEvents throttles passes of the application's event
 * loop, and message boxes defer to the current desktop.
 */
#include "platform/ui/qt_host_services.h"

#include <QCoreApplication>

#include "platform/ui/desktop.h"

namespace qorven {

QtHostServices::QtHostServices(std::chrono::milliseconds passInterval) : passInterval_(passInterval.count()) {}

void QtHostServices::DoEvents() {
  // QElapsedTimer is invalid until its first start, so the first call always runs a pass; with the
  // 5 ms default, a call 3 ms after a pass returns at once.
  if (sinceLastPass_.isValid() && sinceLastPass_.elapsed() < passInterval_) return;
  QCoreApplication::processEvents();
  sinceLastPass_.start();
}

MsgBoxResult QtHostServices::MessageBox(const std::string& text, int style, const std::string& title) {
  return CurrentDesktop().MessageBox(text, style, title);
}

}  // namespace qorven
