#pragma once

#include <QElapsedTimer>

#include "platform/ui/escape_key.h"
#include "surface/geometry/host_services.h"

namespace qorven {

// The library's host services in a Qt program: the message loop is the
// application's, the Escape key is followed by an application event filter and
// message boxes go through CurrentDesktop(). The clock (monotonic) and the
// temporary folder ($TMPDIR, else /tmp/) are the library's own. Create it after the
// QApplication and install it with SetHostServices.
class QtHostServices : public HostServices {
 public:
  QtHostServices();

  // Processes the pending events, at most once every few milliseconds: long library
  // loops call it once per item, and a pass over an empty queue still costs a
  // system call.
  void DoEvents() override;
  bool EscapeKeyDown() override { return escape_.Down(); }
  MsgBoxResult MessageBox(const std::string& text, int style, const std::string& title) override;

 private:
  EscapeKey escape_;
  QElapsedTimer sinceLastPass_;
};

}  // namespace qorven
