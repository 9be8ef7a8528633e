/*
 * Tests AvailableMemoryBytes three ways: in a child run under an address-space or data limit, in
 * this process with no chosen limit, and against system files written under a temporary root. Each
 * file case supplies /proc/meminfo, /proc/self/cgroup and control-group files. The expected value
 * is the least that any of them leaves, further capped by this process's own resource limits.
 */
#include "surface/support/available_memory.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>

#include "tests/support/memory_limit.h"
#include "tests/support/temp_folder.h"

namespace qorven {
namespace {

// 1 << 20 is the int 1048576, converted to uint64 here, so products such as 256 * MiB are computed
// in 64 bits.
constexpr std::uint64_t MiB = 1 << 20;

// The limits of a child process with room for 256 MiB more than it maps: what is
// available stays within that room, a few MiB short of it at most.
TEST(AvailableMemoryBytes, StaysWithinWhatTheProcessLimitsLeave) {
  // Each resource gets a run of its own, so a result that only one of the two limits bounds would
  // still fail.
  for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    SCOPED_TRACE(resource == RLIMIT_AS ? "address space" : "data");
    EXPECT_EQ(testing_support::ExitCodeUnderMemoryLimit(resource, 256 * MiB,
                                             [] {
                                               const std::uint64_t available = AvailableMemoryBytes();
                                               // Returns 0 only when the result lies between 200
                                               // and 256 MiB; any other result gives exit code 1
                                               // and fails the comparison with 0.
                                               return available <= 256 * MiB && available >= 200 * MiB ? 0 : 1;
                                             }),
              0);
  }
}

TEST(AvailableMemoryBytes, IsSomeMemoryWithoutALimit) {
  const std::uint64_t available = AvailableMemoryBytes();
  // Loose bounds, more than 16 MiB and less than 2^60 bytes, hold on any machine but catch a
  // result of 0 or of the all-ones value that means no bound.
  EXPECT_GT(available, 16 * MiB);
  EXPECT_LT(available, std::uint64_t{1} << 60);
}

// A system seen through its files: /proc/meminfo, /proc/self/cgroup and the control
// groups' files under /sys/fs/cgroup, by their paths under "/".
struct SystemFilesCase {
  const char* name;
  std::map<std::string, std::string> files;
  std::uint64_t available;  // what they leave
};

// Lets gtest print a case by its name instead of by its bytes.
void PrintTo(const SystemFilesCase& files, std::ostream* out) { *out << files.name; }

class SystemFiles : public testing::TestWithParam<SystemFilesCase> {};

// The value a case expects when nothing bounds memory.
constexpr std::uint64_t none = std::numeric_limits<std::uint64_t>::max();

// Bytes(512) gives "536870912", decimal text of the kind the control-group files hold.
std::string Bytes(std::uint64_t mebibytes) { return std::to_string(mebibytes * MiB); }

// What this process's own address-space and data limits allow at most: with no
// /proc/self/status under the root, they count as left whole.
std::uint64_t ProcessLimits() {
  // Starts with no bound, so when neither limit is set the result stays at the maximum.
  std::uint64_t least = none;
  for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    rlimit limit{};
    // RLIM_INFINITY marks an unlimited resource, which bounds nothing.
    if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
      least = std::min<std::uint64_t>(least, limit.rlim_cur);
    }
  }
  return least;
}

TEST_P(SystemFiles, LeaveTheLeastOfWhatTheSystemAndEachGroupLeave) {
  const testing_support::TempFolder root;
  // Each key is a path relative to the root, and its folders are created before the file is
  // written.
  for (const auto& [path, text] : GetParam().files) {
    const std::filesystem::path file = root.Path() / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  // The process's own limits still apply under a different root, so the expected value is capped
  // by them too.
  EXPECT_EQ(AvailableMemoryBytes(root.Path()), std::min(GetParam().available, ProcessLimits()));
}

const std::string meminfo = "proc/meminfo";
const std::string cgroup = "proc/self/cgroup";
// 4194304 kB is 4096 MiB, the system's share in most of the cases below.
const std::string memAvailable4GiB = "MemTotal:       16000000 kB\nMemAvailable:    4194304 kB\n";

// Worked values: 512 - 100 leaves 412 MiB. A "max" limit leaves the 4096 MiB of MemAvailable. 500
// current less 200 of inactive and active file pages is 300 used, and 512 - 300 = 212. The parent
// leaves 600 - 500 = 100, below the child's 1948. Usage past the limit gives 0, not a wrapped
// number. Version 1 counts the total_ file entries: 300 - (250 - 50) = 100. 65536 kB is 64 MiB,
// below the group's 412. Text that is no number bounds nothing.
INSTANTIATE_TEST_SUITE_P(
    AvailableMemoryBytes, SystemFiles,
    testing::Values(
        SystemFilesCase{"v2_limit_less_usage",
                        {{meminfo, memAvailable4GiB},
                         {cgroup, "0::/app.slice/job\n"},
                         {"sys/fs/cgroup/app.slice/job/memory.max", Bytes(512) + "\n"},
                         {"sys/fs/cgroup/app.slice/job/memory.current", Bytes(100) + "\n"}},
                        412 * MiB},
        SystemFilesCase{"v2_max_bounds_nothing",
                        {{meminfo, memAvailable4GiB},
                         {cgroup, "0::/app.slice/job\n"},
                         {"sys/fs/cgroup/app.slice/job/memory.max", "max\n"},
                         {"sys/fs/cgroup/app.slice/job/memory.current", Bytes(100) + "\n"}},
                        4096 * MiB},
        SystemFilesCase{"v2_file_pages_not_counted",
                        {{meminfo, memAvailable4GiB},
                         {cgroup, "0::/job\n"},
                         {"sys/fs/cgroup/job/memory.max", Bytes(512)},
                         {"sys/fs/cgroup/job/memory.current", Bytes(500)},
                         {"sys/fs/cgroup/job/memory.stat", "anon " + Bytes(300) + "\nfile " + Bytes(200) +
                                                               "\ninactive_file " + Bytes(150) +
                                                               "\nactive_file " + Bytes(50) + "\n"}},
                        212 * MiB},
        SystemFilesCase{"v2_parents_lower_limit",
                        {{meminfo, memAvailable4GiB},
                         {cgroup, "0::/outer/inner\n"},
                         {"sys/fs/cgroup/outer/inner/memory.max", Bytes(2048)},
                         {"sys/fs/cgroup/outer/inner/memory.current", Bytes(100)},
                         {"sys/fs/cgroup/outer/memory.max", Bytes(600)},
                         {"sys/fs/cgroup/outer/memory.current", Bytes(500)}},
                        100 * MiB},
        SystemFilesCase{"v2_usage_past_the_limit_leaves_nothing",
                        {{meminfo, memAvailable4GiB},
                         {cgroup, "0::/job\n"},
                         {"sys/fs/cgroup/job/memory.max", Bytes(100)},
                         {"sys/fs/cgroup/job/memory.current", Bytes(120)}},
                        0},
        SystemFilesCase{"v1_limit_in_bytes_without_file_pages",
                        {{meminfo, memAvailable4GiB},
                         {cgroup, "5:cpu,cpuacct:/job\n4:memory:/job\n0::/\n"},
                         {"sys/fs/cgroup/memory/job/memory.limit_in_bytes", Bytes(300) + "\n"},
                         {"sys/fs/cgroup/memory/job/memory.usage_in_bytes", Bytes(250) + "\n"},
                         {"sys/fs/cgroup/memory/job/memory.stat",
                          "inactive_file " + Bytes(1) + "\nactive_file " + Bytes(1) + "\ntotal_inactive_file " +
                              Bytes(40) + "\ntotal_active_file " + Bytes(10) + "\n"}},
                        100 * MiB},
        SystemFilesCase{"system_below_its_groups",
                        {{meminfo, "MemAvailable:      65536 kB\n"},
                         {cgroup, "0::/job\n"},
                         {"sys/fs/cgroup/job/memory.max", Bytes(512)},
                         {"sys/fs/cgroup/job/memory.current", Bytes(100)}},
                        64 * MiB},
        SystemFilesCase{"unreadable_files_bound_nothing",
                        {{meminfo, "MemAvailable:  lots\n"},
                         {cgroup, "0::/job\n"},
                         {"sys/fs/cgroup/job/memory.max", "a lot\n"},
                         {"sys/fs/cgroup/job/memory.current", Bytes(100)}},
                        none},
        SystemFilesCase{"no_files_bound_nothing", {}, none}),
    [](const testing::TestParamInfo<SystemFilesCase>& p) { return p.param.name; });

}  // namespace
}  // namespace qorven
