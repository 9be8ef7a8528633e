#pragma once

#include <QTimer>
#include <functional>
#include <optional>

class QWidget;

namespace qorven {

// How every window of the suite shows the progress of work that reports far more
// often than a screen can follow (the triangulation reports once per point). The
// window keeps the latest value, caption and label it is given and tells the pace
// that they changed; the pace puts them on screen (show, then a repaint of what
// changed) at the first change, at one marked at once (a step begins, the work ends),
// and otherwise at most once per interval of the host's clock (Host().Seconds()); the
// showings on that rhythm, the first included, also let the message loop run once.
// A change that is not shown at once is shown when the message loop next runs after
// the interval, so the window never keeps an old state once the work is over.
class ProgressPace {
 public:
  // Seconds between two showings.
  static constexpr double kInterval = 0.04;

  // window: the window whose changed parts are repainted; show: sets its widgets
  // from the state it keeps. Neither is owned; the window outlives the pace.
  ProgressPace(QWidget& window, std::function<void()> show);
  ProgressPace(const ProgressPace&) = delete;
  ProgressPace& operator=(const ProgressPace&) = delete;

  // The state changed. atOnce: a change to show now, off the pace: a step of the
  // window's work begins, or that work has ended (not the end of a library loop: nested
  // work ends many times within one interval).
  void Changed(bool atOnce = false);

  // New work begins: its first change shows at once.
  void Restart();

 private:
  // Sets the widgets and repaints what changed; with runLoop, then lets the message
  // loop run once.
  void showNow(bool runLoop);

  QWidget& window_;
  std::function<void()> show_;
  std::optional<double> shownAt_;  // the last showing on the pace's own rhythm
  QTimer deferred_;
};

}  // namespace qorven
