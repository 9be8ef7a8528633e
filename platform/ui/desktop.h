#pragma once

#include <string>

#include "platform/ui/notify_icon.h"
#include "surface/support/host_services.h"

namespace qorven {

// Who asks before a name chosen in a save dialog replaces a file that exists.
enum class ReplaceQuestion {
  Dialog,  // the dialog, about the one file chosen
  Caller,  // the caller, with a question of its own once the name is chosen (one
           // that covers more than that file: a surface's whole set, say)
};

// The one way from a program to the desktop's dialogs, its notification area and
// the end of its process. The Qt implementation (QtDesktop) shows real dialogs; tests install a
// ScriptedDesktop that answers from a script and records what was asked.
class Desktop {
 public:
  virtual ~Desktop() = default;

  // Shows a message box (a MsgBoxStyle set of buttons plus an icon) and returns the
  // button chosen. An empty title means the program's own title.
  virtual MsgBoxResult MessageBox(const std::string& text, int style, const std::string& title) = 0;

  // Asks for a file to open or to save under, starting in folder; filter lists the
  // kinds offered ("Surfaces (*.dsp);;All files (*)"). Returns the path chosen, or ""
  // when the user cancelled. A save asks before replacing a file only where replace
  // says the dialog asks.
  virtual std::string OpenFileName(const std::string& title, const std::string& folder,
                                   const std::string& filter) = 0;
  virtual std::string SaveFileName(const std::string& title, const std::string& folder, const std::string& filter,
                                   ReplaceQuestion replace) = 0;

  // Opens the help file at topic with the desktop's viewer; nothing when the file
  // does not exist.
  virtual void ShowHelp(const std::string& helpFile, int topic) = 0;

  // Opens the folder in the desktop's file manager, handing it the folder's URL (no
  // shell and no command line is built from the path).
  virtual void OpenFolder(const std::string& folder) = 0;

  // Adds, changes or removes an icon of the notification area, with the parts of
  // the record that its uFlags name. Returns false, and does nothing, when there is
  // no notification area (a balloon is then written where message boxes without a
  // desktop go) or when the icon to change or remove is not there.
  virtual bool ShellNotifyIcon(NotifyIconCommand dwMessage, const NOTIFYICONDATA& lpData) = 0;

  // Ends the process at once with the exit status: nothing after the call runs, no
  // file is flushed but the standard streams.
  [[noreturn]] virtual void EndProcess(int exitStatus) = 0;
};

// The desktop in use: the installed one, or a QtDesktop.
Desktop& CurrentDesktop();

// Installs a desktop (not owned; it must outlive its use). nullptr restores the Qt one.
void SetDesktop(Desktop* desktop);

}  // namespace qorven
