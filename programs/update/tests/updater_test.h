#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/registry/tests/scoped_registry.h"
#include "platform/ui/scripted_desktop.h"
#include "platform/ui/tests/offscreen_application.h"
#include "tests/support/temp_folder.h"

namespace qorven {

// A test of the updater's windows: offscreen, the scripted desktop installed, a
// registry store and a runtime folder of the test's own. The runtime folder, which
// holds the automation socket, lies in /tmp whatever TMPDIR says: a socket's path
// may not pass 107 bytes.
class UpdaterTest : public OffscreenApplicationTest {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) savedRuntime_ = old;
    ::setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1);
    SetDesktop(&desktop_);
  }
  void TearDown() override {
    SetDesktop(nullptr);
    if (savedRuntime_) {
      ::setenv("XDG_RUNTIME_DIR", savedRuntime_->c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
  }

  testing_support::ScopedRegistry registry_;
  ScriptedDesktop desktop_;

 private:
  std::optional<std::string> savedRuntime_;
  testing_support::TempFolder runtime_ = testing_support::TempFolder::ForSockets();
};

}  // namespace qorven
