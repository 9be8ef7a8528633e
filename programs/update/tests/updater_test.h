#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/registry/tests/scoped_registry.h"
#include "platform/ui/scripted_desktop.h"
#include "platform/ui/tests/offscreen_application.h"

namespace qorven {

// A test of the updater's windows: offscreen, the scripted desktop installed, a
// registry store and a runtime folder of the test's own. The runtime folder, which
// holds the automation socket, lies in /tmp whatever TMPDIR says: a socket's path
// may not pass 107 bytes.
class UpdaterTest : public OffscreenApplicationTest {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) savedRuntime_ = old;
    char pattern[] = "/tmp/qvn-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    runtime_ = pattern;
    ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    SetDesktop(&desktop_);
  }
  void TearDown() override {
    SetDesktop(nullptr);
    if (savedRuntime_) {
      ::setenv("XDG_RUNTIME_DIR", savedRuntime_->c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
    if (!runtime_.empty()) std::filesystem::remove_all(runtime_);
  }

  testing_support::ScopedRegistry registry_;
  ScriptedDesktop desktop_;

 private:
  std::optional<std::string> savedRuntime_;
  std::filesystem::path runtime_;
};

}  // namespace qorven
