// End-to-end: clients start the test server (automation_test_server) through the
// registry store, in a private runtime folder, and talk to it over its socket.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QThread>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/automation/automation_client.h"
#include "platform/automation/handle_table.h"
#include "platform/automation/json_rpc.h"
#include "platform/automation/server_folder.h"
#include "platform/automation/server_registration.h"
#include "platform/automation/tests/raw_peer.h"
#include "platform/automation/tests/server_ends.h"
#include "tests/support/error_number.h"

namespace qorven {
namespace {

using test::ErrorNumberOf;
using testing_support::RawPeer;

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
    for (const char* progId : {"qvn_test.Probe", "qvn_test.Status"}) {
      RegisterClass(RegistryStore(), progId, {"qvn_test", AUTOMATION_TEST_SERVER});
    }
  }

  void TearDown() override {
    EXPECT_TRUE(serverEnds()) << "the server outlived its clients";
    std::filesystem::remove_all(folder_);
  }

  static bool serverEnds(int milliseconds = 10000) { return testing_support::ServerEnds("qvn_test", milliseconds); }

  static inline QCoreApplication* application_ = nullptr;
  std::string folder_;
};

int errorCode(const QJsonObject& reply) { return reply["error"].toObject()["code"].toInt(); }

// Calls `member` of a Probe of a client of its own in another thread, which keeps
// whether the call answered true in `answer`; returns once the server waits in the
// call, as `other`, another client, sees through `probe`.
QThread* StartWaitingCall(AutomationClient& other, const ObjectRef& probe, const std::string& member,
                          std::vector<Variant> args, bool& answer) {
  QThread* thread = QThread::create([member, args, &answer] {
    AutomationClient client;
    const ObjectRef own = client.CreateObject("qvn_test.Probe");
    answer = client.Call(own, member, args).IntegerValue() != 0;
  });
  thread->start();
  const QDeadlineTimer deadline(10000);
  while (other.Call(probe, "Waiting") != Variant(true) && !deadline.hasExpired()) QThread::msleep(5);
  return thread;
}

// Creates a Probe on the peer's connection; its handle, as message text.
template <class Peer>
QByteArray CreateProbe(Peer& peer) {
  const QJsonObject created =
      peer.Exchange(R"({"jsonrpc":"2.0","id":1,"method":"create","params":{"progid":"qvn_test.Probe"}})");
  return QByteArray::number(created["result"].toObject()["$object"].toInteger());
}

TEST_F(ServerTest, TwoClientsShareOneModel) {
  AutomationClient first;
  AutomationClient second;
  const ObjectRef probeA = first.CreateObject("QVN_TEST.probe");
  const ObjectRef probeB = second.CreateObject("qvn_test.Probe");
  const ObjectRef modelA = first.Call(probeA, "Model").ObjectValue();
  for (const auto& [x, y] : {std::pair{0, 0}, {0, 10}, {10, 0}}) {
    first.Call(modelA, "AddPoint", {Variant(x), Variant(y), Variant(x)});
  }
  first.Call(modelA, "AddTriangle", {0, 0, 0, 1, 0, 10, 0, 2, 10, 0, 10, 3});
  const ObjectRef modelB = second.Call(probeB, "Model").ObjectValue();
  EXPECT_STREQ(modelB->ClassName(), "TriangleMesh");
  EXPECT_EQ(second.Call(modelB, "TriangleCount"), Variant(1));
  EXPECT_EQ(second.Call(modelB, "InterpolateZ", {Variant(2.5), Variant(1)}), Variant(2.5));
  // By-reference outputs come back in place.
  std::vector<Argument> corners(10, Argument{Variant()});
  corners[0].value = Variant(1);
  second.Call(modelB, "GetTriangle", corners);
  EXPECT_EQ(corners[7].value, Variant(10.0));
}

TEST_F(ServerTest, StatusEventsReachTheClientAndTheirByReferenceValuesComeBack) {
  AutomationClient client;
  const ObjectRef status = client.CreateObject("qvn_test.Status");
  std::vector<std::string> heard;
  client.Advise(status, [&heard](const std::string& name, std::vector<Variant>& args) {
    heard.push_back(name + " " + args[0].ToText());
    if (name == "Progress") args[0] = Variant(55);
  });
  std::vector<Argument> progress{{Variant(40)}, {Variant(false)}};
  client.Call(status, "SendEvents", progress);
  EXPECT_EQ(progress[0].value, Variant(55));
  client.Call(status, "SendPhase", {Variant("MAKING_AREAS")});
  client.Put(status, "Enabled", Variant(false));
  client.Call(status, "SendPhase", {Variant("IDLE")});
  EXPECT_EQ(heard, (std::vector<std::string>{"Progress 40", "StatusPhase MAKING_AREAS"}));
}

TEST_F(ServerTest, DescribeListsTheClassesWithTheirProgIds) {
  AutomationClient client;
  const ObjectRef probe = client.CreateObject("qvn_test.Probe");  // keeps the server for the question
  const QJsonObject library = client.Describe("qvn_test.Probe");
  QStringList classes;
  for (const QJsonValue& entry : library["classes"].toArray()) {
    classes << entry["name"].toString();
    if (entry["name"] == QJsonValue("Status")) {
      EXPECT_EQ(entry["progids"].toArray(), QJsonArray{"qvn_test.Status"});
      EXPECT_EQ(entry["events"].toArray().size(), 3);
    }
  }
  for (const char* name : {"PointList", "TriangleMesh", "QuadMesh", "Status", "Triangulator", "HugeTextFile"}) {
    EXPECT_TRUE(classes.contains(name)) << name;
  }
  EXPECT_EQ(library["enumerations"].toArray().size(), 7);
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
  // Each of these calls runs inside the waiting method.
  QThread* waiter = StartWaitingCall(other, probe, "WaitForSignal", {Variant(20.0)}, signalled);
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

  RawPeer peer("qvn_test");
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

TEST_F(ServerTest, ReleasingAHandleTheConnectionDoesNotHoldIsAnError) {
  AutomationClient keeper;
  const ObjectRef probe = keeper.CreateObject("qvn_test.Probe");
  RawPeer peer("qvn_test");
  const QByteArray own = CreateProbe(peer);
  const QByteArray release = R"({"jsonrpc":"2.0","id":2,"method":"release","params":{"object":)" + own + "}}";
  EXPECT_TRUE(peer.Exchange(release).contains("result"));
  EXPECT_EQ(errorCode(peer.Exchange(release)), rpcInvalidParams);  // already released
  EXPECT_EQ(errorCode(peer.Exchange(R"({"jsonrpc":"2.0","id":3,"method":"release","params":{"object":99}})")),
            rpcInvalidParams);
  EXPECT_EQ(keeper.Call(probe, "LiveTallies"), Variant(0));
}

TEST_F(ServerTest, ACreateSentBehindTheLastReleaseIsAnswered) {
  RawPeer* peer = nullptr;
  {
    AutomationClient starter;  // starts the server; the peer's object keeps it
    const ObjectRef probe = starter.CreateObject("qvn_test.Probe");
    peer = new RawPeer("qvn_test");
    const QJsonObject created =
        peer->Exchange(R"({"jsonrpc":"2.0","id":1,"method":"create","params":{"progid":"qvn_test.Probe"}})");
    ASSERT_TRUE(created.contains("result"));
    starter.Release(probe);
    const QByteArray own = QByteArray::number(created["result"].toObject()["$object"].toInteger());
    peer->Write(R"({"jsonrpc":"2.0","id":2,"method":"release","params":{"object":)" + own + "}}\n" +
                R"({"jsonrpc":"2.0","id":3,"method":"create","params":{"progid":"qvn_test.Probe"}})" + "\n");
  }
  EXPECT_TRUE(peer->Reply().contains("result"));
  const QJsonObject again = peer->Reply();
  EXPECT_EQ(again["id"].toInt(), 3);
  EXPECT_EQ(again["result"].toObject()["class"].toString(), "Probe");
  EXPECT_FALSE(serverEnds(300)) << "the new object keeps the server";
  peer->Close();
  delete peer;
}

TEST_F(ServerTest, AMessageBeyondTheLimitIsRefusedAndItsConnectionClosed) {
  AutomationClient client;
  const ObjectRef probe = client.CreateObject("qvn_test.Probe");
  const QByteArray callHead = R"({"jsonrpc":"2.0","id":1,"method":"call","params":{"object":0,"member":"x","args":[")";
  const QByteArray callTail = R"("]}})";
  const auto callOfLength = [&](qsizetype bytes) {
    return callHead + QByteArray(bytes - callHead.size() - callTail.size(), 'a') + callTail;
  };
  {
    // Within the limit: read and answered like any other call, also with a CR LF
    // line end, whose CR may come before its LF.
    RawPeer peer("qvn_test");
    EXPECT_EQ(errorCode(peer.Exchange(callOfLength(kMaxMessageBytes))), errObjectNotSet);
    peer.Write(callOfLength(kMaxMessageBytes) + "\r\n");
    EXPECT_EQ(errorCode(peer.Reply()), errObjectNotSet);
    peer.WriteAll(callOfLength(kMaxMessageBytes) + "\r");
    QThread::msleep(200);
    peer.Write("\n");
    EXPECT_EQ(errorCode(peer.Reply()), errObjectNotSet);
    EXPECT_EQ(client.Call(probe, "LiveTallies"), Variant(0));
  }
  for (const QByteArray& bytes : {callOfLength(kMaxMessageBytes + 1) + "\n", QByteArray(kMaxMessageBytes + 1, ' ')}) {
    RawPeer peer("qvn_test");
    peer.Write(bytes);
    const QJsonObject reply = peer.Reply();
    EXPECT_EQ(errorCode(reply), rpcInvalidRequest);
    EXPECT_EQ(reply["error"].toObject()["message"].toString(), MessageTooLongText());
    EXPECT_TRUE(peer.Reply(5000).isEmpty());
    EXPECT_FALSE(peer.Connected());
    EXPECT_EQ(client.Call(probe, "LiveTallies"), Variant(0));  // other clients are served on
  }
  // The client library refuses to send such a call and keeps its connection.
  EXPECT_EQ(ErrorNumberOf([&] { client.Call(probe, "Fail", {Variant(std::string(kMaxMessageBytes, 'a'))}); }),
            rpcInvalidRequest);
  EXPECT_EQ(client.Call(probe, "LiveTallies"), Variant(0));
}

// Each create, and each object that a call returned, took one more handle of the
// connection, without end: one client could grow the server until it failed. A
// connection holds at most its budget: an answer that would hand out one more object
// is refused with Out of memory (7) and hands out none, and the client is served on;
// a release makes room, and other clients are served meanwhile.
TEST_F(ServerTest, AConnectionIsHandedAtMostItsBudgetOfObjects) {
  AutomationClient keeper;
  const ObjectRef probe = keeper.CreateObject("qvn_test.Probe");
  RawPeer peer("qvn_test");
  const QByteArray own = CreateProbe(peer);
  QJsonArray nothing;
  for (int i = 0; i < 100; ++i) nothing.append(QJsonValue::Null);
  const QByteArray newTallies = R"({"jsonrpc":"2.0","id":2,"method":"call","params":{"object":)" + own +
                                R"(,"member":"NewTallies","args":)" +
                                QJsonDocument(nothing).toJson(QJsonDocument::Compact) + "}}";
  const QByteArray create = R"({"jsonrpc":"2.0","id":3,"method":"create","params":{"progid":"qvn_test.Probe"}})";

  // Calls of 101 objects each, as many as fit the budget beside the probe; fewer
  // objects than one more call hands out are left.
  const std::size_t perCall = 101;
  const std::size_t calls = (kHandleBudget - 1) / perCall;
  QByteArray lines;
  for (std::size_t i = 0; i < calls; ++i) lines += newTallies + "\n";
  ASSERT_TRUE(peer.WriteAll(lines));
  std::size_t handedOut = 1;
  for (std::size_t i = 0; i < calls; ++i) {
    const QJsonObject answer = peer.Reply()["result"].toObject();
    handedOut += static_cast<std::size_t>(answer["byref"].toObject().size()) +
                 (answer["value"].toObject().contains("$object") ? 1 : 0);
  }
  ASSERT_EQ(handedOut, 1 + calls * perCall);
  const QJsonObject refused = peer.Exchange(newTallies);
  EXPECT_EQ(errorCode(refused), errOutOfMemory);
  EXPECT_EQ(refused["error"].toObject()["message"].toString().toStdString(), HandleBudgetText());
  EXPECT_EQ(keeper.Call(probe, "LiveTallies"), Variant(static_cast<std::int32_t>(calls * perCall)));

  // The rest of the budget, one object at a time.
  for (; handedOut < kHandleBudget; ++handedOut) ASSERT_TRUE(peer.Exchange(create).contains("result"));
  EXPECT_EQ(errorCode(peer.Exchange(create)), errOutOfMemory);
  EXPECT_TRUE(peer.Exchange(R"({"jsonrpc":"2.0","id":4,"method":"release","params":{"object":)" + own + "}}")
                  .contains("result"));
  EXPECT_TRUE(peer.Exchange(create).contains("result"));
}

// A blocking Unix socket connected to the socket at the path; -1 when it cannot
// connect.
int ConnectUnix(const std::string& socketPath) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// A client on a plain blocking socket, which reads only when the test asks.
class PlainPeer {
 public:
  explicit PlainPeer(const std::string& serverName) : fd_(ConnectUnix(SocketPath(serverName))) {
    EXPECT_NE(fd_, -1);
    const timeval wait{5, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  }
  ~PlainPeer() { close(fd_); }
  PlainPeer(const PlainPeer&) = delete;
  PlainPeer& operator=(const PlainPeer&) = delete;

  // Whether all the bytes went out before the connection closed.
  bool Send(const QByteArray& bytes) {
    for (qsizetype sent = 0; sent < bytes.size();) {
      const ssize_t n = send(fd_, bytes.data() + sent, static_cast<std::size_t>(bytes.size() - sent), MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += n;
    }
    return true;
  }

  // The next message; empty at the end of the connection or after 5 s without one.
  QJsonObject Reply() {
    for (qsizetype end; (end = buffer_.indexOf('\n')) == -1;) {
      char chunk[65536];
      const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) return {};
      buffer_.append(chunk, n);
    }
    const qsizetype end = buffer_.indexOf('\n');
    const QJsonObject message = QJsonDocument::fromJson(buffer_.left(end)).object();
    buffer_.remove(0, end + 1);
    return message;
  }
  QJsonObject Exchange(const QByteArray& line) { return Send(line + "\n") ? Reply() : QJsonObject(); }

 private:
  int fd_;
  QByteArray buffer_;
};

// Each call's answer brings its 1 MB by-reference argument back; the client reads
// none of them.
TEST_F(ServerTest, AClientThatLeavesItsAnswersUnreadIsClosed) {
  AutomationClient client;
  const ObjectRef probe = client.CreateObject("qvn_test.Probe");
  PlainPeer peer("qvn_test");
  const QByteArray own = CreateProbe(peer);
  const QJsonObject model = peer.Exchange(R"({"jsonrpc":"2.0","id":2,"method":"call","params":{"object":)" + own +
                                          R"(,"member":"Model"}})");
  const QByteArray mesh = QByteArray::number(model["result"].toObject()["value"].toObject()["$object"].toInteger());
  const QByteArray call = R"({"jsonrpc":"2.0","id":3,"method":"call","params":{"object":)" + mesh +
                          R"(,"member":"ClassProperty","args":[")" + QByteArray(1000000, 'k') + "\"]}}\n";
  int sent = 0;
  while (sent < 60 && peer.Send(call)) ++sent;
  int answers = 0;
  while (!peer.Reply().isEmpty()) ++answers;
  EXPECT_LT(sent, 60);
  EXPECT_LT(answers, 40);
  EXPECT_EQ(client.Call(probe, "LiveTallies"), Variant(0));  // other clients are served on
}

// A call that would write the files that the call which let it in is writing runs
// once that call has ended, with its client's later calls behind it; other calls
// are served meanwhile.
TEST_F(ServerTest, ACallOnFilesThatAnOuterCallHoldsWaitsForItsEnd) {
  AutomationClient keeper;
  const ObjectRef probe = keeper.CreateObject("qvn_test.Probe");
  bool held = false;
  QThread* holder = StartWaitingCall(keeper, probe, "HoldFiles", {Variant("/surfaces/site.dsp"), Variant(20.0)}, held);

  RawPeer peer("qvn_test");
  const QByteArray own = CreateProbe(peer);
  const auto holdFiles = [&own](int id, const char* path) {
    return R"({"jsonrpc":"2.0","id":)" + QByteArray::number(id) + R"(,"method":"call","params":{"object":)" + own +
           R"(,"member":"HoldFiles","args":[")" + path + R"(",0]}})" + "\n";
  };
  EXPECT_TRUE(peer.Exchange(holdFiles(2, "/surfaces/other.dsp").trimmed()).contains("result"));
  peer.Write(holdFiles(3, "/surfaces//./site.tin") + holdFiles(4, "/surfaces/other.xyz"));
  EXPECT_TRUE(peer.Reply(500).isEmpty()) << "the call ran inside the one that holds its files";
  EXPECT_EQ(keeper.Call(probe, "Waiting"), Variant(true));

  keeper.Call(probe, "Signal");
  holder->wait();
  delete holder;
  EXPECT_TRUE(held);
  EXPECT_EQ(peer.Reply()["id"].toInt(), 3);
  EXPECT_EQ(peer.Reply()["id"].toInt(), 4);
}

TEST_F(ServerTest, AServerNameThatIsNoPlainNameStartsNothing) {
  const std::string marker = folder_ + "/started";
  const std::string server = folder_ + "/server.sh";
  std::ofstream(server) << "#!/bin/sh\ntouch '" << marker << "'\n";
  chmod(server.c_str(), 0755);
  for (const char* name : {"../x", "..", ".x"}) {
    RegisterClass(RegistryStore(), "qvn_test.Elsewhere", {name, server});
    AutomationClient client;
    EXPECT_EQ(ErrorNumberOf([&] { client.CreateObject("qvn_test.Elsewhere"); }), errCannotCreateObject) << name;
  }
  QThread::msleep(200);
  EXPECT_FALSE(std::filesystem::exists(marker));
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
    const int fd = ConnectUnix(socketPath);
    if (fd == -1) _exit(3);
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
