#pragma once

#include <string>
#include <vector>

#include "programs/adminsup/admin_state.h"
#include "programs/common/skip_failure.h"

namespace qorven {

// A file that an operation on surfaces did not write or delete, and why.
struct FailedStep {
  enum class Action { Write, Delete };
  Action action;
  std::string path;
  std::string reason;  // the failure's description
};

// Runs step, which writes or deletes the file at path; a failure it raises is added
// to failed. Returns whether the step ran to its end.
template <class Step>
bool RecordStep(std::vector<FailedStep>& failed, FailedStep::Action action, const std::string& path, Step&& step) {
  std::string reason;
  if (SkipFailure(step, &reason)) return true;
  failed.push_back({action, path, reason});
  return false;
}

// The message that reports failed steps: text `header`, then one line per step, in
// order: text kCouldNotWriteText or kCouldNotDeleteText, a blank, the path, ": " and
// the reason. Lines are separated by CR LF.
std::string FailureReport(const AdminState& state, int header, const std::vector<FailedStep>& failed);

// Shows FailureReport in a message box (OK button, exclamation icon, the program's
// title) through CurrentDesktop(); nothing when failed is empty.
void ShowFailures(const AdminState& state, int header, const std::vector<FailedStep>& failed);

}  // namespace qorven
