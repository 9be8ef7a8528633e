#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "surface/support/variant.h"

namespace qorven {

// The progress, phase and cancel event source of the library's long operations.
// Every operation reports to ActiveStatus(); a program makes its own Status current
// with Listen and attaches handlers to its three events. A Status lives in a
// std::shared_ptr (Listen needs one).
class Status : public AutomationObject, public std::enable_shared_from_this<Status> {
 public:
  double Delay = 0.5;   // throttle interval of SendEvents, in seconds
  bool Enabled = true;  // when false, SendEvents and SendPhase do nothing at all

  using ProgressHandler = std::function<void(std::int32_t& PercentComplete)>;
  using EscKeyPressedHandler = std::function<void(bool& Cancel)>;
  using StatusPhaseHandler = std::function<void(std::string& strCode)>;

  // Announces "IDLE", which no handler can hear yet.
  Status();
  const char* ClassName() const override { return "Status"; }

  // Makes this object ActiveStatus, releasing the one held before.
  void Listen();
  // When this object is ActiveStatus, releases it: the next report goes to a new
  // Status with no listener. Otherwise does nothing, so that an owner going away
  // never silences the Status that another one listens to.
  void StopListening();

  // Reports progress. With CheckTimer, acts only when Delay seconds have passed
  // since the end of the last call that acted (so acting calls are at least
  // 2 x Delay apart); without it, always acts. Acting raises Progress with the
  // caller's variable (a handler may change it), lets the message loop run when the
  // program asked for that, and while Escape is down raises EscKeyPressed: a handler
  // that answers Cancel raises Progress with 100 and sets CancelRequested.
  void SendEvents(std::int32_t& PercentComplete, bool CheckTimer = true);
  void SendEvents(const std::int32_t& PercentComplete, bool CheckTimer = true);

  // Raises StatusPhase with the phase code at once, when Enabled.
  void SendPhase(const std::string& strCode);

  // Handlers run in the order attached, synchronously, on the reporting thread.
  void OnProgress(ProgressHandler handler) { progressHandlers_.push_back(std::move(handler)); }
  void OnEscKeyPressed(EscKeyPressedHandler handler) { escKeyPressedHandlers_.push_back(std::move(handler)); }
  void OnStatusPhase(StatusPhaseHandler handler) { statusPhaseHandlers_.push_back(std::move(handler)); }

 private:
  void raiseProgress(std::int32_t& PercentComplete);

  // End of the last acting call plus Delay, on the host's monotonic clock; the first
  // call always acts.
  double nextEventTime_;
  std::vector<ProgressHandler> progressHandlers_;
  std::vector<EscKeyPressedHandler> escKeyPressedHandlers_;
  std::vector<StatusPhaseHandler> statusPhaseHandlers_;
};

// The Status that receives every report; created, with no listener, on first use.
Status& ActiveStatus();

// The library-wide interrupt flag: set by SendEvents on a cancel, cleared by the
// loop that finds it set.
extern bool CancelRequested;

// Whether the Escape key is down now.
bool EscPressed();

// Whether SendEvents lets the program's message loop run once after each Progress
// (the surface builder and the volume calculator turn this on). Off by default.
void SetProgressRunsMessageLoop(bool on);

// Saves Enabled of ActiveStatus and turns it off for nested work that would report
// on its own; restores the saved value when it goes out of scope, on every path.
class SilencedStatus {
 public:
  SilencedStatus();
  ~SilencedStatus();
  SilencedStatus(const SilencedStatus&) = delete;
  SilencedStatus& operator=(const SilencedStatus&) = delete;

 private:
  std::shared_ptr<Status> status_;
  bool saved_;
};

}  // namespace qorven
