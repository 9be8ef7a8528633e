#pragma once

#include <memory>
#include <optional>

#include "platform/ui/desktop.h"

class QFileDialog;

namespace qorven {

// Real Qt dialogs. A message box shows its text as PrintableLines does. Where
// nobody can answer them (no QApplication, or Qt's offscreen platform), a message
// box writes its title and that text to standard error and answers as a user who
// closes it would: OK, Cancel, No, or Ignore; a file dialog answers "" (cancelled).
class QtDesktop : public Desktop {
 public:
  MsgBoxResult MessageBox(const std::string& text, int style, const std::string& title) override;
  std::string OpenFileName(const std::string& title, const std::string& folder, const std::string& filter) override;
  std::string SaveFileName(const std::string& title, const std::string& folder, const std::string& filter,
                           ReplaceQuestion replace) override;
  void ShowHelp(const std::string& helpFile, int topic) override;
  // Nothing where nobody can see the file manager (see DialogsCanBeAnswered).
  void OpenFolder(const std::string& folder) override;
  // Each icon is a QSystemTrayIcon; balloons are its messages. Qt reports clicks,
  // double clicks and clicks on a balloon, but not a balloon's hiding or time-out.
  bool ShellNotifyIcon(NotifyIconCommand dwMessage, const NOTIFYICONDATA& lpData) override;
  [[noreturn]] void EndProcess(int exitStatus) override;
};

// The file dialog that QtDesktop shows: Qt's own, opening in folder with no file
// name filled in; filter as Desktop takes it. Without save it opens an existing
// file; with it, it saves under a name, asking before it replaces a file when *save
// is ReplaceQuestion::Dialog.
std::unique_ptr<QFileDialog> MakeFileDialog(const std::string& title, const std::string& folder,
                                            const std::string& filter, std::optional<ReplaceQuestion> save);

// The program's title, which message boxes that give no title of their own show.
// (Qt's application display name is not used for it: the platform would append
// that name to every window caption.)
void SetProgramTitle(const std::string& title);

// Whether dialogs can be shown to a user: a QApplication runs on a platform other
// than offscreen.
bool DialogsCanBeAnswered();

}  // namespace qorven
