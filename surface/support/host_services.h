#pragma once

#include <string>

namespace qorven {

// Message box button sets and icons, combined by addition as the callers give them.
enum MsgBoxStyle : int {
  vbOKOnly = 0,
  vbOKCancel = 1,
  vbAbortRetryIgnore = 2,
  vbYesNoCancel = 3,
  vbYesNo = 4,
  vbRetryCancel = 5,
  vbCritical = 16,
  vbQuestion = 32,
  vbExclamation = 48,
  vbInformation = 64,
};

// The button a message box was answered with.
enum MsgBoxResult : int {
  vbOK = 1,
  vbCancel = 2,
  vbAbort = 3,
  vbRetry = 4,
  vbIgnore = 5,
  vbYes = 6,
  vbNo = 7,
};

// What the library needs from the program that hosts it. The defaults do nothing
// and answer as a program without a desktop would; programs install Qt-backed
// services, tests install fakes. Not thread-safe: the library runs on one thread.
class HostServices {
 public:
  virtual ~HostServices() = default;

  // Lets the program's message loop run once.
  virtual void DoEvents() {}

  // Whether the Escape key is down now.
  virtual bool EscapeKeyDown() { return false; }

  // Shows a message box and returns the button chosen. An empty title means the
  // program's own title. The default answers with the first button of the set.
  virtual MsgBoxResult MessageBox(const std::string& text, int style, const std::string& title);

  // A clock in seconds that never goes back (not the time of day).
  virtual double Seconds();

  // The folder for temporary files, ending in "/": $TMPDIR, else /tmp/.
  virtual std::string TempFolder();
};

// The services in use: the installed ones, or the defaults.
HostServices& Host();

// Installs services (not owned; they must outlive their use). nullptr restores the defaults.
void SetHostServices(HostServices* services);

}  // namespace qorven
