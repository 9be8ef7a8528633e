#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace qorven::testing_support {

// Counts the paints a widget receives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int Count = 0;

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Count;
    return false;
  }
};

}  // namespace qorven::testing_support
