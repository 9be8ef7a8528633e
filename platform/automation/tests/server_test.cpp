// End-to-end: clients start the test server (automation_test_server) through the
// registry store, in a private runtime folder, and talk to it over its socket.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QThread>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/automation/automation_client.h"
#include "platform/automation/automation_server.h"
#include "platform/automation/handle_table.h"
#include "platform/automation/json_rpc.h"
#include "platform/automation/server_folder.h"
#include "platform/automation/server_registration.h"
#include "platform/automation/tests/raw_peer.h"
#include "platform/automation/tests/server_ends.h"
#include "tests/support/error_number.h"
#include "tests/support/resident_memory.h"

namespace qorven {
namespace {

using test::ErrorNumberOf;
using testing_support::PeakResidentBytes;
using testing_support::RawPeer;
using testing_support::ResetPeakResident;
using testing_support::StartedWithLittleQuarantine;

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
    unsetenv("QVN_TEST_UNREAD_ANSWERS_MS");
    unsetenv("QVN_TEST_HOLD_NESTED_CALLS");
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

// A client on a plain blocking socket, which reads only when the test asks. A
// thread may send while another reads.
class PlainPeer {
 public:
  // Sends and reads wait at most `wait` for the server.
  explicit PlainPeer(const std::string& serverName, std::chrono::milliseconds wait = std::chrono::seconds(5))
      : fd_(ConnectUnix(SocketPath(serverName))) {
    EXPECT_NE(fd_, -1);
    const timeval limit{static_cast<time_t>(wait.count() / 1000), static_cast<suseconds_t>(wait.count() % 1000 * 1000)};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  }
  ~PlainPeer() { close(fd_); }
  PlainPeer(const PlainPeer&) = delete;
  PlainPeer& operator=(const PlainPeer&) = delete;

  // Whether all the bytes went out before the connection closed or the server took
  // none of them for the wait.
  bool Send(const QByteArray& bytes) {
    for (qsizetype sent = 0; sent < bytes.size();) {
      const ssize_t n = send(fd_, bytes.data() + sent, static_cast<std::size_t>(bytes.size() - sent), MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += n;
      sentBytes_ += n;
    }
    return true;
  }
  // How many bytes Send has sent.
  qint64 SentBytes() const { return sentBytes_; }

  // The next message; empty at the end of the connection or after the wait without
  // one.
  QJsonObject Reply() {
    qsizetype end = buffer_.indexOf('\n');
    while (end == -1) {
      char chunk[65536];
      const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) return {};
      buffer_.append(chunk, n);
      end = buffer_.indexOf('\n', buffer_.size() - n);
    }
    const QJsonObject message = QJsonDocument::fromJson(buffer_.left(end)).object();
    buffer_.remove(0, end + 1);
    return message;
  }
  QJsonObject Exchange(const QByteArray& line) { return Send(line + "\n") ? Reply() : QJsonObject(); }

  // Reads `bytes` more at about `bytesPerSecond` from the first that comes,
  // keeping them for Reply; how many came before the end of the connection or a
  // wait without any.
  qint64 TakeSlowly(qint64 bytes, qint64 bytesPerSecond) {
    std::chrono::steady_clock::time_point start;
    qint64 taken = 0;
    while (taken < bytes) {
      char chunk[65536];
      const ssize_t n = recv(fd_, chunk, static_cast<std::size_t>(std::min<qint64>(sizeof chunk, bytes - taken)), 0);
      if (n <= 0) break;
      if (taken == 0) start = std::chrono::steady_clock::now();
      buffer_.append(chunk, n);
      taken += n;
      std::this_thread::sleep_until(start + std::chrono::microseconds(taken * 1000000 / bytesPerSecond));
    }
    return taken;
  }

 private:
  int fd_;
  QByteArray buffer_;
  std::atomic<qint64> sentBytes_ = 0;
};

// A call of the probe's Text, whose answer holds `length` letters.
QByteArray TextCall(int id, const QByteArray& probe, int length) {
  return R"({"jsonrpc":"2.0","id":)" + QByteArray::number(id) + R"(,"method":"call","params":{"object":)" + probe +
         R"(,"member":"Text","args":[)" + QByteArray::number(length) + "]}}\n";
}

// Pipelined calls whose answers bring 32 MB back, which the client begins to read
// a second late: past 16 MiB of unwritten answers the server took it for one that
// leaves them unread, and closed it with its objects. It holds the client's next
// call back instead, never closes it while it reads, and every answer arrives, in
// order.
TEST_F(ServerTest, PipelinedLargeAnswersAllArriveInOrder) {
  setenv("QVN_TEST_UNREAD_ANSWERS_MS", "2000", 1);  // shorter than the whole exchange
  AutomationClient keeper;
  const ObjectRef probe = keeper.CreateObject("qvn_test.Probe");
  PlainPeer peer("qvn_test");
  const QByteArray own = CreateProbe(peer);
  const int calls = 8, length = 4000000;
  QByteArray lines;
  for (int id = 1; id <= calls; ++id) lines += TextCall(id, own, length);
  ASSERT_TRUE(peer.Send(lines));
  QThread::msleep(1000);
  for (int id = 1; id <= calls; ++id) {
    const QJsonObject answer = peer.Reply();
    ASSERT_EQ(answer["id"].toInt(), id) << (answer.isEmpty() ? "the connection closed" : "out of order");
    EXPECT_EQ(answer["result"].toObject()["value"].toString().size(), length);
  }
  EXPECT_EQ(keeper.Call(probe, "LiveTallies"), Variant(0));
}

// A client pipelines calls whose answers bring 1 MB each back and reads none: past
// 16 MiB of its answers the server serves it no more, while it serves others, and
// closes it, with its objects, once it has taken nothing for the unread-answers
// timeout.
TEST_F(ServerTest, AClientThatTakesNoneOfItsAnswersIsHeldBackAndInTheEndClosed) {
  setenv("QVN_TEST_UNREAD_ANSWERS_MS", "6000", 1);
  AutomationClient keeper;
  const ObjectRef probe = keeper.CreateObject("qvn_test.Probe");
  PlainPeer peer("qvn_test");
  const QByteArray own = CreateProbe(peer);
  EXPECT_TRUE(peer.Exchange(R"({"jsonrpc":"2.0","id":2,"method":"call","params":{"object":)" + own +
                            R"(,"member":"NewTally"}})")
                  .contains("result"));
  QByteArray lines;
  for (int id = 3; id < 43; ++id) lines += TextCall(id, own, 1000000);
  ASSERT_TRUE(peer.Send(lines));
  // Sixteen answers fit; the seventeenth or the eighteenth is the last served.
  const QDeadlineTimer served(60000);
  while (keeper.Call(probe, "Texts").IntegerValue() < 17 && !served.hasExpired()) QThread::msleep(20);
  QElapsedTimer held;
  held.start();
  EXPECT_EQ(keeper.Call(probe, "LiveTallies"), Variant(1)) << "closed";

  const QDeadlineTimer closed(60000);
  while (keeper.Call(probe, "LiveTallies") != Variant(0) && !closed.hasExpired()) QThread::msleep(50);
  EXPECT_EQ(keeper.Call(probe, "LiveTallies"), Variant(0)) << "never closed";
  EXPECT_GT(held.elapsed(), 4000);
  EXPECT_LE(keeper.Call(probe, "Texts").IntegerValue(), 18) << "served on";
}

// Held back past 16 MiB of unwritten answers, a client that took them slowly was
// closed once the unread-answers timeout had passed since it was held back, though
// it took some all the while: what it takes must restart the timeout. At about
// 1 MB/s it stays past 16 MiB for six seconds, the timeout being two.
TEST_F(ServerTest, AClientThatTakesItsAnswersSlowlyIsNeverClosed) {
  setenv("QVN_TEST_UNREAD_ANSWERS_MS", "2000", 1);
  AutomationClient keeper;
  const ObjectRef probe = keeper.CreateObject("qvn_test.Probe");
  PlainPeer peer("qvn_test", std::chrono::seconds(30));
  const QByteArray own = CreateProbe(peer);
  const int length = 24000000;
  ASSERT_TRUE(peer.Send(TextCall(2, own, length)));
  EXPECT_EQ(peer.TakeSlowly(6000000, 1000000), 6000000) << "closed while it read";
  EXPECT_EQ(peer.Reply()["result"].toObject()["value"].toString().size(), length);
  EXPECT_EQ(errorCode(peer.Exchange(R"({"jsonrpc":"2.0","id":3,"method":"nothing"})")), rpcMethodNotFound);
}

// A call that would write or remove files that the call which let it in holds
// runs once that call has ended, with its client's later calls behind it; other
// calls are served meanwhile. A folder's files take in each surface's in it, held
// either way.
struct HeldFilesCase {
  const char* name;
  const char* held;    // by the call further out; a folder ends in "/"
  const char* wanted;  // by the call it lets in
  bool waits;
};

void PrintTo(const HeldFilesCase& c, std::ostream* out) { *out << c.name; }

class HeldFiles : public ServerTest, public testing::WithParamInterface<HeldFilesCase> {};

TEST_P(HeldFiles, ACallOnFilesThatAnOuterCallHoldsWaitsForItsEnd) {
  const HeldFilesCase& c = GetParam();
  AutomationClient keeper;
  const ObjectRef probe = keeper.CreateObject("qvn_test.Probe");
  bool held = false;
  QThread* holder = StartWaitingCall(keeper, probe, "HoldFiles", {Variant(c.held), Variant(20.0)}, held);

  RawPeer peer("qvn_test");
  const QByteArray own = CreateProbe(peer);
  const auto holdFiles = [&own](int id, const char* path) {
    return R"({"jsonrpc":"2.0","id":)" + QByteArray::number(id) + R"(,"method":"call","params":{"object":)" + own +
           R"(,"member":"HoldFiles","args":[")" + path + R"(",0]}})" + "\n";
  };
  peer.Write(holdFiles(3, c.wanted) + holdFiles(4, "/elsewhere/other.xyz"));
  if (c.waits) {
    EXPECT_TRUE(peer.Reply(500).isEmpty()) << "the call ran inside the one that holds its files";
  } else {
    EXPECT_EQ(peer.Reply()["id"].toInt(), 3);
    EXPECT_EQ(peer.Reply()["id"].toInt(), 4);
  }
  EXPECT_EQ(keeper.Call(probe, "Waiting"), Variant(true));

  keeper.Call(probe, "Signal");
  holder->wait();
  delete holder;
  EXPECT_TRUE(held);
  if (c.waits) {
    EXPECT_EQ(peer.Reply()["id"].toInt(), 3);
    EXPECT_EQ(peer.Reply()["id"].toInt(), 4);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sets, HeldFiles,
    testing::Values(HeldFilesCase{"another_file_of_the_surface", "/surfaces/site.dsp", "/surfaces//./site.tin", true},
                    HeldFilesCase{"the_folder_of_the_surface", "/surfaces/site.dsp", "/surfaces/", true},
                    HeldFilesCase{"a_surface_of_the_folder", "/surfaces/", "/surfaces/site.tin", true},
                    HeldFilesCase{"another_surface", "/surfaces/site.dsp", "/surfaces/other.tin", false},
                    HeldFilesCase{"another_folder", "/surfaces/", "/elsewhere/site.tin", false}),
    [](const testing::TestParamInfo<HeldFilesCase>& p) { return p.param.name; });

// Behind a call that waits for an outer call to end, the client's later messages
// are read only a little ahead too: of 64 MB written behind it the server takes
// a few megabytes, and serves all of them, in order, once the call has run.
TEST_F(ServerTest, AClientIsReadOnlyALittleAheadOfADeferredCall) {
  AutomationClient keeper;
  const ObjectRef probe = keeper.CreateObject("qvn_test.Probe");
  bool held = false;
  QThread* holder = StartWaitingCall(keeper, probe, "HoldFiles", {Variant("/surfaces/site.dsp"), Variant(30.0)}, held);

  PlainPeer peer("qvn_test", std::chrono::seconds(1));
  const QByteArray own = CreateProbe(peer);
  ASSERT_TRUE(peer.Send(R"({"jsonrpc":"2.0","id":2,"method":"call","params":{"object":)" + own +
                        R"(,"member":"HoldFiles","args":["/surfaces/site.tin",0]}})" + "\n"));
  const auto behind = [&own](int id) {
    return R"({"jsonrpc":"2.0","id":)" + QByteArray::number(id) + R"(,"method":"call","params":{"object":)" + own +
           R"(,"member":"Fail","args":[")" + QByteArray(1000000, 'x') + "\"]}}\n";
  };
  const qint64 before = peer.SentBytes();
  int sent = 0;
  while (sent < 64 && peer.Send(behind(3 + sent))) ++sent;
  EXPECT_LT(peer.SentBytes() - before, 8 * 1024 * 1024) << "read on behind the deferred call";
  EXPECT_EQ(keeper.Call(probe, "Waiting"), Variant(true));

  keeper.Call(probe, "Signal");
  holder->wait();
  delete holder;
  EXPECT_TRUE(held);
  EXPECT_EQ(peer.Reply()["id"].toInt(), 2);
  for (int id = 3; id < 3 + sent; ++id) EXPECT_EQ(peer.Reply()["id"].toInt(), id);
}

// What a client floods the server with while it owes the reply to an event, and
// how the server treats the calls that come while a call waits for a reply.
struct OwedReplyFloodCase {
  const char* name;
  QByteArray lines;  // notifications, answered nothing, written over and over
  bool holdNestedCalls;
};

void PrintTo(const OwedReplyFloodCase& c, std::ostream* out) { *out << c.name; }

class OwedReplyFlood : public ServerTest, public testing::WithParamInterface<OwedReplyFloodCase> {};

// A client advises a Status, has it raise an event and floods the server instead
// of replying. The server read a client that owes a reply on without bound, as the
// reply may come behind its calls: its memory grew with the flood, and where
// nested calls are held no other client was served until the reply came. It reads
// it on only to kReplyReadAhead and then gives the reply up: its memory stays near
// its level, the call that raised the event ends with its by-reference argument as
// it was, another client is served, and the flooding client's later calls are
// answered in order; its reply, come late, is answered nothing, and a later event
// waits for its reply again.
TEST_P(OwedReplyFlood, IsReadOnlyToItsBoundAndTheReplyGivenUp) {
  if (GetParam().holdNestedCalls) setenv("QVN_TEST_HOLD_NESTED_CALLS", "1", 1);
  AutomationClient keeper;
  const ObjectRef probe = StartedWithLittleQuarantine([&keeper] { return keeper.CreateObject("qvn_test.Probe"); });
  const pid_t server = RawPeer("qvn_test").PeerPid();

  // Its answers wait behind what the server still holds of the flood.
  PlainPeer flooder("qvn_test", std::chrono::seconds(60));
  const QJsonObject created =
      flooder.Exchange(R"({"jsonrpc":"2.0","id":1,"method":"create","params":{"progid":"qvn_test.Status"}})");
  const QByteArray status = QByteArray::number(created["result"].toObject()["$object"].toInteger());
  ASSERT_TRUE(flooder.Exchange(R"({"jsonrpc":"2.0","id":2,"method":"advise","params":{"object":)" + status + "}}")
                  .contains("result"));
  const auto call = [&status](int id, const char* member, const char* args) {
    return R"({"jsonrpc":"2.0","id":)" + QByteArray::number(id) + R"(,"method":"call","params":{"object":)" +
           status + R"(,"member":")" + member + R"(","args":)" + args + "}}\n";
  };
  const auto reply = [](const QJsonObject& event, int value) {
    return R"({"jsonrpc":"2.0","id":")" + event["id"].toString().toUtf8() + R"(","result":{"byref":{"0":)" +
           QByteArray::number(value) + "}}}\n";
  };
  ASSERT_TRUE(flooder.Send(call(3, "SendEvents", "[40,false]")));
  const QJsonObject event = flooder.Reply();
  ASSERT_EQ(event["method"].toString(), "event");

  ResetPeakResident(server);
  const std::int64_t before = PeakResidentBytes(server);
  const qint64 flood = 64 * 1024 * 1024, start = flooder.SentBytes();
  std::atomic<bool> stop = false;
  QThread* flooding = QThread::create([&] {
    while (!stop && flooder.SentBytes() - start < flood && flooder.Send(GetParam().lines)) {
    }
  });
  flooding->start();
  const QJsonObject raised = flooder.Reply();
  stop = true;
  flooding->wait();
  delete flooding;
  EXPECT_LT(PeakResidentBytes(server) - before, 50 * 1024 * 1024) << "grown from " << before;
  ASSERT_EQ(raised["id"].toInt(), 3) << "the call that raised the event never ended";
  EXPECT_EQ(raised["result"].toObject()["byref"].toObject()["0"].toInt(), 40);
  EXPECT_EQ(keeper.Call(probe, "LiveTallies"), Variant(0));

  ASSERT_TRUE(flooder.Send(reply(event, 99) + call(4, "Delay", "[]") + call(5, "SendEvents", "[40,false]")));
  EXPECT_EQ(flooder.Reply()["id"].toInt(), 4);
  const QJsonObject again = flooder.Reply();
  ASSERT_EQ(again["method"].toString(), "event");
  ASSERT_TRUE(flooder.Send(reply(again, 55)));
  const QJsonObject answered = flooder.Reply();
  EXPECT_EQ(answered["id"].toInt(), 5);
  EXPECT_EQ(answered["result"].toObject()["byref"].toObject()["0"].toInt(), 55);
}

INSTANTIATE_TEST_SUITE_P(
    Floods, OwedReplyFlood,
    testing::Values(
        OwedReplyFloodCase{"tiny_lines", QByteArray(R"({"jsonrpc":"2.0","method":"x"})" "\n").repeated(32768), false},
        OwedReplyFloodCase{"large_lines_nested_calls_held",
                           R"({"jsonrpc":"2.0","method":"x","params":{"text":")" + QByteArray(1000000, 'k') + "\"}}\n",
                           true}),
    [](const testing::TestParamInfo<OwedReplyFloodCase>& p) { return p.param.name; });

// With the process's descriptors all taken, the server's listener failed to take
// a connection, closed and removed its socket: no new client could reach the server
// until every earlier one had left. Now it refuses only the connections it cannot
// take, and takes new ones again as soon as descriptors are free.
TEST_F(ServerTest, TheServerGoesOnListeningPastTheOpenFileLimit) {
  AutomationClient keeper;
  const ObjectRef probe = keeper.CreateObject("qvn_test.Probe");
  const rlimit few{64, 64};
  ASSERT_EQ(prlimit(RawPeer("qvn_test").PeerPid(), RLIMIT_NOFILE, &few, nullptr), 0);
  const QByteArray unknown = R"({"jsonrpc":"2.0","id":1,"method":"nothing","params":{}})";
  const auto served = [&unknown](RawPeer& peer) { return errorCode(peer.Exchange(unknown)) == rpcMethodNotFound; };
  std::vector<std::unique_ptr<RawPeer>> taken;
  int refused = 0;
  for (int i = 0; i < 100; ++i) {
    auto peer = std::make_unique<RawPeer>("qvn_test");
    const QJsonObject reply = peer->Exchange(unknown);
    if (errorCode(reply) == rpcMethodNotFound) {
      taken.push_back(std::move(peer));
      continue;
    }
    // Refused: with the reason, or, for a client whose write came after the
    // refusal, a closed connection.
    ++refused;
    if (reply.isEmpty()) {
      ASSERT_FALSE(peer->Connected()) << "connection " << i + 1 << " neither served nor refused";
    } else {
      EXPECT_EQ(errorCode(reply), errOutOfMemory);
    }
  }
  EXPECT_GT(taken.size(), 10u);
  EXPECT_GT(refused, 10);
  PlainPeer reader("qvn_test");  // reads before it writes
  const QJsonObject refusal = reader.Reply();
  EXPECT_EQ(errorCode(refusal), errOutOfMemory);
  EXPECT_EQ(refusal["error"].toObject()["message"].toString().toStdString(), NoDescriptorText().toStdString());
  EXPECT_TRUE(served(*taken.front())) << "the clients it has are served on";

  taken.resize(taken.size() - 5);
  bool later = false;
  for (const QDeadlineTimer deadline(10000); !later && !deadline.hasExpired(); QThread::msleep(50)) {
    RawPeer peer("qvn_test");
    later = served(peer);
  }
  EXPECT_TRUE(later) << "no new client is served";
  EXPECT_EQ(keeper.Call(probe, "LiveTallies"), Variant(0));
}

// The server raises its soft limit of open files to the hard one as it starts:
// started under a soft limit of 256 below a higher hard one, it takes 300 clients.
TEST_F(ServerTest, TheServerTakesClientsUpToItsHardOpenFileLimit) {
  rlimit files{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
  if (files.rlim_max < 1024) GTEST_SKIP() << "needs a hard limit of 1024 open files or more";
  const rlimit own = files;
  files.rlim_cur = 256;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &files), 0);
  AutomationClient keeper;
  ObjectRef probe;
  EXPECT_NO_THROW(probe = keeper.CreateObject("qvn_test.Probe"));  // starts the server under it
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &own), 0);
  std::vector<std::unique_ptr<PlainPeer>> clients;
  for (int i = 1; i <= 300; ++i) {
    clients.push_back(std::make_unique<PlainPeer>("qvn_test"));
    const QJsonObject reply = clients.back()->Exchange(R"({"jsonrpc":"2.0","id":1,"method":"nothing"})");
    ASSERT_EQ(errorCode(reply), rpcMethodNotFound)
        << "client " << i << " refused: " << reply["error"].toObject()["message"].toString().toStdString();
  }
}

// A test server started by the test itself, so that it can read how it ended. It
// stays connected to it: a server whose last client leaves ends.
class OwnServer {
 public:
  OwnServer() {
    std::string program = AUTOMATION_TEST_SERVER;
    std::string embedding = "-Embedding";
    char* arguments[] = {program.data(), embedding.data(), nullptr};
    EXPECT_EQ(posix_spawn(&pid_, program.c_str(), nullptr, nullptr, arguments, environ), 0);
    const QDeadlineTimer deadline(10000);
    while ((connection_ = ConnectUnix(SocketPath("qvn_test"))) == -1 && !deadline.hasExpired()) QThread::msleep(20);
    EXPECT_NE(connection_, -1) << "the server does not listen";
  }
  ~OwnServer() {
    close(connection_);
    if (pid_ <= 0 || status_ != -1) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  OwnServer(const OwnServer&) = delete;
  OwnServer& operator=(const OwnServer&) = delete;

  // Its exit status (128 + the signal's number when a signal ended it); -1 when it
  // runs on after `milliseconds`.
  int ExitStatus(int milliseconds = 20000) {
    const QDeadlineTimer deadline(milliseconds);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (deadline.hasExpired()) return -1;
      QThread::msleep(20);
    }
    return status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  int connection_ = -1;
  int status_ = -1;
};

// The end walked the server's connections while closing one could drop it from
// them, and went on through the freed entry. The address sanitizer fills what is
// freed, so that such a walk fails at once.
TEST_F(ServerTest, TheServerEndsCleanlyWithIdleClientsConnected) {
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const std::string outerOptions = sanitizer != nullptr ? sanitizer : "";
  setenv("ASAN_OPTIONS", (outerOptions + ":max_free_fill_size=4096").c_str(), 1);
  OwnServer server;
  setenv("ASAN_OPTIONS", outerOptions.c_str(), 1);
  std::vector<std::unique_ptr<RawPeer>> idle;
  for (int i = 0; i < 6; ++i) idle.push_back(std::make_unique<RawPeer>("qvn_test"));
  RawPeer owner("qvn_test");
  const QByteArray own = CreateProbe(owner);
  for (const auto& peer : idle) {
    EXPECT_EQ(errorCode(peer->Exchange(R"({"jsonrpc":"2.0","id":1,"method":"nothing"})")), rpcMethodNotFound);
  }
  EXPECT_TRUE(owner.Exchange(R"({"jsonrpc":"2.0","id":2,"method":"release","params":{"object":)" + own + "}}")
                  .contains("result"));
  EXPECT_EQ(server.ExitStatus(), 0);
  for (const auto& peer : idle) EXPECT_TRUE(peer->Reply(5000).isEmpty());
}

// Whether the process has ended (it is gone, or a zombie that no one reaps yet)
// within `milliseconds`.
bool ProcessEnds(pid_t pid, int milliseconds) {
  const QDeadlineTimer deadline(milliseconds);
  do {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return true;
    const std::size_t name = text.rfind(')');  // the state follows the program's name
    if (name == std::string::npos || text.compare(name + 2, 1, "Z") == 0) return true;
    QThread::msleep(20);
  } while (!deadline.hasExpired());
  return false;
}

// At its end the server gave each connection whose answers were not all written a
// second of its own, one after another, its socket gone and its lock held: twenty
// clients that read nothing held it twenty seconds, and a new client could neither
// reach it nor start a server (Cannot create object). It now lets go of its lock
// with its socket and gives all its connections one short wait together; a client
// that reads meanwhile takes every answer it was owed.
TEST_F(ServerTest, ClientsLeavingTheirAnswersUnreadHoldNeitherTheEndNorANewClient) {
  AutomationClient owner;
  const ObjectRef probe = owner.CreateObject("qvn_test.Probe");
  const pid_t ending = RawPeer("qvn_test").PeerPid();
  // Calls with answers larger than a socket holds, and the release of the probe
  // they called, sent at once.
  const auto pipeline = [](PlainPeer& peer, int calls, int length) {
    const QByteArray own = CreateProbe(peer);
    QByteArray lines;
    for (int id = 2; id < 2 + calls; ++id) lines += TextCall(id, own, length);
    return peer.Send(lines + R"({"jsonrpc":"2.0","id":99,"method":"release","params":{"object":)" + own + "}}\n");
  };
  std::vector<std::unique_ptr<PlainPeer>> unread;
  for (int i = 0; i < 20; ++i) {
    unread.push_back(std::make_unique<PlainPeer>("qvn_test"));
    ASSERT_TRUE(pipeline(*unread.back(), 1, 500000));
  }
  PlainPeer reader("qvn_test");
  const int length = 2000000;
  ASSERT_TRUE(pipeline(reader, 2, length));
  const QDeadlineTimer served(60000);
  while (owner.Call(probe, "Texts").IntegerValue() < 22 && !served.hasExpired()) QThread::msleep(20);

  owner.Release(probe);
  const QDeadlineTimer ends(10000);
  while (std::filesystem::exists(SocketPath("qvn_test")) && !ends.hasExpired()) QThread::msleep(5);
  ASSERT_FALSE(std::filesystem::exists(SocketPath("qvn_test"))) << "the server does not end";
  unread.resize(10);  // half of them leave meanwhile
  for (int id = 2; id < 4; ++id) {
    const QJsonObject answer = reader.Reply();
    EXPECT_EQ(answer["id"].toInt(), id) << "answer lost";
    EXPECT_EQ(answer["result"].toObject()["value"].toString().size(), length);
  }
  EXPECT_EQ(reader.Reply()["id"].toInt(), 99);

  QElapsedTimer clock;
  clock.start();
  AutomationClient newcomer;
  ObjectRef fresh;
  EXPECT_NO_THROW(fresh = newcomer.CreateObject("qvn_test.Probe"));
  EXPECT_LT(clock.elapsed(), 5000) << "the new client waited";
  EXPECT_NE(RawPeer("qvn_test").PeerPid(), ending);
  EXPECT_TRUE(ProcessEnds(ending, 10000)) << "the clients that read nothing hold the server";
}

// A server that starts while the lock is held without a socket, as by a server that
// ends, waits for the lock: the client that found no socket is served by it.
TEST_F(ServerTest, AServerStartedWhileAnEndingOneStillHoldsTheLockWaitsForIt) {
  const int lock = open((PrepareServerFolder() + "qvn_test.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
  std::thread ending([lock] {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    close(lock);
  });
  AutomationClient client;
  ObjectRef probe;
  EXPECT_NO_THROW(probe = client.CreateObject("qvn_test.Probe"));
  ending.join();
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
