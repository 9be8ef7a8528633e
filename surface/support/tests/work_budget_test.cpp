/*
 * Checks the step and position counts that a work budget allows, the memory checks against process
 * limits and the coordinate range. StepsWithin gives the whole steps in a span, or 0 when none
 * fits. It gives nothing when the step is not a positive finite number, the span is not finite or
 * the count exceeds the budget. PositionsAlong counts both ends of the same span. The memory tests
 * lower one process limit at a time and expect the available memory to follow it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "surface/support/available_memory.h"
#include "surface/support/work_budget.h"
#include "tests/support/memory_limit.h"

namespace qorven {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct StepCase {
  const char* name;
  double span;
  double step;
  std::optional<std::int64_t> steps;  // nullopt: refused
};

class Steps : public testing::TestWithParam<StepCase> {};

TEST_P(Steps, WithinABudgetOfAThousand) {
  // Every case runs against a budget of 1000.
  EXPECT_EQ(StepsWithin(GetParam().span, GetParam().step, 1000), GetParam().steps);
}

// 10 by 3 gives 3, whole steps only; 1e308 by 1 is far over the budget and refused, while 10 by
// 1e308 is 0 steps.
INSTANTIATE_TEST_SUITE_P(
    Cases, Steps,
    testing::Values(StepCase{"ten_metres_by_one", 10, 1, 10}, StepCase{"ten_metres_by_three", 10, 3, 3},
                    StepCase{"span_below_one_step", 0.5, 1, 0}, StepCase{"negative_span", -5, 1, 0},
                    StepCase{"exactly_the_budget", 1000, 1, 1000},
                    StepCase{"one_step_past_the_budget", 1001, 1, std::nullopt},
                    StepCase{"step_zero", 10, 0, std::nullopt}, StepCase{"step_minus_zero", 10, -0.0, std::nullopt},
                    StepCase{"step_negative", 10, -1, std::nullopt},
                    // 10 / 1E-320 is beyond the doubles: an infinite count.
                    StepCase{"step_1e_minus_320", 10, 1e-320, std::nullopt}, StepCase{"step_1e308", 10, 1e308, 0},
                    StepCase{"step_nan", 10, kNaN, std::nullopt}, StepCase{"step_infinite", 10, kInf, std::nullopt},
                    StepCase{"span_nan", kNaN, 1, std::nullopt}, StepCase{"span_infinite", kInf, 1, std::nullopt},
                    StepCase{"span_1e308", 1e308, 1, std::nullopt}),
    [](const testing::TestParamInfo<StepCase>& p) { return p.param.name; });

TEST(PositionsAlong, CountBothEndsAndStayWithinTheBudget) {
  // 10 by 2 is five steps and six positions; 999 by 1 is exactly the budget of 1000 positions, and
  // 1000 by 1 is one past it.
  EXPECT_EQ(PositionsAlong(10, 2, 1000), 6);
  EXPECT_EQ(PositionsAlong(0, 2, 1000), 1);
  EXPECT_EQ(PositionsAlong(999, 1, 1000), 1000);
  EXPECT_EQ(PositionsAlong(1000, 1, 1000), std::nullopt);
  EXPECT_EQ(PositionsAlong(10, 0, 1000), std::nullopt);
}

// Each memory limit of the process, lowered to 64 MB past what the process uses of it,
// is what work may still take, whatever the machine has.
class ProcessMemoryLimits : public testing::TestWithParam<int> {};

TEST_P(ProcessMemoryLimits, BoundWhatWorkMayTake) {
  constexpr std::uint64_t kMegabyte = 1'000'000;
  // Without 100 MB available at the start, the later refusal of 100 MB would prove nothing.
  ASSERT_TRUE(FitsInMemory(100 * kMegabyte)) << "the machine has less than 100 MB available";
  const testing_support::MemoryLimit limit(GetParam(), 64 * kMegabyte);
  EXPECT_LE(AvailableMemoryBytes(), 64 * kMegabyte);
  // The limit must not cut available memory far below the 64 MB of headroom.
  EXPECT_GT(AvailableMemoryBytes(), 32 * kMegabyte);
  EXPECT_TRUE(FitsInMemory(16 * kMegabyte));
  EXPECT_FALSE(FitsInMemory(100 * kMegabyte));
}

// RLIMIT_AS and RLIMIT_DATA are the POSIX resource limits on address space and on the data
// segment.
INSTANTIATE_TEST_SUITE_P(Limits, ProcessMemoryLimits, testing::Values(RLIMIT_AS, RLIMIT_DATA),
                         [](const testing::TestParamInfo<int>& p) {
                           return std::string(p.param == RLIMIT_AS ? "address_space" : "data");
                         });

TEST(FitsInMemory, RefusesWhatIsNoNumberOfBytes) {
  // Zero bytes fit; infinity, NaN and 1e25 are refused.
  EXPECT_TRUE(FitsInMemory(0));
  EXPECT_FALSE(FitsInMemory(kInf));
  EXPECT_FALSE(FitsInMemory(kNaN));
  EXPECT_FALSE(FitsInMemory(1e25));
}

TEST(WithinCoordinateRange, TakesProjectedCoordinatesAndRefusesTheRest) {
  for (const double c : {0.0, -0.0, 1e-320, 500000.0, 4100000.0, -2147483647.0}) {
    EXPECT_TRUE(WithinCoordinateRange(c)) << c;
  }
  // Both ±2147483648 are out: the range stops short of magnitude 2147483648 on both sides.
  for (const double c : {2147483648.0, -2147483648.0, 1e308, kInf, -kInf, kNaN}) {
    EXPECT_FALSE(WithinCoordinateRange(c)) << c;
  }
}

}  // namespace
}  // namespace qorven
