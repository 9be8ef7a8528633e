// Runs the built qvn_update headless, as a user or the installation starts it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/registry/message_texts.h"
#include "platform/registry/tests/scoped_registry.h"
#include "programs/update/instance_lock.h"
#include "tests/support/program_run.h"

namespace qorven {
namespace {

using testing_support::ProgramRun;
using testing_support::RunProgram;

TEST(QvnUpdate, ShowsTheStateOnceAndASecondInstanceEndsAtOnce) {
  const testing_support::ScopedRegistry registry;
  std::filesystem::permissions(registry.Folder(), std::filesystem::perms::owner_all);
  ::setenv("XDG_RUNTIME_DIR", registry.Folder().c_str(), 1);
  ASSERT_EQ(InstallMessageTexts(RegistryStore(), QORVEN_TEXTS_DIR, "en"), RegistrySuccess);
  const std::string errors = (registry.Folder() / "stderr.txt").string();

  // Headless, the box's text goes to standard error and the box closes at once.
  const ProgramRun alone = RunProgram(QVN_UPDATE_PATH, {}, errors);
  EXPECT_EQ(alone.exitStatus, 0);
  EXPECT_NE(alone.standardError.find("Qorven: QORVEN is up to date."), std::string::npos) << alone.standardError;

  const InstanceLock running("qvn_update");
  const ProgramRun second = RunProgram(QVN_UPDATE_PATH, {}, errors);
  EXPECT_EQ(second.exitStatus, 0);
  EXPECT_EQ(second.standardError, "");
  ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace qorven
