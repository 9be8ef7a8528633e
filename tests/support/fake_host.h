#pragma once

#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "surface/support/host_services.h"

namespace qorven::test {

// A host whose clock, Escape key, message loop and message boxes a test drives.
class FakeHost : public HostServices {
 public:
  double now = 1000;
  double tick = 0;  // seconds the clock moves on at each reading
  bool escape = false;
  int messageLoopPasses = 0;
  std::function<void()> onDoEvents = [] {};
  std::vector<std::string> messages;  // "text|style|title" of each message box shown
  MsgBoxResult answer = vbOK;

  double Seconds() override { return now += tick; }
  bool EscapeKeyDown() override { return escape; }
  void DoEvents() override {
    ++messageLoopPasses;
    onDoEvents();
  }
  MsgBoxResult MessageBox(const std::string& text, int style, const std::string& title) override {
    messages.push_back(text + "|" + std::to_string(style) + "|" + title);
    return answer;
  }
};

// A host whose clock moves on 10 s at each reading, so that every progress report
// acts.
inline FakeHost FastClock() {
  FakeHost host;
  host.tick = 10;
  return host;
}

// A host whose first pass of the message loop fails to allocate (throws std::bad_alloc),
// standing for memory that runs out in the work that lets the loop run; the passes
// after it do nothing.
inline FakeHost OutOfMemoryAtFirstPass() {
  FakeHost host;
  host.onDoEvents = [thrown = false]() mutable {
    if (!std::exchange(thrown, true)) throw std::bad_alloc();
  };
  return host;
}

}  // namespace qorven::test
