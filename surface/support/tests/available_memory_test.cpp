#include "surface/support/available_memory.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>

#include "tests/support/memory_limit.h"

namespace qorven {
namespace {

constexpr std::uint64_t MiB = 1 << 20;

// The limits of a child process with room for 256 MiB more than it maps: what is
// available stays within that room, a few MiB short of it at most.
TEST(AvailableMemoryBytes, StaysWithinWhatTheProcessLimitsLeave) {
  for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    SCOPED_TRACE(resource == RLIMIT_AS ? "address space" : "data");
    EXPECT_EQ(testing_support::ExitCodeUnderMemoryLimit(resource, 256 * MiB,
                                             [] {
                                               const std::uint64_t available = AvailableMemoryBytes();
                                               return available <= 256 * MiB && available >= 200 * MiB ? 0 : 1;
                                             }),
              0);
  }
}

TEST(AvailableMemoryBytes, IsSomeMemoryWithoutALimit) {
  const std::uint64_t available = AvailableMemoryBytes();
  EXPECT_GT(available, 16 * MiB);
  EXPECT_LT(available, std::uint64_t{1} << 60);
}

}  // namespace
}  // namespace qorven
