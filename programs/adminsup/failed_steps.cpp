/*
 * Turns the recorded failed writes and deletes into one report, header text first, and shows it
 * only when there is at least one.
 */
#include "programs/adminsup/failed_steps.h"

#include "platform/ui/desktop.h"

namespace qorven {

std::string FailureReport(const AdminState& state, int header, const std::vector<FailedStep>& failed) {
  std::string report = state.Text(header);
  for (const FailedStep& step : failed) {
    // Each step's line starts with text 96 for a write or text 97 for a delete.
    const int verb = step.action == FailedStep::Action::Write ? kCouldNotWriteText : kCouldNotDeleteText;
    report += "\r\n" + state.Text(verb) + " " + step.path + ": " + step.reason;
  }
  return report;
}

void ShowFailures(const AdminState& state, int header, const std::vector<FailedStep>& failed) {
  if (failed.empty()) return;
  CurrentDesktop().MessageBox(FailureReport(state, header, failed), vbOKOnly + vbExclamation, "");
}

}  // namespace qorven
