#include "platform/automation/automation_server.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <fcntl.h>
#include <malloc.h>
#include <sys/file.h>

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

// What the server reads of a client ahead of serving it: its socket buffers this
// much, and once the client's messages read and not yet served hold as much, the
// socket is not read until they have been served. A client that sends more waits.
constexpr qint64 kReadAhead = 1024 * 1024;
// What may wait to be written to a client: one that leaves more of its answers
// unread is closed, with the objects it holds.
constexpr qint64 kWriteBacklog = 16 * 1024 * 1024;
// After a message this long is served, the heap's free memory goes back to the
// system (a large argument takes many times its size while it is read).
constexpr qsizetype kTrimAfterBytes = 1024 * 1024;

// The server that serves this process, and how many WaitingCallsLetIn scopes are
// open in the call being served.
AutomationServer* runningServer = nullptr;
int callsLetIn = 0;

}  // namespace

struct AutomationServer::Connection {
  QLocalSocket* socket = nullptr;
  QByteArray buffer;     // bytes of messages not yet complete
  qsizetype scanned = 0;  // how much of buffer holds no line end
  qsizetype unserved = 0;  // bytes of its messages read and not yet served
  HandleTable handles;
  bool open = true;
};

// An event sent to a client, waiting for its reply.
struct AutomationServer::PendingEvent {
  std::weak_ptr<Connection> connection;
  QEventLoop loop;
  bool answered = false;
  QJsonObject reply;
};

AutomationServer::AutomationServer(std::string serverName, const TypeLibrary& library)
    : serverName_(std::move(serverName)), library_(library) {
  idleTimer_.setSingleShot(true);
  connect(&idleTimer_, &QTimer::timeout, this, &AutomationServer::CheckIdle);
}

AutomationServer::~AutomationServer() {
  if (runningServer == this) runningServer = nullptr;
  for (auto& [socket, connection] : connections_) {
    connection->open = false;
    socket->disconnect(this);
    socket->abort();
    delete socket;
  }
  if (listener_ != nullptr) listener_->close();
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
  // The lock, held for the life of the process, makes this the user's one server
  // of the name; the socket of a server that died without removing it is stale.
  const std::string lockPath = folder + serverName_ + ".lock";
  lockDescriptor_ = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lockDescriptor_ == -1) {
    if (error != nullptr) *error = "Cannot open " + lockPath;
    return StartResult::Failed;
  }
  if (flock(lockDescriptor_, LOCK_EX | LOCK_NB) != 0) return StartResult::AlreadyRunning;

  const QString socketPath = QString::fromStdString(SocketPath(serverName_));
  QLocalServer::removeServer(socketPath);
  listener_ = new QLocalServer(this);
  listener_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!listener_->listen(socketPath)) {
    if (error != nullptr) *error = listener_->errorString().toStdString();
    return StartResult::Failed;
  }
  connect(listener_, &QLocalServer::newConnection, this, &AutomationServer::acceptConnections);
  idleTimer_.start(startGraceMs_);
  runningServer = this;
  return StartResult::Listening;
}

std::size_t AutomationServer::HandleCount() const {
  std::size_t count = 0;
  for (const auto& [socket, connection] : connections_) count += connection->handles.Count();
  return count;
}

void AutomationServer::acceptConnections() {
  while (QLocalSocket* socket = listener_->nextPendingConnection()) {
    if (PeerUid(static_cast<int>(socket->socketDescriptor())) != getuid()) {
      socket->write(ErrorLine({}, rpcInvalidRequest, "Access denied: the server serves its own user only"));
      socket->flush();
      socket->abort();
      socket->deleteLater();
      continue;
    }
    socket->setReadBufferSize(kReadAhead);
    auto connection = std::make_shared<Connection>();
    connection->socket = socket;
    connections_[socket] = connection;
    std::weak_ptr<Connection> weak = connection;
    connect(socket, &QLocalSocket::readyRead, this, [this, weak] {
      if (auto alive = weak.lock()) readFrom(alive);
    });
    connect(socket, &QLocalSocket::disconnected, this, [this, weak] {
      if (auto alive = weak.lock()) dropConnection(alive);
    });
    readFrom(connection);
  }
}

void AutomationServer::readFrom(const std::shared_ptr<Connection>& connection) {
  if (!connection->open) {
    connection->socket->readAll();
    return;
  }
  const qint64 available = connection->socket->bytesAvailable();
  if (available == 0 || readingPaused(*connection)) return;
  QByteArray& buffer = connection->buffer;
  // Read in one piece: readAll would grow its result chunk by chunk.
  const qsizetype had = buffer.size();
  buffer.resize(had + available);
  buffer.resize(had + std::max<qint64>(0, connection->socket->read(buffer.data() + had, available)));
  qsizetype start = 0;
  for (qsizetype end; (end = buffer.indexOf('\n', std::max(start, connection->scanned))) != -1; start = end + 1) {
    QByteArray line = buffer.mid(start, end - start);
    if (line.endsWith('\r')) line.chop(1);
    if (line.size() > kMaxMessageBytes) return refuseTooLong(connection);
    if (line.trimmed().isEmpty()) continue;
    QJsonValue idOfInvalid;
    auto parsed = ReadMessage(line, &idOfInvalid);
    // Replies to events go straight to the event that waits for them, which may
    // be the call being served now.
    if (auto* message = std::get_if<RpcMessage>(&parsed); message && message->kind == RpcMessage::Kind::Response) {
      const auto pending = pendingEvents_.find(message->id.toString());
      if (pending != pendingEvents_.end() && pending->second->connection.lock() == connection) {
        pending->second->answered = true;
        pending->second->reply = message->failed ? QJsonObject() : message->result.toObject();
        pending->second->loop.quit();
      }
      continue;
    }
    queue_.push_back({connection, std::move(parsed), idOfInvalid, line.size(), nextArrival_++});
    connection->unserved += line.size();
  }
  buffer.remove(0, start);
  connection->scanned = buffer.size();
  // A CR may come before the line end that has not come yet.
  if (buffer.size() - (buffer.endsWith('\r') ? 1 : 0) > kMaxMessageBytes) return refuseTooLong(connection);
  if (buffer.capacity() > kReadAhead && buffer.size() < buffer.capacity() / 4) buffer.squeeze();
  scheduleDispatch();
}

// Whether the client's messages read and not yet served fill what is read ahead of
// it. A client whose reply to an event is awaited is read on: the reply may come
// behind its calls, which wait for the call that raised the event.
bool AutomationServer::readingPaused(const Connection& connection) const {
  if (connection.unserved < kReadAhead) return false;
  return std::none_of(pendingEvents_.begin(), pendingEvents_.end(), [&connection](const auto& pending) {
    return pending.second->connection.lock().get() == &connection;
  });
}

// A message beyond the limit: one error line, then the connection closes, with
// every object it holds.
void AutomationServer::refuseTooLong(const std::shared_ptr<Connection>& connection) {
  send(*connection, ErrorLine({}, rpcInvalidRequest, MessageTooLongText()));
  connection->open = false;
  connection->buffer = QByteArray();
  connection->socket->disconnectFromServer();
  malloc_trim(0);
  scheduleDispatch();
}

void AutomationServer::dropConnection(const std::shared_ptr<Connection>& connection) {
  connection->open = false;
  connection->handles.Clear();
  for (auto& [id, pending] : pendingEvents_) {
    if (pending->connection.lock() == connection) pending->loop.quit();
  }
  connections_.erase(connection->socket);
  connection->socket->deleteLater();
  CheckIdle();
}

// Serving runs from a posted event, never inside readyRead: Qt does not emit
// readyRead again while a slot of it runs, so a nested message loop there would
// not see the next message.
void AutomationServer::scheduleDispatch() {
  if (dispatchScheduled_ || queue_.empty()) return;
  dispatchScheduled_ = true;
  QMetaObject::invokeMethod(this, &AutomationServer::dispatchNext, Qt::QueuedConnection);
}

void AutomationServer::dispatchNext() {
  dispatchScheduled_ = false;
  if (queue_.empty() || ending_) return;
  // Held calls wait for the running call to end or to let them in.
  if (nested_ == NestedCalls::Held && depth_ > 0 && callsLetIn == 0) return;
  QueuedMessage queued = std::move(queue_.front());
  queue_.pop_front();
  scheduleDispatch();  // the rest may be served while this one lets the loop run
  const std::shared_ptr<Connection> connection = queued.connection.lock();
  if (connection && connection->open) {
    std::optional<int> waitsFor = parkedLevel(*connection);
    if (!waitsFor) {
      const int outerLetIn = callsLetIn;
      callsLetIn = 0;
      ++depth_;
      waitsFor = serve(connection, queued);
      --depth_;
      callsLetIn = outerLetIn;
    }
    if (waitsFor) {
      parked_.push_back({std::move(queued), *waitsFor});
    } else {
      // What the socket holds raises no new readyRead.
      connection->unserved -= queued.bytes;
      if (connection->open) readFrom(connection);
    }
  }
  if (queued.bytes > kTrimAfterBytes) {
    queued = {};
    malloc_trim(0);
  }
  unparkEnded();
  if (depth_ == 0 && idleCheckDue_) CheckIdle();
  scheduleDispatch();
}

// The level whose end the client's parked messages wait for, if it has any.
std::optional<int> AutomationServer::parkedLevel(const Connection& connection) const {
  for (const ParkedMessage& parked : parked_) {
    if (parked.queued.connection.lock().get() == &connection) return parked.level;
  }
  return std::nullopt;
}

// Puts the messages whose level has ended back among the waiting ones, in their
// order of arrival.
void AutomationServer::unparkEnded() {
  const auto ended = std::stable_partition(parked_.begin(), parked_.end(),
                                           [this](const ParkedMessage& parked) { return parked.level <= depth_; });
  for (auto parked = ended; parked != parked_.end(); ++parked) {
    const auto at = std::upper_bound(
        queue_.begin(), queue_.end(), parked->queued.arrival,
        [](std::uint64_t arrival, const QueuedMessage& waiting) { return arrival < waiting.arrival; });
    queue_.insert(at, std::move(parked->queued));
  }
  parked_.erase(ended, parked_.end());
}

// Serves one message; a call that was deferred (CallDeferred) gives the level it
// waits for and has been answered nothing.
std::optional<int> AutomationServer::serve(const std::shared_ptr<Connection>& connection,
                                           const QueuedMessage& queued) {
  if (const auto* error = std::get_if<RpcError>(&queued.message)) {
    send(*connection, ErrorLine(queued.idOfInvalid, error->code, error->message));
    return std::nullopt;
  }
  const RpcMessage& message = std::get<RpcMessage>(queued.message);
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
  const HandleOfObject handOut = [&](const ObjectRef& object) { return handedOut.emplace_back(handleOf(object)); };
  try {
    QJsonObject byRef;
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (args[i].byRef) byRef[QString::number(i)] = WriteWireValue(args[i].value, handOut);
    }
    return QJsonObject{{"value", WriteWireValue(result, handOut)}, {"byref", byRef}};
  } catch (const AutomationError&) {
    for (const std::int64_t handle : handedOut) handles.Release(handle);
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
  if (connection->open) pending.loop.exec();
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
  if (connection.socket->bytesToWrite() > kWriteBacklog) {
    connection.open = false;
    connection.socket->abort();
    return;
  }
  connection.socket->write(line);
  // Out now, not when the loop next runs: the next call may take long.
  connection.socket->flush();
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
  return std::any_of(queue_.begin(), queue_.end(), [](const QueuedMessage& queued) {
    const std::shared_ptr<Connection> connection = queued.connection.lock();
    return connection && connection->open;
  });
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
  listener_->close();
  for (auto& [socket, connection] : connections_) {
    connection->open = false;
    socket->flush();
    socket->waitForBytesWritten(1000);
    socket->disconnectFromServer();
  }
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

int RunAutomationServer(const std::string& serverName, const TypeLibrary& library,
                        std::function<bool()> windowsLoaded, NestedCalls nested) {
  RegisterCreatableClasses(serverName, library);
  AutomationServer server(serverName, library);
  server.SetWindowsLoaded(std::move(windowsLoaded));
  server.SetNestedCalls(nested);
  std::string error;
  switch (server.Start(&error)) {
    case AutomationServer::StartResult::AlreadyRunning: return 0;
    case AutomationServer::StartResult::Failed:
      std::fprintf(stderr, "%s: cannot serve automation clients: %s\n", serverName.c_str(), error.c_str());
      return 1;
    case AutomationServer::StartResult::Listening: break;
  }
  return QCoreApplication::exec();
}

}  // namespace qorven
