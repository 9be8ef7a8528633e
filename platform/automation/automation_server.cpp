#include "platform/automation/automation_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QLocalSocket>
#include <QThread>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

#include "platform/automation/describe.h"
#include "platform/automation/dispatcher.h"
#include "platform/automation/handle_table.h"
#include "platform/automation/json_values.h"
#include "platform/automation/server_folder.h"
#include "platform/automation/server_registration.h"
#include "surface/support/automation_error.h"
#include "surface/support/host_services.h"

namespace qorven {

namespace {

struct UnknownMethod {};

// After a message this long is served, the heap's free memory goes back to the
// system (a large argument takes many times its size while it is read).
constexpr qsizetype kTrimAfterBytes = 1024 * 1024;

// How long the server's end gives its clients, all of them together, to take the
// answers still waiting to be written to them.
constexpr int kAnswersAtEndMs = 2000;

// How long a server that starts waits for the lock of its name while the process
// that holds it has no socket there: a server that ends removes its socket and then
// lets go of the lock, one that starts takes the lock and then makes its socket.
constexpr int kLockWaitMs = 10000;

// The server that serves this process, and how many WaitingCallsLetIn scopes are
// open in the call being served.
AutomationServer* runningServer = nullptr;
int callsLetIn = 0;

qsizetype messageCost(qsizetype bytes) { return bytes + kMessageOverhead; }

// Closes each socket once its peer has taken what waits to be written to it, and
// every one that has not after `milliseconds`: the sockets are written together.
void closeOnceWritten(std::vector<QLocalSocket*> sockets, int milliseconds) {
  const QDeadlineTimer deadline(milliseconds);
  while (!sockets.empty()) {
    std::vector<pollfd> waiting;
    std::erase_if(sockets, [&](QLocalSocket* socket) {
      socket->flush();
      if (socket->state() == QLocalSocket::ConnectedState && socket->bytesToWrite() > 0 && !deadline.hasExpired()) {
        waiting.push_back({static_cast<int>(socket->socketDescriptor()), POLLOUT, 0});
        return false;
      }
      socket->disconnectFromServer();
      return true;
    });
    if (!waiting.empty()) (void)poll(waiting.data(), waiting.size(), static_cast<int>(deadline.remainingTime()));
  }
}

}  // namespace

QString NoDescriptorText() {
  return "Out of memory: the server has no file descriptor free for another connection; connect again once "
         "another client has left";
}

struct AutomationServer::Connection {
  QLocalSocket* socket = nullptr;
  QByteArray buffer;      // bytes read, those before head taken as messages
  qsizetype head = 0;
  qsizetype scanned = 0;  // buffer holds no line end from head up to here
  std::deque<QByteArray> waiting;  // messages taken and not yet served, in order
  qsizetype waitingCost = 0;       // the memory they take (messageCost)
  bool inTurn = false;             // in turns_
  // The level of the call whose end the first waiting message, a deferred call,
  // waits for; the connection is not served until then.
  std::optional<int> deferredTo;
  // More than kWriteBacklog of its answers wait to be written: it is neither served
  // nor read until it takes some.
  bool heldBack = false;
  qint64 lastTaken = 0;  // when it last took some of its answers (clock_), while held back
  HandleTable handles;
  bool open = true;
};

// An event sent to a client, waiting for its reply.
struct AutomationServer::PendingEvent {
  std::weak_ptr<Connection> connection;
  QEventLoop loop;
  bool ended = false;  // it waits no longer, also when that was before its loop ran
  bool answered = false;
  QJsonObject reply;

  void End() {
    ended = true;
    loop.quit();
  }
};

AutomationServer::AutomationServer(std::string serverName, const TypeLibrary& library)
    : serverName_(std::move(serverName)), library_(library) {
  idleTimer_.setSingleShot(true);
  connect(&idleTimer_, &QTimer::timeout, this, &AutomationServer::CheckIdle);
  connect(&unreadAnswersTimer_, &QTimer::timeout, this, &AutomationServer::closeWhereNothingTaken);
  clock_.start();
}

AutomationServer::~AutomationServer() {
  if (runningServer == this) runningServer = nullptr;
  for (auto& [socket, connection] : connections_) {
    connection->open = false;
    socket->disconnect(this);
    socket->abort();
    delete socket;
  }
  if (listener_ != nullptr) listener_->Close();
  if (lockDescriptor_ != -1) close(lockDescriptor_);
}

AutomationServer::StartResult AutomationServer::Start(std::string* error) {
  std::string folder;
  try {
    folder = PrepareServerFolder();
  } catch (const std::exception& failure) {
    if (error != nullptr) *error = failure.what();
    return StartResult::Failed;
  }
  // The lock, held until the server ends, makes this the user's one server of the
  // name; the socket of a server that died without removing it is stale. Its holder
  // serves while its socket is there.
  const std::string lockPath = folder + serverName_ + ".lock";
  lockDescriptor_ = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lockDescriptor_ == -1) {
    if (error != nullptr) *error = "Cannot open " + lockPath;
    return StartResult::Failed;
  }
  const std::string socketPath = SocketPath(serverName_);
  const QDeadlineTimer lockWait(kLockWaitMs);
  while (flock(lockDescriptor_, LOCK_EX | LOCK_NB) != 0) {
    if (access(socketPath.c_str(), F_OK) == 0) return StartResult::AlreadyRunning;
    if (lockWait.hasExpired()) {
      if (error != nullptr) *error = "another process holds " + lockPath + " and does not listen";
      return StartResult::Failed;
    }
    QThread::msleep(10);
  }

  // Each connection takes a descriptor: the server takes as many as it may.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    (void)setrlimit(RLIMIT_NOFILE, &files);
  }
  listener_ = new SocketListener(ErrorLine({}, errOutOfMemory, NoDescriptorText()), this);
  if (!listener_->Listen(socketPath, [this](int descriptor) { acceptConnection(descriptor); }, error)) {
    return StartResult::Failed;
  }
  idleTimer_.start(startGraceMs_);
  runningServer = this;
  return StartResult::Listening;
}

std::size_t AutomationServer::HandleCount() const {
  std::size_t count = 0;
  for (const auto& [socket, connection] : connections_) count += connection->handles.Count();
  return count;
}

void AutomationServer::acceptConnection(int descriptor) {
  if (PeerUid(descriptor) != getuid()) {
    Refuse(descriptor, ErrorLine({}, rpcInvalidRequest, "Access denied: the server serves its own user only"));
    return;
  }
  auto* socket = new QLocalSocket(this);
  if (!socket->setSocketDescriptor(descriptor)) {
    close(descriptor);
    delete socket;
    return;
  }
  socket->setReadBufferSize(kReadAhead);
  auto connection = std::make_shared<Connection>();
  connection->socket = socket;
  connections_[socket] = connection;
  std::weak_ptr<Connection> weak = connection;
  connect(socket, &QLocalSocket::readyRead, this, [this, weak] {
    if (auto alive = weak.lock()) readFrom(alive);
  });
  connect(socket, &QLocalSocket::bytesWritten, this, [this, weak] {
    if (auto alive = weak.lock()) answersTaken(alive);
  });
  connect(socket, &QLocalSocket::disconnected, this, [this, weak] {
    if (auto alive = weak.lock()) dropConnection(alive);
  });
  readFrom(connection);
}

void AutomationServer::readFrom(const std::shared_ptr<Connection>& connection) {
  if (!connection->open) {
    connection->socket->readAll();
    return;
  }
  // A client that owes a reply to an event is read on: the reply may come behind
  // its calls, which wait for the call that raised the event. Not without bound:
  // past kReplyReadAhead of them the reply is given up.
  const bool replyAwaited = awaitsReply(*connection);
  QByteArray& buffer = connection->buffer;
  for (;;) {
    const bool full = takeMessages(connection, replyAwaited);
    if (!connection->open) return;
    if (replyAwaited && connection->waitingCost > kReplyReadAhead) {
      giveUpReplies(*connection);
      break;
    }
    if ((full || connection->heldBack) && !replyAwaited) break;
    const qint64 available = connection->socket->bytesAvailable();
    if (available == 0) break;
    // Read in one piece: readAll would grow its result chunk by chunk.
    const qsizetype had = buffer.size();
    buffer.resize(had + available);
    buffer.resize(had + std::max<qint64>(0, connection->socket->read(buffer.data() + had, available)));
  }
  if (buffer.capacity() > kReadAhead && buffer.size() < buffer.capacity() / 4) buffer.squeeze();
  scheduleDispatch();
}

// Takes the complete messages out of the connection's buffer, as long as its
// waiting messages cost at most kReadAhead with them (one always when none waits;
// all while it owes a reply to an event, which goes straight to the event);
// whether a message was left in the buffer for want of room.
bool AutomationServer::takeMessages(const std::shared_ptr<Connection>& connection, bool replyAwaited) {
  QByteArray& buffer = connection->buffer;
  qsizetype& start = connection->head;
  bool full = false;
  for (qsizetype end; (end = buffer.indexOf('\n', std::max(start, connection->scanned))) != -1; start = end + 1) {
    const qsizetype length = end - start - (end > start && buffer[end - 1] == '\r' ? 1 : 0);
    if (length > kMaxMessageBytes) {
      refuseTooLong(connection);
      return false;
    }
    if (!replyAwaited && !connection->waiting.empty() &&
        connection->waitingCost + messageCost(length) > kReadAhead) {
      full = true;
      break;
    }
    QByteArray line = buffer.mid(start, length);
    if (line.trimmed().isEmpty()) continue;
    if (replyAwaited) {
      // Replies to events go straight to the event that waits for them, which may
      // be the call being served now.
      auto parsed = ReadMessage(line);
      if (auto* message = std::get_if<RpcMessage>(&parsed); message && message->kind == RpcMessage::Kind::Response) {
        const auto pending = pendingEvents_.find(message->id.toString());
        if (pending != pendingEvents_.end() && pending->second->connection.lock() == connection) {
          pending->second->answered = true;
          pending->second->reply = message->failed ? QJsonObject() : message->result.toObject();
          pending->second->End();
        }
        continue;
      }
    }
    connection->waitingCost += messageCost(line.size());
    connection->waiting.push_back(std::move(line));
    takeTurn(connection);
  }
  connection->scanned = full ? start : buffer.size();
  // What was taken goes once it is half the buffer: taking one message at a time
  // does not move the rest each time.
  if (!full || start >= buffer.size() / 2) {
    buffer.remove(0, start);
    connection->scanned -= start;
    start = 0;
  }
  // A CR may come before the line end that has not come yet.
  if (!full && buffer.size() - (buffer.endsWith('\r') ? 1 : 0) > kMaxMessageBytes) {
    refuseTooLong(connection);
    return false;
  }
  return full;
}

bool AutomationServer::awaitsReply(const Connection& connection) const {
  return std::any_of(pendingEvents_.begin(), pendingEvents_.end(), [&connection](const auto& pending) {
    return pending.second->connection.lock().get() == &connection;
  });
}

// Ends the events that wait for the connection's replies as unanswered; replies
// that come later go to no event.
void AutomationServer::giveUpReplies(const Connection& connection) {
  for (auto pending = pendingEvents_.begin(); pending != pendingEvents_.end();) {
    if (pending->second->connection.lock().get() == &connection) {
      pending->second->End();
      pending = pendingEvents_.erase(pending);
    } else {
      ++pending;
    }
  }
}

// A message beyond the limit: one error line, then the connection closes, with
// every object it holds.
void AutomationServer::refuseTooLong(const std::shared_ptr<Connection>& connection) {
  send(*connection, ErrorLine({}, rpcInvalidRequest, MessageTooLongText()));
  connection->open = false;
  connection->buffer = QByteArray();
  connection->head = connection->scanned = 0;
  connection->waiting.clear();
  connection->waitingCost = 0;
  connection->socket->disconnectFromServer();
  malloc_trim(0);
}

void AutomationServer::dropConnection(const std::shared_ptr<Connection>& connection) {
  connection->open = false;
  connection->handles.Clear();
  for (auto& [id, pending] : pendingEvents_) {
    if (pending->connection.lock() == connection) pending->End();
  }
  connections_.erase(connection->socket);
  connection->socket->deleteLater();
  CheckIdle();
}

// Serving runs from a posted event, never inside readyRead: Qt does not emit
// readyRead again while a slot of it runs, so a nested message loop there would
// not see the next message.
void AutomationServer::scheduleDispatch() {
  if (dispatchScheduled_ || turns_.empty()) return;
  dispatchScheduled_ = true;
  QMetaObject::invokeMethod(this, &AutomationServer::dispatchNext, Qt::QueuedConnection);
}

// Serves the first waiting message of the next connection in turn.
void AutomationServer::dispatchNext() {
  dispatchScheduled_ = false;
  if (ending_) return;
  // Held calls wait for the running call to end or to let them in.
  if (nested_ == NestedCalls::Held && depth_ > 0 && callsLetIn == 0) return;
  const std::shared_ptr<Connection> connection = nextInTurn();
  if (!connection) return;
  QByteArray line = std::move(connection->waiting.front());
  connection->waiting.pop_front();
  connection->waitingCost -= messageCost(line.size());
  if (!connection->waiting.empty()) takeTurn(connection);
  scheduleDispatch();  // the rest may be served while this one lets the loop run

  const int outerLetIn = callsLetIn;
  callsLetIn = 0;
  ++depth_;
  const std::optional<int> waitsFor = serve(connection, line);
  --depth_;
  callsLetIn = outerLetIn;
  if (waitsFor) {
    // Served again, before the later messages of its client, once that call ends.
    connection->deferredTo = *waitsFor;
    connection->waitingCost += messageCost(line.size());
    connection->waiting.push_front(std::move(line));
    takeTurn(connection);
  } else if (connection->open) {
    // What the socket holds raises no new readyRead.
    readFrom(connection);
  }
  if (line.size() > kTrimAfterBytes) {
    line = QByteArray();
    malloc_trim(0);
  }
  endDeferrals();
  if (depth_ == 0 && idleCheckDue_) CheckIdle();
  scheduleDispatch();
}

// The next connection in turn that may be served now, out of turns_; nullptr when
// every connection with messages waits for a call to end or for its answers to be
// taken.
std::shared_ptr<AutomationServer::Connection> AutomationServer::nextInTurn() {
  for (std::size_t left = turns_.size(); left > 0; --left) {
    const std::shared_ptr<Connection> connection = turns_.front().lock();
    turns_.pop_front();
    if (!connection) continue;
    connection->inTurn = false;
    if (!connection->open || connection->waiting.empty()) continue;
    if (!connection->deferredTo && !connection->heldBack) return connection;
    takeTurn(connection);
  }
  return nullptr;
}

// Gives the connection a turn behind the others, unless it has one.
void AutomationServer::takeTurn(const std::shared_ptr<Connection>& connection) {
  if (connection->inTurn) return;
  connection->inTurn = true;
  turns_.push_back(connection);
}

// Lets the connections whose deferred call waits for a call that has ended be
// served.
void AutomationServer::endDeferrals() {
  for (const std::weak_ptr<Connection>& entry : turns_) {
    const std::shared_ptr<Connection> connection = entry.lock();
    if (connection && connection->deferredTo && *connection->deferredTo > depth_) connection->deferredTo.reset();
  }
}

// Serves one message; a call that was deferred (CallDeferred) gives the level it
// waits for and has been answered nothing.
std::optional<int> AutomationServer::serve(const std::shared_ptr<Connection>& connection, const QByteArray& line) {
  QJsonValue idOfInvalid;
  const auto parsed = ReadMessage(line, &idOfInvalid);
  if (const auto* error = std::get_if<RpcError>(&parsed)) {
    send(*connection, ErrorLine(idOfInvalid, error->code, error->message));
    return std::nullopt;
  }
  const RpcMessage& message = std::get<RpcMessage>(parsed);
  if (message.kind == RpcMessage::Kind::Response) return std::nullopt;  // to no event that waits
  const bool answer = message.kind == RpcMessage::Kind::Request;
  try {
    const QJsonValue result = handleRequest(connection, message);
    if (answer) send(*connection, ResultLine(message.id, result));
  } catch (const CallDeferred& deferred) {
    return deferred.level;
  } catch (const AutomationError& error) {
    if (answer) {
      send(*connection, ErrorLine(message.id, error.Number(), QString::fromStdString(error.Description()),
                                  QJsonObject{{"source", QString::fromStdString(error.Source())}}));
    }
  } catch (const WireValueError& error) {
    if (answer) send(*connection, ErrorLine(message.id, rpcInvalidParams, QString("Invalid params: ") + error.what()));
  } catch (const std::bad_alloc&) {
    if (answer) send(*connection, ErrorLine(message.id, errOutOfMemory, "Out of memory"));
  } catch (const UnknownMethod&) {
    if (answer) send(*connection, ErrorLine(message.id, rpcMethodNotFound, "Method not found: " + message.method));
  } catch (const std::exception& error) {
    if (answer) send(*connection, ErrorLine(message.id, rpcInternalError, QString("Internal error: ") + error.what()));
  }
  return std::nullopt;
}

namespace {

std::int64_t handleParam(const QJsonObject& params) {
  const QJsonValue value = params.value("object");
  if (!value.isDouble() || value.toDouble() != static_cast<double>(value.toInteger())) {
    throw WireValueError("\"object\" must be an object handle");
  }
  return value.toInteger();
}

QString textParam(const QJsonObject& params, const char* name) {
  const QJsonValue value = params.value(name);
  if (!value.isString()) throw WireValueError(std::string("\"") + name + "\" must be a string");
  return value.toString();
}

InvokeKind kindParam(const QJsonObject& params) {
  const QString kind = params.value("kind").toString("method");
  if (kind == "method") return InvokeKind::Method;
  if (kind == "get") return InvokeKind::PropertyGet;
  if (kind == "put") return InvokeKind::PropertyPut;
  throw WireValueError("\"kind\" must be \"method\", \"get\" or \"put\"");
}

}  // namespace

QJsonValue AutomationServer::handleRequest(const std::shared_ptr<Connection>& connection, const RpcMessage& message) {
  HandleTable& handles = connection->handles;
  const HandleOfObject handleOf = [&handles](const ObjectRef& object) { return handles.Add(object); };
  const ObjectFromHandle objectOf = [&handles](std::int64_t handle, const std::string&) { return handles.Find(handle); };
  const QJsonObject& params = message.params;

  if (message.method == "create") {
    return WriteWireValue(Variant(library_.Create(textParam(params, "progid").toStdString())), handleOf);
  }
  if (message.method == "describe") return DescribeLibrary(library_);
  if (message.method == "release") {
    const std::int64_t handle = handleParam(params);
    if (!handles.Release(handle)) throw WireValueError("unknown object handle " + std::to_string(handle));
    CheckIdle();  // takes effect once this call has been answered
    return QJsonValue(QJsonValue::Null);
  }

  if (message.method != "call" && message.method != "advise") throw UnknownMethod{};
  const std::int64_t handle = handleParam(params);
  const ObjectRef object = handle == 0 ? nullptr : handles.Find(handle);
  if (handle != 0 && !object) throw WireValueError("unknown object handle " + std::to_string(handle));

  if (message.method == "advise") {
    if (!object) Raise(errObjectNotSet);
    const ClassInfo* info = library_.FindClass(object->ClassName());
    if (info == nullptr || !info->advise) Raise(errMemberNotSupported);
    std::weak_ptr<Connection> target = connection;
    info->advise(*object, [this, target, handle](const std::string& name, std::vector<Variant>& args) {
      raiseEvent(target, handle, name, args);
    });
    return QJsonValue(QJsonValue::Null);
  }

  std::vector<Argument> args;
  const QJsonValue wireArgs = params.value("args");
  if (!wireArgs.isUndefined() && !wireArgs.isArray()) throw WireValueError("\"args\" must be an array");
  for (const QJsonValue& arg : wireArgs.toArray()) args.push_back(ReadWireArgument(arg, objectOf));

  const Variant result = Invoke(library_, object, textParam(params, "member").toStdString(), kindParam(params), args);

  // An answer hands out all of its objects or, past the connection's budget, none.
  std::vector<std::int64_t> handedOut;
  const HandleOfObject handOut = [&](const ObjectRef& answered) { return handedOut.emplace_back(handleOf(answered)); };
  try {
    QJsonObject byRef;
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (args[i].byRef) byRef[QString::number(i)] = WriteWireValue(args[i].value, handOut);
    }
    return QJsonObject{{"value", WriteWireValue(result, handOut)}, {"byref", byRef}};
  } catch (const AutomationError&) {
    for (const std::int64_t given : handedOut) handles.Release(given);
    throw;
  }
}

void AutomationServer::raiseEvent(const std::weak_ptr<Connection>& target, std::int64_t handle,
                                  const std::string& name, std::vector<Variant>& args) {
  const std::shared_ptr<Connection> connection = target.lock();
  if (!connection || !connection->open) return;
  HandleTable& handles = connection->handles;
  QJsonArray wireArgs;
  for (const Variant& arg : args) {
    wireArgs.append(WriteWireValue(arg, [&handles](const ObjectRef& object) { return handles.Add(object); }));
  }
  const QString id = "event-" + QString::number(nextEventId_++);
  PendingEvent pending;
  pending.connection = connection;
  pendingEvents_[id] = &pending;
  send(*connection,
       RequestLine(id, "event", {{"object", static_cast<double>(handle)}, {"name", QString::fromStdString(name)},
                                 {"args", wireArgs}}));
  // The reply may wait behind what was read ahead of the client.
  if (connection->open) readFrom(connection);
  // Other clients' calls are served while the listener answers, as during any
  // call out of the server.
  ++depth_;
  if (connection->open && !pending.ended) pending.loop.exec();
  --depth_;
  pendingEvents_.erase(id);
  if (!pending.answered) return;
  const QJsonObject byRef = pending.reply.value("byref").toObject();
  for (std::size_t i = 0; i < args.size(); ++i) {
    const QJsonValue value = byRef.value(QString::number(i));
    if (value.isUndefined()) continue;
    try {
      args[i] = ReadWireValue(value, [&handles](std::int64_t h, const std::string&) { return handles.Find(h); });
    } catch (const WireValueError&) {
      // A listener's malformed value leaves the argument as it was.
    }
  }
}

void AutomationServer::send(Connection& connection, const QByteArray& line) {
  if (!connection.open) return;
  connection.socket->write(line);
  // Out now, not when the loop next runs: the next call may take long.
  connection.socket->flush();
  if (!connection.heldBack && connection.socket->bytesToWrite() > kWriteBacklog) {
    connection.heldBack = true;
    connection.lastTaken = clock_.elapsed();
    if (!unreadAnswersTimer_.isActive()) unreadAnswersTimer_.start(std::max(1, unreadAnswersTimeoutMs_ / 4));
  }
}

// The client took some of its answers; once what waits for it is within
// kWriteBacklog, it is served and read again.
void AutomationServer::answersTaken(const std::shared_ptr<Connection>& connection) {
  if (!connection->heldBack) return;
  connection->lastTaken = clock_.elapsed();
  if (connection->socket->bytesToWrite() > kWriteBacklog) return;
  connection->heldBack = false;
  // Not here: this may run inside a write of the call being served.
  const std::weak_ptr<Connection> weak = connection;
  QMetaObject::invokeMethod(
      this,
      [this, weak] {
        if (auto alive = weak.lock(); alive && alive->open) readFrom(alive);
      },
      Qt::QueuedConnection);
  scheduleDispatch();
}

// Closes each connection whose answers are held back and that has taken none of
// them for the unread-answers timeout.
void AutomationServer::closeWhereNothingTaken() {
  std::vector<std::shared_ptr<Connection>> heldBack;
  for (const auto& [socket, connection] : connections_) {
    if (connection->heldBack) heldBack.push_back(connection);
  }
  if (heldBack.empty()) unreadAnswersTimer_.stop();
  for (const auto& connection : heldBack) {
    if (!connection->open) continue;
    // The loop writes nothing while a call runs without letting it run: what the
    // client took meanwhile counts.
    if (connection->socket->flush()) answersTaken(connection);
    if (connection->heldBack && clock_.elapsed() - connection->lastTaken >= unreadAnswersTimeoutMs_) {
      connection->open = false;
      connection->socket->abort();
    }
  }
}

// Whether a message has come that is not served yet, also one the sockets have not
// handed over (reading it may close a connection and check for idleness again).
bool AutomationServer::messagesWaiting() {
  std::vector<std::shared_ptr<Connection>> open;
  for (const auto& [socket, connection] : connections_) {
    if (connection->open) open.push_back(connection);
  }
  checkingIdle_ = true;
  for (const auto& connection : open) {
    if (connection->open) connection->socket->waitForReadyRead(0);
  }
  checkingIdle_ = false;
  return std::any_of(open.begin(), open.end(),
                     [](const auto& connection) { return connection->open && !connection->waiting.empty(); });
}

void AutomationServer::CheckIdle() {
  idleCheckDue_ = false;
  if (ending_ || checkingIdle_ || HandleCount() > 0) return;
  if (depth_ > 0) {
    idleCheckDue_ = true;
    return;
  }
  if (windowsLoaded_ && windowsLoaded_()) {
    idleTimer_.start(500);
    return;
  }
  // A request sent behind the last release (a create, most often) is answered
  // first; the check comes again after it.
  if (messagesWaiting()) {
    idleCheckDue_ = true;
    return;
  }
  end();
}

void AutomationServer::end() {
  ending_ = true;
  idleTimer_.stop();
  unreadAnswersTimer_.stop();
  // Socket first, then lock: a client that finds no socket starts a new server,
  // which takes the lock as soon as it is free, while this one still writes answers.
  listener_->Close();
  close(lockDescriptor_);
  lockDescriptor_ = -1;
  // Closing a connection may drop it from connections_ at once; the sockets live
  // on until the loop runs.
  std::vector<QLocalSocket*> sockets;
  for (const auto& [socket, connection] : connections_) {
    connection->open = false;
    sockets.push_back(socket);
  }
  closeOnceWritten(std::move(sockets), kAnswersAtEndMs);
  QCoreApplication::quit();
}

void RegisterCreatableClasses(const std::string& serverName, const TypeLibrary& library) {
  const RegistryStore store;
  for (const CreatableClass& creatable : library.Creatables()) {
    RegisterClass(store, creatable.progId, {serverName, CurrentExecutable()});
  }
}

WaitingCallsLetIn::WaitingCallsLetIn() {
  ++callsLetIn;
  if (runningServer != nullptr) runningServer->scheduleDispatch();
}

WaitingCallsLetIn::~WaitingCallsLetIn() { --callsLetIn; }

void LetWaitingCallsRun() {
  const WaitingCallsLetIn letIn;
  Host().DoEvents();
}

int CallLevel() { return runningServer != nullptr ? runningServer->depth_ : 0; }

int RunAutomationServer(AutomationServer& server) {
  RegisterCreatableClasses(server.serverName_, server.library_);
  std::string error;
  switch (server.Start(&error)) {
    case AutomationServer::StartResult::AlreadyRunning: return 0;
    case AutomationServer::StartResult::Failed:
      std::fprintf(stderr, "%s: cannot serve automation clients: %s\n", server.serverName_.c_str(), error.c_str());
      return 1;
    case AutomationServer::StartResult::Listening: break;
  }
  return QCoreApplication::exec();
}

int RunAutomationServer(const std::string& serverName, const TypeLibrary& library,
                        std::function<bool()> windowsLoaded, NestedCalls nested) {
  AutomationServer server(serverName, library);
  server.SetWindowsLoaded(std::move(windowsLoaded));
  server.SetNestedCalls(nested);
  return RunAutomationServer(server);
}

}  // namespace qorven
