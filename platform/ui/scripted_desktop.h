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
  enum class Kind { MessageBox, OpenFileName, SaveFileName, Help, Folder };
  struct Request {
    Kind kind;
    std::string text;  // message text; dialog title; help file; folder
    int style = 0;     // message box style; help topic
    std::string title;  // message box title; dialog folder
  };

  std::vector<Request> Asked;
  std::optional<int> EndedWith;  // the exit status EndProcess was given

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
  std::string SaveFileName(const std::string& title, const std::string& folder, const std::string& filter) override;
  void ShowHelp(const std::string& helpFile, int topic) override;
  void OpenFolder(const std::string& folder) override;
  // Records the status and throws ProcessEnded.
  [[noreturn]] void EndProcess(int exitStatus) override;

 private:
  std::string nextFile();

  std::deque<MsgBoxResult> answers_;
  std::optional<MsgBoxResult> fallback_;
  std::deque<std::string> files_;
};

}  // namespace qorven
