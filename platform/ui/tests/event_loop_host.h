#pragma once

#include <QCoreApplication>

#include "surface/support/host_services.h"
#include "tests/support/fake_host.h"

namespace qorven::testing_support {

// The host of a test that runs a window's work as the program does: each pass of the
// message loop processes Qt's pending events, and the clock moves on `tick` seconds at
// each reading, so that a pace or a throttle sees time pass while the work runs.
// Installed for the life of this object.
class EventLoopHost : public test::FakeHost {
 public:
  explicit EventLoopHost(double secondsPerReading) {
    tick = secondsPerReading;
    onDoEvents = [] { QCoreApplication::processEvents(); };
    SetHostServices(this);
  }
  ~EventLoopHost() override { SetHostServices(nullptr); }
  EventLoopHost(const EventLoopHost&) = delete;
  EventLoopHost& operator=(const EventLoopHost&) = delete;
};

}  // namespace qorven::testing_support
