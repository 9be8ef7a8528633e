/*
 * Keeps one step name and a percentage that only rises within a step. These are fed by Begin, by
 * item counts and by the events of a followed Status, and changed_ is called after each change.
 */
#include "programs/common/step_progress.h"

#include <algorithm>

namespace qorven {

StepProgress::StepProgress(std::function<void(bool began)> changed) : changed_(std::move(changed)) {}

void StepProgress::Follow(Status& status, std::function<std::string(const std::string& code)> phaseName) {
  status.OnProgress([this](std::int32_t& percent) { Report(percent); });
  status.OnStatusPhase([this, phaseName = std::move(phaseName)](std::string& code) {
    const std::string name = phaseName(code);
    if (!name.empty()) Begin(name);
  });
}

void StepProgress::Begin(const std::string& name) {
  step_ = subject_.empty() ? name : subject_ + ": " + name;
  percent_ = 0;
  changed_(true);
}

// For 45 of 90 items this reports 45 * 100 / 90 = 50. done is held to 0..total first, and a total
// of 0 or below reports 100.
void StepProgress::Count(std::int64_t done, std::int64_t total) {
  // Called once per item: only a new whole percentage reaches the window.
  Report(total > 0 ? static_cast<std::int32_t>(std::clamp<std::int64_t>(done, 0, total) * 100 / total) : 100);
}

std::function<void(std::int64_t done, std::int64_t total)> StepProgress::Counter() {
  return [this](std::int64_t done, std::int64_t total) { Count(done, total); };
}

void StepProgress::Report(std::int32_t percent) {
  percent = std::clamp(percent, 0, 100);
  if (percent <= percent_) return;
  percent_ = percent;
  changed_(false);
}

}  // namespace qorven
