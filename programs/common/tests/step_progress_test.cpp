#include "programs/common/step_progress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/fake_host.h"

namespace qorven {
namespace {

// What a window shows of the steps: "began: name" and each new percentage.
class StepsShown : public testing::Test {
 protected:
  void SetUp() override { SetHostServices(&host_); }
  void TearDown() override { SetHostServices(nullptr); }

  test::FakeHost host_ = test::FastClock();
  std::vector<std::string> shown_;
  StepProgress steps_{[this](bool began) {
    shown_.push_back(began ? "began: " + steps_.Step() : std::to_string(steps_.Percent()));
  }};
};

TEST_F(StepsShown, CountsShowEachWholePercentageOnceAndNeverGoBack) {
  steps_.SetSubject("Norte");
  steps_.Begin("Writing");
  for (int line = 1; line <= 300; ++line) steps_.Count(line, 300);
  steps_.Count(5, 300);  // nested work counting again holds the bar
  steps_.Report(150);
  steps_.SetSubject("");
  steps_.Begin("Reading");
  steps_.Count(0, 0);
  ASSERT_EQ(shown_.size(), 103u);
  EXPECT_EQ(shown_[0], "began: Norte: Writing");
  EXPECT_EQ(shown_[1], "1");
  EXPECT_EQ(shown_[100], "100");
  EXPECT_EQ(shown_[101], "began: Reading");
  EXPECT_EQ(shown_[102], "100");  // nothing to count is done
}

// Work keeps the counter it was given while its steps change: each call counts the step
// that runs then, from that step's own 0.
TEST_F(StepsShown, ACounterCountsTheStepThatRunsWhenItIsCalled) {
  const std::function<void(std::int32_t, std::int32_t)> counter = steps_.Counter();
  steps_.Begin("Laying");
  counter(1, 2);
  steps_.Begin("Triangulating");
  counter(1, 4);
  EXPECT_EQ(shown_, (std::vector<std::string>{"began: Laying", "50", "began: Triangulating", "25"}));
}

TEST_F(StepsShown, AFollowedStatusMovesTheBarAndItsNamedPhasesBeginSteps) {
  auto status = std::make_shared<Status>();
  steps_.Follow(*status, [](const std::string& code) { return code == "START_TRIANGULATION" ? "Triangulating" : ""; });
  steps_.Begin("Reading");
  status->SendEvents(40, false);
  status->SendPhase("INITTRI");  // not named: the reading's step goes on
  status->SendEvents(0, false);
  status->SendPhase("START_TRIANGULATION");
  status->SendEvents(7, false);
  EXPECT_EQ(shown_, (std::vector<std::string>{"began: Reading", "40", "began: Triangulating", "7"}));
}

}  // namespace
}  // namespace qorven
