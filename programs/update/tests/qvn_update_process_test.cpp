// Runs the built qvn_update headless, as a user or the installation starts it.
#include <string>

#include "platform/automation/automation_server.h"
#include "platform/registry/message_texts.h"
#include "programs/update/frm_update.h"
#include "programs/update/tests/updater_test.h"
#include "programs/update/update_server.h"
#include "tests/support/program_run.h"

namespace qorven {
namespace {

using testing_support::ProgramRun;
using testing_support::RunProgram;

using QvnUpdate = UpdaterTest;

TEST_F(QvnUpdate, ShowsTheStateOnceAndASecondInstanceEndsAtOnce) {
  ASSERT_EQ(InstallMessageTexts(RegistryStore(), QORVEN_TEXTS_DIR, "en"), RegistrySuccess);
  const std::string errors = (registry_.Folder() / "stderr.txt").string();

  // Headless, the balloon's and the box's texts go to standard error and the box
  // closes at once.
  const ProgramRun alone = RunProgram(QVN_UPDATE_PATH, {}, errors);
  EXPECT_EQ(alone.exitStatus, 0);
  EXPECT_NE(alone.standardError.find("QORVEN: QORVEN is up to date."), std::string::npos) << alone.standardError;
  EXPECT_NE(alone.standardError.find("Qorven: QORVEN is up to date."), std::string::npos) << alone.standardError;

  frmUpdate window;
  const TypeLibrary library = UpdateTypeLibrary(window);
  AutomationServer running("qvn_update", library);
  ASSERT_EQ(running.Start(), AutomationServer::StartResult::Listening);
  const ProgramRun second = RunProgram(QVN_UPDATE_PATH, {}, errors);
  EXPECT_EQ(second.exitStatus, 0);
  EXPECT_EQ(second.standardError, "");
}

}  // namespace
}  // namespace qorven
