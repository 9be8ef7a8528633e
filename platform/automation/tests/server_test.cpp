// End-to-end: clients start the test server (automation_test_server) through the
// registry store, in a private runtime folder, and talk to it over its socket.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QThread>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/automation/automation_client.h"
#include "platform/automation/server_folder.h"
#include "platform/automation/server_registration.h"
#include "tests/support/error_number.h"

namespace qorven {
namespace {

using test::ErrorNumberOf;

int argc = 1;
char arg0[] = "platform_automation_tests";
char* argv[] = {arg0, nullptr};

class ServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (QCoreApplication::instance() == nullptr) application_ = new QCoreApplication(argc, argv);
  }

  void SetUp() override {
    char pattern[] = "/tmp/automation_test_XXXXXX";
    folder_ = mkdtemp(pattern);
    setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
    setenv("QORVEN_REGISTRY", (folder_ + "/registry.reg").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    RegisterClass(RegistryStore(), "qvn_test.Probe", {"qvn_test", AUTOMATION_TEST_SERVER});
  }

  void TearDown() override {
    EXPECT_TRUE(serverEnds()) << "the server outlived its clients";
    std::filesystem::remove_all(folder_);
  }

  // Whether the server has ended (its lock is free) within `milliseconds`.
  bool serverEnds(int milliseconds = 10000) {
    const std::string lock = ServerFolder() + "qvn_test.lock";
    const QDeadlineTimer deadline(milliseconds);
    do {
      const int fd = open(lock.c_str(), O_RDWR | O_CLOEXEC);
      if (fd == -1) return true;  // never started
      const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
      close(fd);
      if (free) return true;
      QThread::msleep(20);
    } while (!deadline.hasExpired());
    return false;
  }

  static inline QCoreApplication* application_ = nullptr;
  std::string folder_;
};

// A peer that speaks the protocol by hand, as a client in another language would.
class RawPeer {
 public:
  RawPeer() {
    socket_.connectToServer(QString::fromStdString(SocketPath("qvn_test")));
    EXPECT_TRUE(socket_.waitForConnected(5000));
  }
  void Send(const QByteArray& line) {
    socket_.write(line + "\n");
    socket_.flush();
  }
  QJsonObject Reply() {
    while (!socket_.canReadLine()) {
      if (!socket_.waitForReadyRead(10000)) return {};
    }
    return QJsonDocument::fromJson(socket_.readLine()).object();
  }
  QJsonObject Exchange(const QByteArray& line) {
    Send(line);
    return Reply();
  }
  void Close() { socket_.abort(); }

 private:
  QLocalSocket socket_;
};

int errorCode(const QJsonObject& reply) { return reply["error"].toObject()["code"].toInt(); }

TEST_F(ServerTest, TwoClientsShareOneModel) {
  AutomationClient first;
  AutomationClient second;
  const ObjectRef probeA = first.CreateObject("QVN_TEST.probe");
  const ObjectRef probeB = second.CreateObject("qvn_test.Probe");
  const ObjectRef tallyA = first.Call(probeA, "Shared").ObjectValue();
  first.Put(tallyA, "Value", Variant(42));
  const ObjectRef tallyB = second.Call(probeB, "Shared").ObjectValue();
  EXPECT_EQ(second.Call(tallyB, "Value"), Variant(42));
  EXPECT_STREQ(tallyB->ClassName(), "Tally");
}

TEST_F(ServerTest, AHandleSurvivesOtherCallsAndDiesWithItsConnection) {
  AutomationClient keeper;
  const ObjectRef probe = keeper.CreateObject("qvn_test.Probe");
  {
    AutomationClient owner;
    const ObjectRef ownProbe = owner.CreateObject("qvn_test.Probe");
    const ObjectRef tally = owner.Call(ownProbe, "NewTally").ObjectValue();
    owner.Put(tally, "Value", Variant(5));
    EXPECT_EQ(ErrorNumberOf([&] { owner.Call(ownProbe, "Fail", {Variant(70)}); }), 70);
    owner.Call(ownProbe, "Waiting");
    EXPECT_EQ(owner.Call(tally, "Value"), Variant(5));
    EXPECT_EQ(keeper.Call(probe, "LiveTallies"), Variant(1));
  }
  const QDeadlineTimer deadline(5000);
  while (keeper.Call(probe, "LiveTallies") != Variant(0) && !deadline.hasExpired()) QThread::msleep(10);
  EXPECT_EQ(keeper.Call(probe, "LiveTallies"), Variant(0));
}

TEST_F(ServerTest, TheServerEndsAfterTheLastReleaseUnlessAWindowIsLoaded) {
  AutomationClient client;
  ObjectRef probe = client.CreateObject("qvn_test.Probe");
  client.Put(probe, "WindowLoaded", Variant(true));
  client.Release(probe);
  EXPECT_FALSE(serverEnds(1000));

  probe = client.CreateObject("qvn_test.Probe");  // the same process
  client.Put(probe, "WindowLoaded", Variant(false));
  const ObjectRef tally = client.Call(probe, "NewTally").ObjectValue();
  client.Release(probe);
  EXPECT_FALSE(serverEnds(300)) << "a handle is still held";
  client.Release(tally);
  EXPECT_TRUE(serverEnds());
  EXPECT_EQ(ErrorNumberOf([&] { client.Call(tally, "Value"); }), errServerUnavailable);
}

TEST_F(ServerTest, AMethodThatLetsTheMessageLoopRunServesAnotherClientToItsEnd) {
  AutomationClient other;
  const ObjectRef probe = other.CreateObject("qvn_test.Probe");
  bool signalled = false;
  QThread* waiter = QThread::create([&signalled] {
    AutomationClient client;
    const ObjectRef own = client.CreateObject("qvn_test.Probe");
    signalled = client.Call(own, "WaitForSignal", {Variant(20.0)}).IntegerValue() != 0;
  });
  waiter->start();
  // Each of these calls runs inside the waiting method.
  const QDeadlineTimer deadline(10000);
  while (other.Call(probe, "Waiting") != Variant(true) && !deadline.hasExpired()) QThread::msleep(5);
  other.Call(probe, "Signal");
  waiter->wait();
  delete waiter;
  EXPECT_TRUE(signalled);
}

TEST_F(ServerTest, ErrorNumbersReachTheClient) {
  AutomationClient client;
  const ObjectRef probe = client.CreateObject("qvn_test.Probe");
  try {
    client.Call(probe, "Fail", {Variant(45602)});
    ADD_FAILURE() << "no error";
  } catch (const AutomationError& error) {
    EXPECT_EQ(error.Number(), 45602);
    EXPECT_EQ(error.Description(), "Probe failed");
    EXPECT_EQ(error.Source(), "Probe");
  }
  EXPECT_EQ(ErrorNumberOf([&] { client.Call(probe, "Explode"); }), errMemberNotSupported);
  EXPECT_EQ(ErrorNumberOf([&] { client.Call(probe, "Fail"); }), errArgumentNotOptional);
  EXPECT_EQ(ErrorNumberOf([&] { client.Call(probe, "Fail", {Variant("x")}); }), errTypeMismatch);
  EXPECT_EQ(ErrorNumberOf([&] { client.CreateObject("qvn_test.Nothing"); }), errCannotCreateObject);
}

TEST_F(ServerTest, BadInputGetsAClearErrorAndTheServerKeepsServing) {
  AutomationClient client;
  const ObjectRef probe = client.CreateObject("qvn_test.Probe");
  const auto handle = static_cast<RemoteObject&>(*probe).Handle();

  RawPeer peer;
  EXPECT_EQ(errorCode(peer.Exchange(R"({"jsonrpc":"2.0","id":1,"method":"call",)")), -32700);
  EXPECT_EQ(errorCode(peer.Exchange(R"({"jsonrpc":"2.0","id":2,"method":"launch","params":{}})")), -32601);
  EXPECT_EQ(errorCode(peer.Exchange(R"({"jsonrpc":"2.0","id":3,"method":"create","params":{"progid":"no.Such"}})")),
            errCannotCreateObject);
  // Another connection's handle is unknown here.
  const QByteArray foreign = QByteArray(R"({"jsonrpc":"2.0","id":4,"method":"call","params":{"object":)") +
                             QByteArray::number(handle) + R"(,"member":"Signal"}})";
  EXPECT_EQ(errorCode(peer.Exchange(foreign)), -32602);
  const QJsonObject created =
      peer.Exchange(R"({"jsonrpc":"2.0","id":5,"method":"create","params":{"progid":"qvn_test.Probe"}})");
  const QJsonObject object = created["result"].toObject();
  EXPECT_EQ(object["class"].toString(), "Probe");
  const QByteArray own = QByteArray::number(object["$object"].toInteger());
  EXPECT_EQ(errorCode(peer.Exchange(R"({"jsonrpc":"2.0","id":6,"method":"call","params":{"object":)" + own +
                                    R"(,"member":"WaitForSignal","args":[1,2]}})")),
            errWrongArgumentCount);

  // A client that goes away in the middle of its call.
  peer.Send(R"({"jsonrpc":"2.0","id":7,"method":"call","params":{"object":)" + own +
            R"(,"member":"WaitForSignal","args":[20]}})");
  const QDeadlineTimer deadline(10000);
  while (client.Call(probe, "Waiting") != Variant(true) && !deadline.hasExpired()) QThread::msleep(5);
  peer.Close();
  client.Call(probe, "Signal");
  EXPECT_EQ(client.Call(probe, "LiveTallies"), Variant(0));
}

TEST_F(ServerTest, APeerOfAnotherUserIsRefused) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  AutomationClient client;
  const ObjectRef probe = client.CreateObject("qvn_test.Probe");
  // Open the way to the socket, so that only the server's own check stands.
  const std::string socketPath = SocketPath("qvn_test");
  chmod(folder_.c_str(), 0711);
  chmod(ServerFolder().c_str(), 0711);
  chmod(socketPath.c_str(), 0777);
  const pid_t child = fork();
  if (child == 0) {
    if (setuid(65534) != 0) _exit(2);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(3);
    char reply[512] = {};
    std::size_t got = 0;
    ssize_t n;
    while (got < sizeof reply - 1 && (n = read(fd, reply + got, sizeof reply - 1 - got)) > 0) got += static_cast<std::size_t>(n);
    _exit(std::strstr(reply, "Access denied") != nullptr ? 0 : 5);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(client.Call(probe, "LiveTallies"), Variant(0));  // still serving its own user
}

}  // namespace
}  // namespace qorven
