#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "surface/support/status.h"

namespace qorven {

// What a window shows of a long job: the step that runs, named in its status line, and
// how far that step has got, from 0 to 100, so that the bar runs once per step. The
// program names its own steps and counts their items; library work inside a step
// reports through the Status that the job follows: its progress moves the bar, and each
// of its phases that the program names begins a step of its own. Within a step the
// percentage only rises: nested work that starts its own count again holds the bar
// until its count passes it.
class StepProgress {
 public:
  // changed(began): the step or its percentage changed; began when a step began, whose
  // name the window shows at once.
  explicit StepProgress(std::function<void(bool began)> changed);
  StepProgress(const StepProgress&) = delete;
  StepProgress& operator=(const StepProgress&) = delete;

  // Follows status: its Progress sets the step's percentage, and its StatusPhase begins
  // the step that phaseName names for the phase code ("" leaves the step running).
  // status must not outlive this object while it raises events.
  void Follow(Status& status, std::function<std::string(const std::string& code)> phaseName);

  // The steps that begin from now on concern `subject` (a surface, a zone): each shows
  // as subject, ": " and its name; none when empty.
  void SetSubject(const std::string& subject) { subject_ = subject; }
  // A step named `name` begins at 0.
  void Begin(const std::string& name);
  // done of total items of the step are done (total 0 counts as done).
  void Count(std::int64_t done, std::int64_t total);
  // Count as a callable, for work that reports its items: each call counts the step
  // that runs then.
  std::function<void(std::int64_t done, std::int64_t total)> Counter();
  // The step is percent done (held to 0..100).
  void Report(std::int32_t percent);

  const std::string& Step() const { return step_; }
  std::int32_t Percent() const { return percent_; }

 private:
  std::function<void(bool began)> changed_;
  std::string subject_;
  std::string step_;
  std::int32_t percent_ = 0;
};

}  // namespace qorven
