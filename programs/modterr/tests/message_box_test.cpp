// Serves the modeller's class from this process over its socket, with a desktop
// whose message box waits as a user's does: the loop runs until the user answers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonValue>
#include <QThread>

#include <atomic>
#include <cstdlib>

#include "platform/automation/automation_server.h"
#include "platform/automation/library_classes.h"
#include "platform/automation/tests/raw_peer.h"
#include "platform/ui/scripted_desktop.h"
#include "platform/ui/tests/event_loop_host.h"
#include "platform/ui/tests/offscreen_application.h"
#include "programs/modterr/cls_funciones.h"
#include "programs/modterr/funciones_class.h"
#include "programs/modterr/tests/recording_view.h"
#include "programs/modterr/tests/request_lines.h"
#include "tests/support/temp_folder.h"

namespace qorven {
namespace {

using testing_support::EventLoopHost;
using testing_support::RawPeer;
using testing_support::TempFolder;

// A message box that stays open, letting the message loop run, until `closeWhen`
// holds or 5 s pass; it tells whether `closeWhen` came while it was open.
class WaitingBox : public ScriptedDesktop {
 public:
  explicit WaitingBox(const std::atomic<bool>& closeWhen) : closeWhen_(closeWhen) {}

  // Marks itself open for the client thread, then pumps the event loop so the server keeps serving
  // other sockets. It polls every millisecond until the flag is set or 5 s pass, records which of
  // the two ended the wait, and lets the base class record the text and give its answer.
  MsgBoxResult MessageBox(const std::string& text, int style, const std::string& title) override {
    open = true;
    const QDeadlineTimer deadline(5000);
    while (!closeWhen_ && !deadline.hasExpired()) {
      QCoreApplication::processEvents();
      QThread::msleep(1);
    }
    closedByIt = closeWhen_.load();
    open = false;
    return ScriptedDesktop::MessageBox(text, style, title);
  }

  // Atomic because the client thread polls it. `closedByIt` is read only on the main thread, after
  // the client thread is joined.
  std::atomic<bool> open = false;
  bool closedByIt = false;

 private:
  // A reference, so the flag must outlive the box; the test declares it first.
  const std::atomic<bool>& closeWhen_;
};

class ModellerMessageBox : public OffscreenApplicationTest {};

TEST_F(ModellerMessageBox, AnotherClientIsAnsweredWhileTheBoxWaits) {
  const TempFolder runtime = TempFolder::ForSockets();
  // The server's socket then lives in this test's own folder.
  setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
  std::atomic<bool> otherAnswered = false;
  WaitingBox box(otherAnswered);
  EventLoopHost host(0);
  SetDesktop(&box);

  RecordingView view;
  const MessageList texts({"", "Sí", "No", "QORVEN"});
  ProgressForm progress(view, texts);
  TerrainModel model;
  TypeLibrary library;
  AddLibraryClasses(library);
  library.AddClass(clsFuncionesClass());
  library.AddCreatable("qvn_modTerr.clsFunciones", "clsFunciones",
                       [&] { return std::make_shared<clsFunciones>(model, progress, '.'); });
  {
    AutomationServer server("qvn_modterr", library);
    server.SetNestedCalls(NestedCalls::Held);
    ASSERT_EQ(server.Start(), AutomationServer::StartResult::Listening);

    std::atomic<bool> done = false;
    // The first peer sends `info` without reading the answer, so the server sits inside the box.
    // Only once the box is open does the second peer call `dist` from (0,0) to (3,4). A reply to
    // that call sets the flag and closes the box, and only then does the first peer read its own
    // reply.
    QThread* clients = QThread::create([&] {
      RawPeer first("qvn_modterr");
      const QJsonValue f = first.Exchange(CreateLine(1))["result"].toObject()["$object"];
      first.Exchange(CallLine(2, f, "Reset"));
      first.Send(CallLine(3, f, "info"));  // the box shows the number of input points
      const QDeadlineTimer deadline(5000);
      while (!box.open && !deadline.hasExpired()) QThread::msleep(1);

      RawPeer second("qvn_modterr");
      const QJsonValue g = second.Exchange(CreateLine(1))["result"].toObject()["$object"];
      otherAnswered = second.Exchange(CallLine(2, g, "dist", {0, 0, 3, 4})).contains("result");
      first.Reply();
      done = true;
    });
    clients->start();
    // The server runs on this thread, so the loop must be pumped until the clients are done, for
    // at most 30 s.
    const QDeadlineTimer deadline(30000);
    while (!done && !deadline.hasExpired()) {
      QCoreApplication::processEvents();
      QThread::msleep(1);
    }
    // Joining inside the scope ends the clients before the server is destroyed.
    clients->wait();
    delete clients;
  }
  EXPECT_TRUE(box.closedByIt) << "the other client's call waited for the box";
  // Reset left no input points, so `info` showed "0".
  EXPECT_EQ(box.MessagesShown(), std::vector<std::string>{"0"});
  // Clears the pointer to the box before the box goes out of scope.
  SetDesktop(nullptr);
}

}  // namespace
}  // namespace qorven
