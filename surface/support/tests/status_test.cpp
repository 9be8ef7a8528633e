/*
 * Checks how a Status reports progress, the escape key and phase codes through its handlers once
 * Listen has made it ActiveStatus. The fixture installs a FakeHost whose clock, escape key and
 * message-loop count the tests control, and it logs each handler call. With its timer check,
 * SendEvents acts only when enough time has passed since the end of the last acting call; without
 * the check, each call acts. Cancelling from the escape handler sets CancelRequested and sends
 * progress 100. TearDown resets the host, the message-loop setting, CancelRequested and the active
 * Status so that tests do not leak into each other.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "surface/support/host_services.h"
#include "surface/support/status.h"
#include "tests/support/fake_host.h"

namespace qorven {
namespace {

class StatusEvents : public testing::Test {
 protected:
  void SetUp() override {
    SetHostServices(&host_);
    // CancelRequested is shared by all tests, so each one starts with it cleared.
    CancelRequested = false;
    status_ = std::make_shared<Status>();
    status_->OnProgress([this](std::int32_t& percent) { log_.push_back("progress " + std::to_string(percent)); });
    status_->OnEscKeyPressed([this](bool& cancel) {
      log_.push_back("esc");
      cancel = cancelOnEscape_;
    });
    status_->OnStatusPhase([this](std::string& code) { log_.push_back("phase " + code); });
    status_->Listen();
  }
  void TearDown() override {
    std::make_shared<Status>()->Listen();  // drop the handlers that point into this fixture
    SetHostServices(nullptr);
    SetProgressRunsMessageLoop(false);
    CancelRequested = false;
  }

  test::FakeHost host_;
  std::shared_ptr<Status> status_;
  std::vector<std::string> log_;
  // The answer the escape handler gives; tests set it before sending.
  bool cancelOnEscape_ = false;
};

TEST_F(StatusEvents, TimerCheckActsAtMostOncePerTwoDelays) {
  int acted = 0;
  double lastActed = -1;
  status_->OnProgress([&](std::int32_t&) {
    if (lastActed >= 0) {
      // Two acting calls must lie at least a second apart on the fake clock, allowing for
      // rounding.
      EXPECT_GE(host_.now - lastActed, 1.0 - 1e-9);
    }
    lastActed = host_.now;
    ++acted;
  });
  for (int ms = 0; ms <= 3000; ++ms) {
    // Steps the fake clock by one millisecond per call over three seconds.
    host_.now = 1000 + ms / 1000.0;
    ActiveStatus().SendEvents(50);
  }
  EXPECT_EQ(acted, 4);  // at 0, 1, 2 and 3 seconds
}

TEST_F(StatusEvents, IntervalRunsFromTheEndOfTheActingCall) {
  int acted = 0;
  status_->OnProgress([&](std::int32_t&) {
    ++acted;
    host_.now += 0.3;  // a slow handler
  });
  ActiveStatus().SendEvents(1);  // acts at 1000.0, ends at 1000.3; next at 1000.8 + 0.5
  // 1001.29 is just before 1001.3, so this call must not act.
  host_.now = 1001.29;
  ActiveStatus().SendEvents(2);
  EXPECT_EQ(acted, 1);
  host_.now = 1001.3;
  ActiveStatus().SendEvents(3);
  EXPECT_EQ(acted, 2);
}

TEST_F(StatusEvents, WithoutTimerCheckEveryCallActs) {
  // Passing false skips the timer check.
  for (int i = 0; i < 5; ++i) ActiveStatus().SendEvents(i, false);
  EXPECT_EQ(log_.size(), 5u);
}

TEST_F(StatusEvents, CancelAnsweredInEscapeHandler) {
  host_.escape = true;
  cancelOnEscape_ = true;
  ActiveStatus().SendEvents(40, false);
  // The escape handler's cancel answer is followed by a progress report of 100.
  EXPECT_EQ(log_, (std::vector<std::string>{"progress 40", "esc", "progress 100"}));
  EXPECT_TRUE(CancelRequested);
}

TEST_F(StatusEvents, EscapeWithoutCancelRequestsNothing) {
  host_.escape = true;
  ActiveStatus().SendEvents(40, false);
  EXPECT_EQ(log_, (std::vector<std::string>{"progress 40", "esc"}));
  EXPECT_FALSE(CancelRequested);
}

TEST_F(StatusEvents, DisabledRaisesNothing) {
  host_.escape = true;
  cancelOnEscape_ = true;
  status_->Enabled = false;
  ActiveStatus().SendEvents(10, false);
  ActiveStatus().SendPhase("INITTRI");
  EXPECT_TRUE(log_.empty());
  EXPECT_FALSE(CancelRequested);
  status_->Enabled = true;
  ActiveStatus().SendEvents(10);  // the disabled calls did not start an interval
  // Escape is still down and cancel is still answered, so the acting call logs progress, esc and
  // progress 100.
  EXPECT_EQ(log_.size(), 3u);
}

TEST_F(StatusEvents, HandlerChangesCallersVariable) {
  // Handlers get the caller's variable by reference, so a handler's change reaches the sender.
  status_->OnProgress([](std::int32_t& percent) { percent = 77; });
  std::int32_t percent = 5;
  ActiveStatus().SendEvents(percent, false);
  EXPECT_EQ(percent, 77);
}

TEST_F(StatusEvents, MessageLoopRunsAfterProgressOnlyWhenAsked) {
  ActiveStatus().SendEvents(1, false);
  EXPECT_EQ(host_.messageLoopPasses, 0);
  // Only after this setting does a progress report run one pass of the host's message loop.
  SetProgressRunsMessageLoop(true);
  ActiveStatus().SendEvents(2, false);
  EXPECT_EQ(host_.messageLoopPasses, 1);
}

TEST_F(StatusEvents, ListenMovesReportsToTheNewObject) {
  auto second = std::make_shared<Status>();
  int secondHeard = 0;
  second->OnStatusPhase([&](std::string&) { ++secondHeard; });
  second->Listen();
  ActiveStatus().SendPhase("START_TRIANGULATION");
  EXPECT_EQ(secondHeard, 1);
  // The fixture's Status hears nothing once another Status listens.
  EXPECT_TRUE(log_.empty());
}

// Only the Status that is ActiveStatus stops being heard; another one stopping leaves
// the active one alone.
TEST_F(StatusEvents, StopListeningReleasesOnlyTheActiveStatus) {
  const auto other = std::make_shared<Status>();
  // StopListening on a Status that is not active leaves the active one untouched.
  other->StopListening();
  ActiveStatus().SendPhase("INITTRI");
  EXPECT_EQ(log_, std::vector<std::string>{"phase INITTRI"});

  status_->StopListening();
  // After the release, ActiveStatus is another enabled Status with none of the fixture's handlers,
  // so nothing more is logged.
  EXPECT_NE(&ActiveStatus(), status_.get());
  EXPECT_TRUE(ActiveStatus().Enabled);
  ActiveStatus().SendPhase("INITTRI");
  ActiveStatus().SendEvents(30, false);
  EXPECT_EQ(log_, std::vector<std::string>{"phase INITTRI"});
  EXPECT_TRUE(status_->Enabled);  // the released Status still reports to whoever holds it
}

// A handler may let other work run, which may Listen on a Status of its own: the
// reporting object, held only as ActiveStatus, must outlive the call that reports.
TEST_F(StatusEvents, HandlerThatListensElsewhereLeavesTheReporterAlive) {
  host_.escape = true;
  const auto listenElsewhere = [] { std::make_shared<Status>()->Listen(); };
  // Runs the same check with the listen-elsewhere handler on each of the three events in turn.
  for (const std::string event : {"Progress", "EscKeyPressed", "StatusPhase"}) {
    auto reporter = std::make_shared<Status>();
    std::vector<std::string> heard;
    if (event == "Progress") reporter->OnProgress([&](std::int32_t&) { listenElsewhere(); });
    if (event == "EscKeyPressed") reporter->OnEscKeyPressed([&](bool& cancel) {
        listenElsewhere();
        cancel = true;
      });
    if (event == "StatusPhase") reporter->OnStatusPhase([&](std::string&) { listenElsewhere(); });
    reporter->OnProgress([&](std::int32_t& percent) { heard.push_back("progress " + std::to_string(percent)); });
    reporter->OnStatusPhase([&](std::string& code) { heard.push_back(code); });
    reporter->Listen();
    // After the reset, ActiveStatus is the reporter's only holder.
    reporter.reset();
    CancelRequested = false;
    if (event == "StatusPhase") {
      ActiveStatus().SendPhase("INITTRI");
      EXPECT_EQ(heard, (std::vector<std::string>{"INITTRI"}));
    } else {
      ActiveStatus().SendEvents(30, false);
      const std::vector<std::string> progress = {"progress 30"};
      // When the escape handler answers cancel, progress 100 follows the first report.
      const std::vector<std::string> cancelled = {"progress 30", "progress 100"};
      EXPECT_EQ(heard, event == "Progress" ? progress : cancelled) << event;
      EXPECT_EQ(CancelRequested, event == "EscKeyPressed");
    }
  }
  // Leaves the shared flag cleared after the last pass of the loop.
  CancelRequested = false;
}

TEST_F(StatusEvents, SilencedStatusRestoresEnabledOnEveryPath) {
  try {
    // SilencedStatus disables the active Status while it lives and re-enables it when destroyed,
    // here during unwinding from the throw.
    SilencedStatus silenced;
    EXPECT_FALSE(ActiveStatus().Enabled);
    throw 1;
  } catch (int) {
  }
  EXPECT_TRUE(ActiveStatus().Enabled);
}

}  // namespace
}  // namespace qorven
