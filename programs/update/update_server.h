#pragma once

#include "platform/automation/type_library.h"

namespace qorven {

class frmUpdate;

// The updater's automation class `server`, created by clients as
// "qvn_update.server". Its objects act on the program's one window.
class server : public AutomationObject {
 public:
  explicit server(frmUpdate& window) : window_(window) {}
  const char* ClassName() const override { return "server"; }

  // Shows the updater's window modeless, loading it first when it is not loaded.
  // The client has its (empty) answer first: the window is shown from the message
  // loop right after the call, since its load shows a message box and then ends
  // the process.
  void update();

 private:
  frmUpdate& window_;
};

// What the updater publishes: the class `server`, creatable as "qvn_update.server",
// whose objects act on the window (which must outlive the library's use).
TypeLibrary UpdateTypeLibrary(frmUpdate& window);

}  // namespace qorven
