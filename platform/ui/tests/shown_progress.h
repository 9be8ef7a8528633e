#pragma once

#include <gtest/gtest.h>

#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QProgressBar>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace qorven::testing_support {

// Records what a window puts on screen of a long job: at every paint of its bar or of
// its status line, the line's text, the bar's value as a percentage of its range and
// whether the bar shows (a frame; a paint that shows nothing new adds none).
class ShownProgress : public QObject {
 public:
  struct Frame {
    std::string status;
    int percent;
    bool barShown;
    bool operator==(const Frame&) const = default;
  };

  ShownProgress(QProgressBar* bar, QLabel* status) : bar_(bar), status_(status) {
    bar->installEventFilter(this);
    status->installEventFilter(this);
  }

  std::vector<Frame> Frames;

  // The frames show the steps in this order, each by its status text; from the first
  // step the bar shows until it hides for good (the job's end); within a step the bar
  // never goes back; and the bar rises within its step at least `rises` times.
  testing::AssertionResult MovesThrough(const std::vector<std::string>& steps, int rises = 5) const {
    std::size_t next = 0;
    int risen = 0;
    bool ended = false;
    for (std::size_t f = 0; f < Frames.size(); ++f) {
      const Frame& frame = Frames[f];
      if (next < steps.size() && frame.status == steps[next]) ++next;
      if (next == 0) continue;  // before the job
      if (!frame.barShown) {
        ended = true;
        continue;
      }
      if (ended) return testing::AssertionFailure() << "the bar shows again at frame " << f << describe();
      if (f == 0 || Frames[f - 1].status != frame.status) continue;
      if (frame.percent < Frames[f - 1].percent) {
        return testing::AssertionFailure() << "the bar goes back at frame " << f << describe();
      }
      if (frame.percent > Frames[f - 1].percent) ++risen;
    }
    if (next < steps.size()) {
      return testing::AssertionFailure() << "step \"" << steps[next] << "\" never shows in order" << describe();
    }
    if (risen < rises) return testing::AssertionFailure() << "the bar rises " << risen << " times" << describe();
    return testing::AssertionSuccess();
  }

  // The percentages the bar shows under a status.
  std::set<int> PercentsOf(const std::string& status) const {
    std::set<int> shown;
    for (const Frame& frame : Frames) {
      if (frame.status == status && frame.barShown) shown.insert(frame.percent);
    }
    return shown;
  }

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      const int range = std::max(1, bar_->maximum() - bar_->minimum());
      const Frame frame{status_->text().toStdString(), (bar_->value() - bar_->minimum()) * 100 / range,
                        bar_->isVisible()};
      if (Frames.empty() || !(Frames.back() == frame)) Frames.push_back(frame);
    }
    return false;
  }

 private:
  std::string describe() const {
    std::string shown = "\nframes:";
    for (const Frame& frame : Frames) {
      shown += "\n  " + std::to_string(frame.percent) + (frame.barShown ? "% " : "% (hidden) ") + frame.status;
    }
    return shown;
  }

  QProgressBar* bar_;
  QLabel* status_;
};

}  // namespace qorven::testing_support
