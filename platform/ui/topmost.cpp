#include "platform/ui/topmost.h"

#include <QWidget>
#include <QWindow>

namespace qorven {

void SetTopmost(QWidget* hWnd, bool Topmost) {
  if (hWnd == nullptr) return;
  QWidget* window = hWnd->window();
  Qt::WindowFlags flags = window->windowFlags();
  if (flags.testFlag(Qt::WindowStaysOnTopHint) == Topmost) return;
  flags.setFlag(Qt::WindowStaysOnTopHint, Topmost);
  QWindow* native = window->windowHandle();
  if (native == nullptr) {
    // Not created yet: nothing is on screen, so the usual call cannot hide it.
    window->setWindowFlags(flags);
    return;
  }
  // QWidget::setWindowFlags would re-create the native window, hiding it and
  // losing its place; the hint is handed to the existing window instead.
  window->overrideWindowFlags(flags);
  native->setFlags(flags);
}

}  // namespace qorven
