#include "platform/ui/qt_host_services.h"

#include <QCoreApplication>

#include "platform/ui/desktop.h"

namespace qorven {

namespace {

// Short enough that windows repaint and answer keys without a visible lag.
constexpr qint64 kPassInterval = 5;  // ms

}  // namespace

QtHostServices::QtHostServices() { sinceLastPass_.start(); }

void QtHostServices::DoEvents() {
  if (sinceLastPass_.elapsed() < kPassInterval) return;
  QCoreApplication::processEvents();
  sinceLastPass_.restart();
}

MsgBoxResult QtHostServices::MessageBox(const std::string& text, int style, const std::string& title) {
  return CurrentDesktop().MessageBox(text, style, title);
}

}  // namespace qorven
