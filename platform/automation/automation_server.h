#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/automation/json_rpc.h"
#include "platform/automation/socket_listener.h"
#include "platform/automation/type_library.h"

class QLocalSocket;

namespace qorven {

// What a call that lets the message loop run (Host().DoEvents(), a modal dialog)
// does with the calls that wait, from any client.
enum class NestedCalls {
  // They run there, each to its end.
  Served,
  // They wait, in arrival order, until the running call ends or lets them in with
  // WaitingCallsLetIn; window events still run. For a program whose calls work
  // through shared objects that a nested call could change or free under them:
  // they let calls in only where they hold their own references and read nothing
  // they have not checked.
  Held,
};

// The memory that a connection's messages, read and not yet served, may take: each
// is counted at its bytes and kMessageOverhead, and the connection is read on only
// while its waiting messages take at most this much with the next one, or none
// waits. The server keeps them as the lines that came and reads each as it serves
// it; the connection's socket buffers at most this much more.
constexpr qsizetype kReadAhead = 1024 * 1024;
// How much a connection's messages, read and not yet served, may take while the
// server waits for its reply to an event, which may come behind them (counted as
// for kReadAhead). Past it the connection is read no further and the reply is given
// up: the event ends unanswered. A client that reads between its calls and replies
// to the events it reads has less waiting: what was read ahead of it when the event
// went out (kReadAhead, or one message), what its socket buffers and the one
// message it may be writing.
constexpr qsizetype kReplyReadAhead = 16 * 1024 * 1024;
// What a waiting message takes beyond its bytes: its line's allocation and its
// place in the queue, with room to spare.
constexpr qsizetype kMessageOverhead = 128;
// Past this much of a connection's answers waiting to be written, it is neither
// served nor read until it has taken some of them.
constexpr qint64 kWriteBacklog = 16 * 1024 * 1024;
// How long a connection whose answers are held back may take none of them before
// it is closed.
constexpr int kUnreadAnswersTimeoutMs = 5 * 60 * 1000;

// The description of the error (Out of memory, 7) that refuses a connection which
// comes while the server has no file descriptor free.
QString NoDescriptorText();

// Serves the classes of a type library to automation clients of this user over
// the JSON-RPC protocol of platform/automation/README.md, as one process for
// every client. Runs on the thread of the application's event loop: messages are
// queued per connection as they arrive and served one at a time from the loop,
// the connections in turn and each connection's messages in their order; a member
// that lets the message loop run (Host().DoEvents()) serves the calls that are
// waiting, from any client, to their end before it goes on. What a client costs
// is bounded, and a client that reads its answers is never refused for it:
// - a connection's messages read and not yet served take at most kReadAhead of
//   memory, or one message; kReplyReadAhead while its reply to an event is
//   awaited, past which the reply is given up;
// - while more than kWriteBacklog of a connection's answers wait to be written, it
//   is neither served nor read; one that takes none of them for the unread-answers
//   timeout is closed;
// - a connection is handed at most kHandleBudget objects at once
//   (handle_table.h);
// - a connection that comes while the process has no file descriptor free is
//   refused, and the server goes on listening.
// The server quits the application once no client holds an object and no window
// of the program is loaded: it removes its socket and lets go of its lock at once,
// so that a client that comes then starts a new server, and gives its clients 2 s,
// all together, to take the answers still waiting to be written to them, closing
// each connection once they are taken. A QCoreApplication (or QApplication) must
// exist.
class AutomationServer : public QObject {
 public:
  enum class StartResult { Listening, AlreadyRunning, Failed };

  // serverName: the socket's name in ServerFolder() (a program's name, such as
  // "qvn_modterr"). The library must outlive the server.
  AutomationServer(std::string serverName, const TypeLibrary& library);
  ~AutomationServer() override;

  // Takes the server's lock and listens. AlreadyRunning when another process of
  // this user serves the name. A process that holds the lock without a socket is a
  // server that ends or starts: the lock is awaited until it is free or the socket
  // is there (10 s at most). Failed (with the reason in *error) when the socket
  // folder or the socket cannot be made, or the lock stays held without a socket.
  StartResult Start(std::string* error = nullptr);

  // Whether the program has a window loaded; while it has, the server stays.
  void SetWindowsLoaded(std::function<bool()> windowsLoaded) { windowsLoaded_ = std::move(windowsLoaded); }

  // What a call that lets the message loop run does with waiting calls (default
  // NestedCalls::Served).
  void SetNestedCalls(NestedCalls nested) { nested_ = nested; }

  // How long the server waits for its first object after Start (default 10 s).
  void SetStartGrace(int milliseconds) { startGraceMs_ = milliseconds; }

  // How long a connection whose answers are held back may take none of them before
  // it is closed (default kUnreadAnswersTimeoutMs).
  void SetUnreadAnswersTimeout(int milliseconds) { unreadAnswersTimeoutMs_ = milliseconds; }

  // Ends the server now if no client holds an object and no window is loaded; a
  // program calls it when it unloads a window.
  void CheckIdle();

  // The objects held by clients, over every connection.
  std::size_t HandleCount() const;

 private:
  struct Connection;
  struct PendingEvent;
  friend class WaitingCallsLetIn;
  friend int CallLevel();
  friend int RunAutomationServer(AutomationServer& server);

  void acceptConnection(int descriptor);
  void readFrom(const std::shared_ptr<Connection>& connection);
  bool takeMessages(const std::shared_ptr<Connection>& connection, bool replyAwaited);
  bool awaitsReply(const Connection& connection) const;
  void giveUpReplies(const Connection& connection);
  void refuseTooLong(const std::shared_ptr<Connection>& connection);
  bool messagesWaiting();
  void dropConnection(const std::shared_ptr<Connection>& connection);
  void scheduleDispatch();
  void dispatchNext();
  std::shared_ptr<Connection> nextInTurn();
  void takeTurn(const std::shared_ptr<Connection>& connection);
  void endDeferrals();
  std::optional<int> serve(const std::shared_ptr<Connection>& connection, const QByteArray& line);
  QJsonValue handleRequest(const std::shared_ptr<Connection>& connection, const RpcMessage& message);
  void raiseEvent(const std::weak_ptr<Connection>& target, std::int64_t handle, const std::string& name,
                  std::vector<Variant>& args);
  void send(Connection& connection, const QByteArray& line);
  void answersTaken(const std::shared_ptr<Connection>& connection);
  void closeWhereNothingTaken();
  void end();

  std::string serverName_;
  const TypeLibrary& library_;
  SocketListener* listener_ = nullptr;
  int lockDescriptor_ = -1;
  std::function<bool()> windowsLoaded_;
  int startGraceMs_ = 10000;
  int unreadAnswersTimeoutMs_ = kUnreadAnswersTimeoutMs;
  NestedCalls nested_ = NestedCalls::Served;
  QTimer idleTimer_;
  QTimer unreadAnswersTimer_;  // runs while some connection's answers are held back
  QElapsedTimer clock_;
  std::map<QLocalSocket*, std::shared_ptr<Connection>> connections_;
  // The connections with messages waiting, each once, in the order of their turns.
  std::deque<std::weak_ptr<Connection>> turns_;
  bool dispatchScheduled_ = false;
  int depth_ = 0;  // calls being served, nested ones counted
  bool idleCheckDue_ = false;
  bool checkingIdle_ = false;
  bool ending_ = false;
  std::int64_t nextEventId_ = 1;
  std::map<QString, PendingEvent*> pendingEvents_;
};

// Inside a call of a server whose nested calls are held, lets the calls that wait
// run, each to its end, while it lives: around a pass of the message loop or a
// modal dialog. A call let in holds the calls behind it again until it lets them
// in itself. Without a running server, or where calls are served anyway, it
// changes nothing.
class WaitingCallsLetIn {
 public:
  WaitingCallsLetIn();
  ~WaitingCallsLetIn();
  WaitingCallsLetIn(const WaitingCallsLetIn&) = delete;
  WaitingCallsLetIn& operator=(const WaitingCallsLetIn&) = delete;
};

// One pass of the message loop (Host().DoEvents()) with the waiting calls let in.
void LetWaitingCallsRun();

// The nesting level of the call being served: 1 for a call that the message loop
// serves, one more for each call let in inside another; 0 outside calls.
int CallLevel();

// Raised by a member, before it has changed anything, that must not run inside the
// call at `level` (a call further out, which let it in). The server answers nothing
// yet: it serves the call again once that call has ended, and holds the calls that
// its client sent after it until then, so that they keep their order. It derives
// from no standard exception, so that handlers of failing steps let it through.
struct CallDeferred {
  int level;
};

// Registers every creatable class of the library in the registry store as served
// by `serverName` and started with this executable.
void RegisterCreatableClasses(const std::string& serverName, const TypeLibrary& library);

// Runs the program as the automation server `serverName` of `library` until it
// ends, for a program's main once its QCoreApplication (or QApplication) and host
// services exist: registers its creatable classes (RegisterCreatableClasses),
// starts the server and runs the event loop.
// `windowsLoaded` tells whether the program has a window loaded (see
// AutomationServer::SetWindowsLoaded), `nested` what calls that let the message
// loop run do with waiting calls (AutomationServer::SetNestedCalls). Returns the exit status: 0, also when
// another process already serves the name; 1 with a message on standard error
// when the server cannot start.
int RunAutomationServer(const std::string& serverName, const TypeLibrary& library,
                        std::function<bool()> windowsLoaded = {}, NestedCalls nested = NestedCalls::Served);

// The same for a server that the program has set up (its windows, nested calls and
// timeouts).
int RunAutomationServer(AutomationServer& server);

}  // namespace qorven
