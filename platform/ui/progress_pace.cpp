#include "platform/ui/progress_pace.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <cmath>

#include "surface/support/host_services.h"

namespace qorven {

ProgressPace::ProgressPace(QWidget& window, std::function<void()> show) : window_(window), show_(std::move(show)) {
  deferred_.setSingleShot(true);
  QObject::connect(&deferred_, &QTimer::timeout, &window_, [this] { showNow(false); });
}

void ProgressPace::Changed(bool atOnce) {
  const double now = Host().Seconds();
  const bool due = !shownAt_ || now - *shownAt_ >= kInterval;
  if (due) {
    shownAt_ = now;
    showNow(true);
    return;
  }
  // Shown at once, it keeps the rhythm.
  if (atOnce) {
    showNow(false);
    return;
  }
  if (deferred_.isActive()) return;
  deferred_.start(static_cast<int>(std::ceil((kInterval - (now - *shownAt_)) * 1000)));
}

void ProgressPace::Restart() { shownAt_.reset(); }

void ProgressPace::showNow(bool runLoop) {
  deferred_.stop();
  show_();
  // Paints at once what the widgets marked as changed, and nothing else: a whole
  // window repainted 25 times a second would cost more than the work it shows.
  QEvent paint(QEvent::UpdateRequest);
  QCoreApplication::sendEvent(&window_, &paint);
  if (runLoop) Host().DoEvents();
}

}  // namespace qorven
