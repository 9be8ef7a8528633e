/*
 * Keeps one process-wide current Status that long operations report to, and passes each report to
 * the handlers attached to it. ActiveStatus creates that Status on first use, Listen replaces it,
 * and StopListening drops it only when the caller is the current one. SendEvents throttles by the
 * host clock and turns an Escape answered with Cancel into the shared CancelRequested flag.
 */
#include "surface/support/status.h"

#include <limits>

#include "surface/support/host_services.h"

namespace qorven {

bool CancelRequested = false;

namespace {

std::shared_ptr<Status> active;
bool progressRunsMessageLoop = false;

}  // namespace

Status::Status() : nextEventTime_(-std::numeric_limits<double>::infinity()) { SendPhase("IDLE"); }

void Status::Listen() { active = shared_from_this(); }

void Status::StopListening() {
  if (active.get() == this) active.reset();
}

void Status::raiseProgress(std::int32_t& PercentComplete) {
  // Indexed, so a handler that attaches another handler does not invalidate the walk.
  for (std::size_t i = 0; i < progressHandlers_.size(); ++i) progressHandlers_[i](PercentComplete);
}

void Status::SendEvents(std::int32_t& PercentComplete, bool CheckTimer) {
  // A handler may Listen on another Status, releasing this one when it was only
  // ActiveStatus: it must live until the call ends.
  const std::shared_ptr<Status> alive = weak_from_this().lock();
  if (!Enabled) return;
  // Example: with Delay 0.5 and the last acting call ending at clock 10.0, nextEventTime_ is 10.5,
  // so a timed call acts only from clock 11.0 on.
  if (CheckTimer && Host().Seconds() - nextEventTime_ < Delay) return;
  raiseProgress(PercentComplete);
  if (progressRunsMessageLoop) Host().DoEvents();
  if (EscPressed()) {
    bool cancel = false;
    for (std::size_t i = 0; i < escKeyPressedHandlers_.size(); ++i) escKeyPressedHandlers_[i](cancel);
    if (cancel) {
      std::int32_t hundred = 100;
      raiseProgress(hundred);
      CancelRequested = true;
    }
  }
  nextEventTime_ = Host().Seconds() + Delay;
}

void Status::SendEvents(const std::int32_t& PercentComplete, bool CheckTimer) {
  // The copy lets handlers change the percentage without touching the caller's constant.
  std::int32_t percent = PercentComplete;
  SendEvents(percent, CheckTimer);
}

void Status::SendPhase(const std::string& strCode) {
  const std::shared_ptr<Status> alive = weak_from_this().lock();
  if (!Enabled) return;
  std::string code = strCode;
  for (std::size_t i = 0; i < statusPhaseHandlers_.size(); ++i) statusPhaseHandlers_[i](code);
}

Status& ActiveStatus() {
  if (!active) active = std::make_shared<Status>();
  return *active;
}

bool EscPressed() { return Host().EscapeKeyDown(); }

void SetProgressRunsMessageLoop(bool on) { progressRunsMessageLoop = on; }

// The shared pointer keeps this Status alive, so the destructor restores Enabled on the same
// object even if another Status has become current meanwhile.
SilencedStatus::SilencedStatus() : status_(ActiveStatus().shared_from_this()), saved_(status_->Enabled) {
  status_->Enabled = false;
}

SilencedStatus::~SilencedStatus() { status_->Enabled = saved_; }

}  // namespace qorven
