/*
 * Keeps down_ in step with the Escape key by watching every event the application dispatches; the
 * filter only observes and never swallows an event.
 */
#include "platform/ui/escape_key.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

namespace qorven {

EscapeKey::EscapeKey() {
  if (QCoreApplication* application = QCoreApplication::instance()) application->installEventFilter(this);
}

EscapeKey::~EscapeKey() {
  if (QCoreApplication* application = QCoreApplication::instance()) application->removeEventFilter(this);
}

bool EscapeKey::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto* key = static_cast<QKeyEvent*>(event);
      // Auto-repeats are skipped, so only the real press and the real release of Escape move
      // down_.
      if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) down_ = event->type() == QEvent::KeyPress;
      break;
    }
    // The release will then go to another application, so the key is taken as up.
    case QEvent::ApplicationDeactivate: down_ = false; break;
    default: break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace qorven
