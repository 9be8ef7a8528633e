#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/desktop.h"

namespace qorven {

// Thrown by ScriptedDesktop::EndProcess in place of ending the test's process. It
// derives from no standard exception, so a handler that skips failing steps lets it
// through.
struct ProcessEnded {
  int exitStatus;
};

// A desktop for tests: answers from a script and records every request in order.
class ScriptedDesktop : public Desktop {
 public:
  enum class Kind { MessageBox, OpenFileName, SaveFileName, Help, Folder, Balloon };
  struct Request {
    Kind kind;
    std::string text;  // message or balloon text; dialog title; help file; folder
    int style = 0;     // message box style; balloon icon; help topic
    std::string title;  // message box or balloon title; dialog folder
    ReplaceQuestion replace = ReplaceQuestion::Dialog;  // a save dialog's: who asks before replacing
  };
  struct NotifyIconCall {
    NotifyIconCommand command;
    NOTIFYICONDATA data;
  };

  std::vector<Request> Asked;
  std::optional<int> EndedWith;  // the exit status EndProcess was given
  std::vector<NotifyIconCall> NotifyIconCalls;  // every notification-area command, balloons also in Asked
  bool HasNotificationArea = true;  // false: every notification-area command fails, as without a tray

  // The icons in the notification area now, each with every part last set.
  const std::vector<NOTIFYICONDATA>& Icons() const { return icons_; }
  // Reports a notification (NotifyIconMessage) of the icon added first, as a user's
  // click on it does; nothing when the area is empty.
  void SendNotifyIconMessage(int message);

  // The texts of the message boxes asked, in order.
  std::vector<std::string> MessagesShown() const;

  // The next message box takes the first scripted answer; without one it takes
  // the fallback (set with AnswerEveryOtherWith), else the first button of its set.
  void AnswerNextWith(MsgBoxResult answer) { answers_.push_back(answer); }
  void AnswerEveryOtherWith(MsgBoxResult answer) { fallback_ = answer; }
  // The next file dialog returns the first scripted path; without one, "".
  void ChooseNextFile(std::string path) { files_.push_back(std::move(path)); }

  MsgBoxResult MessageBox(const std::string& text, int style, const std::string& title) override;
  std::string OpenFileName(const std::string& title, const std::string& folder, const std::string& filter) override;
  std::string SaveFileName(const std::string& title, const std::string& folder, const std::string& filter,
                           ReplaceQuestion replace) override;
  void ShowHelp(const std::string& helpFile, int topic) override;
  void OpenFolder(const std::string& folder) override;
  bool ShellNotifyIcon(NotifyIconCommand dwMessage, const NOTIFYICONDATA& lpData) override;
  // Records the status and throws ProcessEnded.
  [[noreturn]] void EndProcess(int exitStatus) override;

 private:
  std::string nextFile();

  std::deque<MsgBoxResult> answers_;
  std::optional<MsgBoxResult> fallback_;
  std::deque<std::string> files_;
  std::vector<NOTIFYICONDATA> icons_;
};

}  // namespace qorven
