#pragma once

#include <QElapsedTimer>
#include <chrono>

#include "platform/ui/escape_key.h"
#include "surface/support/host_services.h"

namespace qorven {

// The library's host services in a Qt program: the message loop is the
// application's, the Escape key is followed by an application event filter and
// message boxes go through CurrentDesktop(). The clock (monotonic) and the
// temporary folder ($TMPDIR, else /tmp/) are the library's own. Create it after the
// QApplication and install it with SetHostServices.
class QtHostServices : public HostServices {
 public:
  // passInterval: the least time between two passes of the message loop.
  explicit QtHostServices(std::chrono::milliseconds passInterval = std::chrono::milliseconds(5));

  // Processes the pending events, at most once per pass interval: long library
  // loops call it once per item, and a pass over an empty queue still costs system
  // calls. The first call always runs a pass.
  void DoEvents() override;
  bool EscapeKeyDown() override { return escape_.Down(); }
  MsgBoxResult MessageBox(const std::string& text, int style, const std::string& title) override;

 private:
  EscapeKey escape_;
  qint64 passInterval_;  // ms
  QElapsedTimer sinceLastPass_;
};

}  // namespace qorven
