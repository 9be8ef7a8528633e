// Runs the built qvn_reg as the installation does, on a registry store of the test's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry/tests/scoped_registry.h"
#include "surface/support/registry_reader.h"
#include "tests/support/program_run.h"

namespace qorven {
namespace {

using testing_support::ProgramRun;
using testing_support::RunProgram;
using testing_support::ScopedRegistry;

// Each test gets a fresh ScopedRegistry; run starts the built program with the arguments and
// collects its standard error through a file in that registry's folder.
class QvnReg : public testing::Test {
 protected:
  ProgramRun run(const std::vector<std::string>& arguments) const {
    return RunProgram(QVN_REG_PATH, arguments, (registry_.Folder() / "stderr.txt").string());
  }

  ScopedRegistry registry_;
};

TEST_F(QvnReg, RecordsTheFolderTheLanguageCodeWholeAndTheFirstRun) {
  const std::string folder = std::filesystem::path(QVN_REG_PATH).parent_path().string();
  // The second pass checks that writing over existing values leaves the same values.
  for (int run_number = 1; run_number <= 2; ++run_number) {  // a second run writes the same again
    const ProgramRun result = run({" es "});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(ReadRegString("QORVEN", "Path", "RutaInstalacion"), folder);
    EXPECT_EQ(ReadRegString("QORVEN", "Language", "Current"), " es ");
    EXPECT_EQ(ReadRegString("QORVEN", "Language", "First run"), "1");
  }
}

TEST_F(QvnReg, ArgumentsAreJoinedAndAnEmptyLineIsAnEmptyCode) {
  ASSERT_EQ(run({"pt", "", "BR"}).exitStatus, 0);
  EXPECT_EQ(ReadRegString("QORVEN", "Language", "Current"), "pt  BR");
  // With no arguments an empty code is written; the "none" default would show if the value were
  // missing instead.
  ASSERT_EQ(run({}).exitStatus, 0);
  EXPECT_EQ(ReadRegString("QORVEN", "Language", "Current", "none"), "");
}

TEST_F(QvnReg, StoreThatCannotBeWrittenStopsWithTheErrorAndExitStatusOne) {
  // A directory at the store's path keeps the store from being written, so the first write fails.
  std::filesystem::create_directory(registry_.Path());
  const ProgramRun result = run({"es"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardError, "qvn_reg: error -2147219499: Could not open/create registry section\n");
}

}  // namespace
}  // namespace qorven
