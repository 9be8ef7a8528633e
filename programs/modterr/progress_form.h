#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "programs/common/message_list.h"
#include "surface/support/status.h"

namespace qorven {

// What the terrain modeller's two windows show: the progress window (frmProgress,
// a bar and a label) and the cancel question (frmCancel). The Qt widgets implement
// it; tests record it.
class ProgressFormView {
 public:
  virtual ~ProgressFormView() = default;
  // Loads the progress window, topmost, with its caption, and shows it modeless.
  virtual void ShowProgress(const std::string& caption) = 0;
  virtual void CloseProgress() = 0;
  // The bar and the label are kept as set; RepaintLabel shows them, at the window's
  // pace, with a pass of the message loop.
  virtual void SetBar(std::int32_t minimum, std::int32_t maximum, std::int32_t value) = 0;
  virtual void SetLabel(const std::string& text) = 0;
  virtual void RepaintLabel() = 0;
  // Shows the cancel question modeless, topmost, with its button captions.
  virtual void ShowCancelQuestion(const std::string& yesCaption, const std::string& noCaption) = 0;
  virtual void CloseCancelQuestion() = 0;
};

// The logic of the progress window and the cancel question. The bar refuses a range
// whose maximum is not above its minimum, and a value outside its range, with
// Invalid property value (380), changing nothing.
class ProgressForm {
 public:
  // Texts 2 and 3 (the question's buttons) and 4 (the caption) of texts are used.
  ProgressForm(ProgressFormView& view, const MessageList& texts);
  ~ProgressForm();
  ProgressForm(const ProgressForm&) = delete;
  ProgressForm& operator=(const ProgressForm&) = delete;

  // A new enabled Status whose events this window handles, made ActiveStatus.
  void ListenToNewStatus();
  // The Status the window listens to; none before ListenToNewStatus.
  const std::shared_ptr<Status>& WindowStatus() const { return status_; }

  // Loads the window when it is not loaded (one message-loop pass), and shows it.
  void Show();
  void Close();
  bool Loaded() const { return loaded_; }

  void SetMinimum(std::int32_t minimum);
  void SetMaximum(std::int32_t maximum);
  void SetValue(std::int32_t value);
  std::int32_t Maximum() const { return maximum_; }

  // Sets the label and shows it with the bar, at the window's pace: a loop over a
  // million lines may call it for every line.
  void ShowLabel(const std::string& text);

  // The Status's handlers.
  void OnProgress(std::int32_t PercentComplete);
  void OnEscKeyPressed(bool& Cancel);

  // Shows the cancel question while Escape is down: for the server's own long loops,
  // as its Status does during the library's.
  void AskOnEscape();

  // The question's buttons: Yes ends the server at once, No closes the question.
  void OnCancelYes();
  void OnCancelNo();

  // When the Status is enabled: disables it and closes the window.
  void StopReporting();

  // Text n of the message list; empty when the list has no such text.
  std::string Text(int n) const;

 private:
  void showBar();

  ProgressFormView& view_;
  const MessageList& texts_;
  std::shared_ptr<Status> status_;
  bool loaded_ = false;
  std::int32_t minimum_ = 0, maximum_ = 100, value_ = 0;
};

}  // namespace qorven
