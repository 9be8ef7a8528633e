/*
 * Keeps the state of the progress window and the cancel question apart from their widgets. It
 * validates the bar's range and value and hands them to the ProgressFormView. It also owns a
 * Status whose progress and Escape events move the bar and raise the question.
 */
#include "programs/modterr/progress_form.h"

#include "platform/ui/desktop.h"
#include "programs/common/skip_failure.h"
#include "surface/support/automation_error.h"
#include "surface/support/host_services.h"
#include "surface/support/number_text.h"

namespace qorven {
namespace {

constexpr std::int32_t errInvalidPropertyValue = 380;

}  // namespace

ProgressForm::ProgressForm(ProgressFormView& view, const MessageList& texts) : view_(view), texts_(texts) {}

ProgressForm::~ProgressForm() {
  // Library events must not reach a window that is gone.
  if (status_) status_->Enabled = false;
}

std::string ProgressForm::Text(int n) const { return n <= texts_.Count() ? texts_.Text(n) : std::string(); }

void ProgressForm::ListenToNewStatus() {
  // The old Status is disabled before it is dropped, since its handlers capture this window.
  if (status_) status_->Enabled = false;
  status_ = std::make_shared<Status>();
  status_->OnProgress([this](std::int32_t& percent) { OnProgress(percent); });
  status_->OnEscKeyPressed([this](bool& cancel) { OnEscKeyPressed(cancel); });
  status_->Listen();
}

void ProgressForm::Show() {
  // The first Show resets the bar to 0..100 at 0 and runs one message-loop pass; later calls only
  // set the caption again.
  if (!loaded_) {
    loaded_ = true;
    minimum_ = 0;
    maximum_ = 100;
    value_ = 0;
    view_.ShowProgress(Text(4));
    showBar();
    Host().DoEvents();
  } else {
    view_.ShowProgress(Text(4));
  }
}

void ProgressForm::Close() {
  if (!loaded_) return;
  loaded_ = false;
  view_.CloseProgress();
}

void ProgressForm::showBar() { view_.SetBar(minimum_, maximum_, value_); }

void ProgressForm::SetMinimum(std::int32_t minimum) {
  // The minimum must stay below the current maximum, so with a range of 0..100, SetMinimum(100)
  // raises; a value below the new minimum is moved up to it.
  if (minimum >= maximum_) Raise(errInvalidPropertyValue, "Invalid property value");
  minimum_ = minimum;
  if (value_ < minimum_) value_ = minimum_;
  showBar();
}

void ProgressForm::SetMaximum(std::int32_t maximum) {
  if (maximum <= minimum_) Raise(errInvalidPropertyValue, "Invalid property value");
  maximum_ = maximum;
  if (value_ > maximum_) value_ = maximum_;
  showBar();
}

void ProgressForm::SetValue(std::int32_t value) {
  if (value < minimum_ || value > maximum_) Raise(errInvalidPropertyValue, "Invalid property value");
  value_ = value;
  showBar();
}

void ProgressForm::ShowLabel(const std::string& text) {
  view_.SetLabel(text);
  view_.RepaintLabel();
}

void ProgressForm::OnProgress(std::int32_t PercentComplete) {
  // A percent outside the bar's range raises in SetValue; SkipFailure lets the label still show
  // it, so 120 on a 0..100 bar leaves the bar unchanged and sets the label to 120.
  if (status_) status_->Delay = 5;
  (void)SkipFailure([&] { SetValue(PercentComplete); });
  ShowLabel(NumberText(PercentComplete));
}

void ProgressForm::OnEscKeyPressed(bool& /*Cancel*/) { view_.ShowCancelQuestion(Text(2), Text(3)); }

void ProgressForm::AskOnEscape() {
  bool cancel = false;
  if (EscPressed()) OnEscKeyPressed(cancel);
}

// Ends the whole server process with exit status 1.
void ProgressForm::OnCancelYes() { CurrentDesktop().EndProcess(1); }

void ProgressForm::OnCancelNo() { view_.CloseCancelQuestion(); }

void ProgressForm::StopReporting() {
  // Only an enabled Status closes the window, so a second call changes nothing.
  if (!status_ || !status_->Enabled) return;
  status_->Enabled = false;
  Close();
}

}  // namespace qorven
