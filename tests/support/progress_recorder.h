#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "surface/support/host_services.h"
#include "surface/support/status.h"
#include "tests/support/fake_host.h"

namespace qorven::test {

// A fixture that listens to the library's progress on a clock moving on 10 s at each
// reading, so that every report acts: reported_ holds every percentage, and after each
// report cancelWhen_ (when set) decides whether to request a cancel.
class ProgressRecorder : public testing::Test {
 protected:
  void SetUp() override {
    SetHostServices(&clock_);
    CancelRequested = false;
    status_ = std::make_shared<Status>();
    status_->OnProgress([this](std::int32_t& percent) {
      reported_.push_back(percent);
      if (cancelWhen_ && cancelWhen_(reported_)) CancelRequested = true;
    });
    status_->Listen();
  }
  void TearDown() override {
    std::make_shared<Status>()->Listen();
    SetHostServices(nullptr);
    CancelRequested = false;
  }

  FakeHost clock_ = FastClock();
  std::shared_ptr<Status> status_;
  std::vector<std::int32_t> reported_;
  std::function<bool(const std::vector<std::int32_t>&)> cancelWhen_;
};

}  // namespace qorven::test
