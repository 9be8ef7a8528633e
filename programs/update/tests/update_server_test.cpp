// A client of the updater's automation class, on a thread of its own, against the
// updater serving in this process.
#include "programs/update/update_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <atomic>
#include <thread>

#include "platform/automation/automation_client.h"
#include "platform/automation/automation_server.h"
#include "platform/automation/server_registration.h"
#include "platform/registry/message_texts.h"
#include "programs/update/frm_update.h"
#include "programs/update/tests/updater_test.h"
#include "surface/support/automation_error.h"

namespace qorven {
namespace {

// A box that stays open, running the message loop as a box does, until the
// client has its answer (or 5 s pass): tells whether the answer came while the box
// was open.
class WatchingDesktop : public ScriptedDesktop {
 public:
  MsgBoxResult MessageBox(const std::string& text, int style, const std::string& title) override {
    const QDeadlineTimer deadline(5000);
    while (!answered && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    answeredWhileBoxOpen = answered.load();
    return ScriptedDesktop::MessageBox(text, style, title);
  }
  std::atomic<bool> answered = false;
  bool answeredWhileBoxOpen = false;
};

class UpdateServer : public UpdaterTest {
 protected:
  void SetUp() override {
    UpdaterTest::SetUp();
    SetDesktop(&watching_);
    ASSERT_EQ(RegisterClass(RegistryStore(), "qvn_update.server", {"qvn_update", ""}), RegistrySuccess);
  }

  // Runs the message loop until the process ends or the time is up.
  void serveUntilTheEnd(const std::atomic<bool>& clientDone) {
    const QDeadlineTimer deadline(20000);
    try {
      while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (clientDone && watching_.EndedWith) break;
      }
    } catch (const ProcessEnded&) {
    }
  }

  WatchingDesktop watching_;
  frmUpdate window_;
};

TEST_F(UpdateServer, UpdateAnswersAtOnceThenShowsTheStateAndEnds) {
  ASSERT_EQ(InstallMessageTexts(RegistryStore(), QORVEN_TEXTS_DIR, "en"), RegistrySuccess);
  const TypeLibrary library = UpdateTypeLibrary(window_);
  AutomationServer automation("qvn_update", library);
  ASSERT_EQ(automation.Start(), AutomationServer::StartResult::Listening);

  std::atomic<bool> clientDone = false;
  bool answerWasEmpty = false;
  std::string failure;
  std::thread client([&] {
    try {
      AutomationClient updater;
      const ObjectRef object = updater.CreateObject("QVN_UPDATE.Server");
      answerWasEmpty = updater.Call(object, "update").IsEmpty();
      watching_.answered = true;
    } catch (const AutomationError& e) {
      failure = e.Description();
    }
    clientDone = true;
  });
  serveUntilTheEnd(clientDone);
  while (!clientDone) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  client.join();

  EXPECT_EQ(failure, "");
  EXPECT_TRUE(answerWasEmpty);
  EXPECT_TRUE(watching_.answeredWhileBoxOpen);
  EXPECT_EQ(watching_.EndedWith, 0);
  ASSERT_EQ(watching_.Asked.size(), 2u);
  EXPECT_EQ(watching_.Asked[0].kind, ScriptedDesktop::Kind::Balloon);
  EXPECT_EQ(watching_.Asked[0].text, "QORVEN is up to date.");
  EXPECT_EQ(watching_.Asked[1].kind, ScriptedDesktop::Kind::MessageBox);
  EXPECT_EQ(watching_.Asked[1].text, "QORVEN is up to date.");
}

}  // namespace
}  // namespace qorven
