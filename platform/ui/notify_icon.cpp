/*
 * Turns a notification-area notification into a synchronous mouse move sent to the icon's owner
 * window.
 */
#include "platform/ui/notify_icon.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>

namespace qorven {

void DeliverNotifyIconMessage(QWidget* hWnd, unsigned uCallbackMessage, int message) {
  // Any other callback message, including the 0 of an icon added without NIF_MESSAGE, delivers
  // nothing.
  if (hWnd == nullptr || uCallbackMessage != WM_MOUSEMOVE) return;
  const QPointF position(message, 0);
  QMouseEvent move(QEvent::MouseMove, position, hWnd->mapToGlobal(position), Qt::NoButton,
                   QGuiApplication::mouseButtons(), QGuiApplication::keyboardModifiers());
  QCoreApplication::sendEvent(hWnd, &move);
}

}  // namespace qorven
