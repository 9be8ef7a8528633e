/*
 * Client side of a local automation protocol carried as JSON-RPC lines over a local socket.
 * AutomationClient resolves a program id through the registration store to a server name. It
 * reuses the connection kept for that name, or connects to the running server, or starts its
 * executable with -Embedding and polls until it answers. Each ClientConnection sends requests with
 * increasing ids and blocks until the matching response, serving the server's "event" requests
 * meanwhile through sinks set by Advise. Objects that come back are RemoteObjects holding a handle
 * and a weak link to their connection, and Call, Put, Release and Advise act through that link.
 */
#include "platform/automation/automation_client.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>
#include <cctype>
#include <unistd.h>

#include "platform/automation/json_rpc.h"
#include "platform/automation/json_values.h"
#include "platform/automation/server_folder.h"
#include "platform/automation/server_registration.h"
#include "surface/support/automation_error.h"

namespace qorven {

// One connection to one server: requests go out tagged by id, and answers are
// awaited in place, serving the server's event requests that come in meanwhile.
class ClientConnection : public std::enable_shared_from_this<ClientConnection> {
 public:
  // Takes ownership of an already connected socket; every read and write of this connection goes
  // through it.
  explicit ClientConnection(std::unique_ptr<QLocalSocket> socket) : socket_(std::move(socket)) {}

  bool Connected() const { return socket_->state() == QLocalSocket::ConnectedState; }

  // Sends a request and returns its result; raises its error.
  QJsonValue RoundTrip(const QString& method, const QJsonObject& params) {
    // Ids start at 1 and rise with each request on this connection, so a response is matched to
    // its request by id alone.
    const std::int64_t id = nextId_++;
    write(RequestLine(static_cast<double>(id), method, params));
    // Blocks until this request's own answer arrives; responses to other ids and requests other
    // than events are read and dropped.
    for (;;) {
      const auto parsed = ReadMessage(readLine());
      const auto* message = std::get_if<RpcMessage>(&parsed);
      if (message == nullptr) continue;  // nothing the server sends is malformed; skip it if it is
      // Events can arrive while a request is pending, so they are answered here and the loop goes
      // on waiting for its own response.
      if (message->kind == RpcMessage::Kind::Request && message->method == "event") {
        answerEvent(*message);
        continue;
      }
      if (message->kind != RpcMessage::Kind::Response) continue;
      // An error without an id is about a message the server could not read: ours.
      const bool refused = message->failed && message->id.isNull();
      if (!refused && message->id.toInteger() != id) continue;
      if (message->failed) {
        const QJsonObject& error = message->error;
        // The error's code, message and data.source become an AutomationError, so a failure on the
        // server reaches the caller as a thrown error.
        throw AutomationError(error.value("code").toInt(), error.value("message").toString().toStdString(),
                              error.value("data").toObject().value("source").toString().toStdString());
      }
      return message->result;
    }
  }

  // A notification has no id and gets no answer; on a closed socket it is dropped without error,
  // and the write waits at most one second.
  void Notify(const QString& method, const QJsonObject& params) {
    if (!Connected()) return;
    socket_->write(NotificationLine(method, params));
    socket_->waitForBytesWritten(1000);
  }

  // One sink per handle: a later Advise on the same handle replaces the earlier sink.
  void SetEventSink(std::int64_t handle, EventSink sink) { sinks_[handle] = std::move(sink); }

  // A tagged value from the wire; objects become RemoteObjects of this connection.
  Variant FromWire(const QJsonValue& json) {
    // RemoteObjects hold only a weak pointer, so they never keep the connection alive;
    // weak_from_this needs the connection owned by a shared_ptr, as openConnection makes it.
    const std::weak_ptr<ClientConnection> self = weak_from_this();
    return ReadWireValue(json, [&self](std::int64_t handle, const std::string& className) -> ObjectRef {
      return std::make_shared<RemoteObject>(self, handle, className);
    });
  }

  // A tagged value for the wire: objects must be RemoteObjects of this connection.
  QJsonValue ToWire(const Variant& value) {
    return WriteWireValue(value, [this](const ObjectRef& object) {
      auto* remote = dynamic_cast<RemoteObject*>(object.get());
      // An object that is not remote, or belongs to another connection, raises a type mismatch,
      // since its handle would mean nothing to this server.
      if (remote == nullptr || remote->connection_.lock().get() != this) Raise(errTypeMismatch);
      return remote->Handle();
    });
  }

 private:
  friend class RemoteObject;

  void write(const QByteArray& line) {
    // The size less its last byte is checked against kMaxMessageBytes; an oversized request fails
    // before anything is written.
    if (line.size() - 1 > kMaxMessageBytes) throw AutomationError(rpcInvalidRequest, MessageTooLongText().toStdString());
    if (!Connected()) Raise(errServerUnavailable);
    socket_->write(line);
    socket_->flush();
  }

  // Returns one message without its newline; any bytes after it stay in buffer_, so several
  // messages read at once are handed out one call at a time.
  QByteArray readLine() {
    for (;;) {
      const qsizetype end = buffer_.indexOf('\n');
      if (end != -1) {
        QByteArray line = buffer_.left(end);
        buffer_.remove(0, end + 1);
        return line;
      }
      // waitForReadyRead(-1) waits with no time limit; it fails only when no more data can come,
      // and that is reported as the server being unavailable.
      if (socket_->bytesAvailable() == 0 && !socket_->waitForReadyRead(-1)) Raise(errServerUnavailable);
      buffer_ += socket_->readAll();
    }
  }

  // Runs the sink of the event's object with the unpacked arguments, then returns every argument,
  // as the sink left it, under its index in "byref". An event for an object with no sink is still
  // answered, with its arguments unchanged.
  void answerEvent(const RpcMessage& message) {
    const QJsonObject& params = message.params;
    std::vector<Variant> args;
    QJsonObject byRef;
    try {
      for (const QJsonValue& arg : params.value("args").toArray()) args.push_back(FromWire(arg));
      const auto sink = sinks_.find(params.value("object").toInteger());
      if (sink != sinks_.end()) sink->second(params.value("name").toString().toStdString(), args);
      for (std::size_t i = 0; i < args.size(); ++i) byRef[QString::number(i)] = ToWire(args[i]);
    } catch (const std::exception& error) {
      // A failure while unpacking, in the sink or while packing still answers the server's id, as
      // an invalid-params error.
      socket_->write(ErrorLine(message.id, rpcInvalidParams, error.what()));
      return;
    }
    socket_->write(ResultLine(message.id, QJsonObject{{"byref", byRef}}));
    socket_->flush();
  }

  std::unique_ptr<QLocalSocket> socket_;
  QByteArray buffer_;
  std::int64_t nextId_ = 1;
  std::map<std::int64_t, EventSink> sinks_;  // by handle
};

RemoteObject::RemoteObject(std::weak_ptr<ClientConnection> connection, std::int64_t handle, std::string className)
    : connection_(std::move(connection)), handle_(handle), className_(std::move(className)) {}

// After Release the server already knows; otherwise destruction sends a release notification, and
// sends nothing if the connection is gone.
RemoteObject::~RemoteObject() {
  if (released_) return;
  if (auto connection = connection_.lock()) connection->Notify("release", {{"object", static_cast<double>(handle_)}});
}

AutomationClient::AutomationClient() : AutomationClient(Options{}) {}

AutomationClient::AutomationClient(Options options) : options_(std::move(options)) {}

AutomationClient::~AutomationClient() = default;

namespace {

// A server name names a socket in the server folder, never a path elsewhere.
bool isPlainName(const std::string& name) {
  // A leading dot is refused, which rules out "." and ".."; since only letters, digits, '_', '-'
  // and '.' pass, no '/' can lead out of the server folder.
  if (name.empty() || name[0] == '.') return false;
  for (const char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
  }
  return true;
}

std::unique_ptr<QLocalSocket> tryConnect(const std::string& serverName) {
  auto socket = std::make_unique<QLocalSocket>();
  socket->connectToServer(QString::fromStdString(SocketPath(serverName)));
  // No socket or no server within one second gives nullptr, so the caller may go on to start the
  // server.
  if (!socket->waitForConnected(1000)) return nullptr;
  // The folder is this user's alone; the check keeps a server of another user out
  // all the same.
  if (PeerUid(static_cast<int>(socket->socketDescriptor())) != getuid()) return nullptr;
  return socket;
}

[[noreturn]] void cannotCreate(const std::string& progId, const std::string& why) {
  Raise(errCannotCreateObject, StandardDescription(errCannotCreateObject) + ": " + progId + " (" + why + ")");
}

}  // namespace

std::shared_ptr<ClientConnection> AutomationClient::openConnection(const std::string& serverName,
                                                                   const std::string& executable) {
  // A running server is used first; the executable is started only when none answers.
  if (auto socket = tryConnect(serverName)) return std::make_shared<ClientConnection>(std::move(socket));
  if (executable.empty()) return nullptr;
  PrepareServerFolder();
  // The server is started detached, so it outlives this client; it is then polled every 20 ms
  // until options_.startTimeoutMs runs out.
  if (!QProcess::startDetached(QString::fromStdString(executable), {"-Embedding"})) return nullptr;
  const QDeadlineTimer deadline(options_.startTimeoutMs);
  while (!deadline.hasExpired()) {
    if (auto socket = tryConnect(serverName)) return std::make_shared<ClientConnection>(std::move(socket));
    QThread::msleep(20);
  }
  return nullptr;
}

std::shared_ptr<ClientConnection> AutomationClient::connectionFor(const std::string& progId) {
  const auto registration = FindRegistration(RegistryStore(options_.registryPath), progId);
  if (!registration) cannotCreate(progId, "not registered");
  if (!isPlainName(registration->serverName)) cannotCreate(progId, "registered with a bad server name");
  // A reference into the map, so a new connection replaces a stale one in place; a failed open
  // leaves nullptr there, which the next call tries to replace.
  auto& connection = connections_[registration->serverName];
  if (!connection || !connection->Connected()) {
    try {
      connection = openConnection(registration->serverName, registration->executable);
    } catch (const std::exception& error) {
      // Failures while opening are raised again as cannot-create errors naming the program id,
      // with the failure's text as the reason.
      cannotCreate(progId, error.what());
    }
    if (!connection) {
      cannotCreate(progId, registration->executable.empty() ? "its server is not running" : "its server did not start");
    }
  }
  return connection;
}

ObjectRef AutomationClient::CreateObject(const std::string& progId) {
  // A server that is ending may take the connection but not the request: then the
  // request goes once more, to a server started anew.
  for (int attempt = 0;; ++attempt) {
    const std::shared_ptr<ClientConnection> connection = connectionFor(progId);
    try {
      const Variant object = connection->FromWire(connection->RoundTrip("create", {{"progid", QString::fromStdString(progId)}}));
      return object.ObjectValue();
    } catch (const AutomationError& error) {
      // Any other error, or unavailability on the second attempt, goes to the caller.
      if (error.Number() != errServerUnavailable || attempt > 0) throw;
    }
  }
}

// A null object raises object-not-set; an object that is not remote raises a type mismatch.
RemoteObject& AutomationClient::remote(const ObjectRef& object) {
  if (!object) Raise(errObjectNotSet);
  auto* remote = dynamic_cast<RemoteObject*>(object.get());
  if (remote == nullptr) Raise(errTypeMismatch);
  return *remote;
}

std::shared_ptr<ClientConnection> AutomationClient::connectionOf(const RemoteObject& object) {
  auto connection = object.connection_.lock();
  // A released object is refused like a lost connection, so its handle is never sent again.
  if (!connection || !connection->Connected() || object.released_) Raise(errServerUnavailable);
  return connection;
}

Variant AutomationClient::Call(const ObjectRef& object, const std::string& member, std::vector<Argument>& args) {
  const RemoteObject& target = remote(object);
  const std::shared_ptr<ClientConnection> connection = connectionOf(target);
  QJsonArray wireArgs;
  for (const Argument& arg : args) {
    // A missing argument goes as {"$missing": true}, so the server can tell it from any value that
    // was passed.
    wireArgs.append(arg.missing ? QJsonValue(QJsonObject{{"$missing", true}}) : connection->ToWire(arg.value));
  }
  const QJsonObject result = connection
                                 ->RoundTrip("call", {{"object", static_cast<double>(target.Handle())},
                                                      {"member", QString::fromStdString(member)},
                                                      {"args", wireArgs}})
                                 .toObject();
  // By-ref keys are argument indices as text: "1" writes back args[1]; an index past the end is
  // ignored.
  const QJsonObject byRef = result.value("byref").toObject();
  for (auto entry = byRef.begin(); entry != byRef.end(); ++entry) {
    const std::size_t i = entry.key().toULong();
    if (i < args.size()) {
      args[i].value = connection->FromWire(entry.value());
      args[i].byRef = true;
    }
  }
  return connection->FromWire(result.value("value"));
}

// The arguments are a local copy here, so values passed back by reference are not seen by the
// caller.
Variant AutomationClient::Call(const ObjectRef& object, const std::string& member, std::vector<Variant> args) {
  std::vector<Argument> arguments;
  for (Variant& arg : args) arguments.push_back({std::move(arg)});
  return Call(object, member, arguments);
}

void AutomationClient::Put(const ObjectRef& object, const std::string& property, const Variant& value,
                           std::vector<Variant> index) {
  const RemoteObject& target = remote(object);
  const std::shared_ptr<ClientConnection> connection = connectionOf(target);
  QJsonArray wireArgs;
  // The index values go first and the new value last, in one "call" of kind "put".
  for (const Variant& arg : index) wireArgs.append(connection->ToWire(arg));
  wireArgs.append(connection->ToWire(value));
  connection->RoundTrip("call", {{"object", static_cast<double>(target.Handle())},
                                 {"member", QString::fromStdString(property)},
                                 {"kind", "put"},
                                 {"args", wireArgs}});
}

void AutomationClient::Release(const ObjectRef& object) {
  RemoteObject& target = remote(object);
  const std::shared_ptr<ClientConnection> connection = connectionOf(target);
  // Flagged before the request, so the destructor sends no second release, even when the request
  // throws.
  target.released_ = true;
  connection->RoundTrip("release", {{"object", static_cast<double>(target.Handle())}});
}

void AutomationClient::Advise(const ObjectRef& object, EventSink handler) {
  const RemoteObject& target = remote(object);
  const std::shared_ptr<ClientConnection> connection = connectionOf(target);
  connection->RoundTrip("advise", {{"object", static_cast<double>(target.Handle())}});
  // The sink is set only after the server accepts "advise"; if the request throws, no sink is
  // installed.
  connection->SetEventSink(target.Handle(), std::move(handler));
}

QJsonObject AutomationClient::Describe(const std::string& progId) {
  return connectionFor(progId)->RoundTrip("describe", {}).toObject();
}

}  // namespace qorven
