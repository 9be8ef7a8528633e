#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <variant>

namespace qorven {

// Error codes of JSON-RPC 2.0 for messages that cannot be served; a failed call
// answers with its automation error number instead.
enum RpcErrorCode : int {
  rpcParseError = -32700,
  rpcInvalidRequest = -32600,
  rpcMethodNotFound = -32601,
  rpcInvalidParams = -32602,
  rpcInternalError = -32603,
};

// The longest message, in bytes without its line end, that a server reads: a
// longer one, or as many bytes without a line end, is answered with
// rpcInvalidRequest and the connection is closed.
constexpr qsizetype kMaxMessageBytes = 4 * 1024 * 1024;

// The error text for a message beyond kMaxMessageBytes.
QString MessageTooLongText();

// A message that cannot be served: its JSON-RPC error code and message.
struct RpcError {
  int code;
  QString message;
};

// One JSON-RPC 2.0 message, as read from one line.
struct RpcMessage {
  enum class Kind { Request, Notification, Response };
  Kind kind = Kind::Request;
  QJsonValue id;  // a number or a string; of a request or a response
  QString method;
  QJsonObject params;  // an absent "params" reads as an empty object
  QJsonValue result;
  bool failed = false;  // a response carrying "error"
  QJsonObject error;
};

// Reads one line (without its LF): a request ("method" and "id"), a notification
// ("method" without "id") or a response ("result" or "error" with "id"). Params
// must be an object when present. Anything else gives the error to answer with:
// rpcParseError for text that is not JSON, rpcInvalidRequest for JSON that is not
// such a message (the id, when one could be read, comes with it).
std::variant<RpcMessage, RpcError> ReadMessage(const QByteArray& line, QJsonValue* idOfInvalid = nullptr);

// One line each (LF-terminated), ready to write.
QByteArray RequestLine(const QJsonValue& id, const QString& method, const QJsonObject& params);
QByteArray NotificationLine(const QString& method, const QJsonObject& params);
QByteArray ResultLine(const QJsonValue& id, const QJsonValue& result);
QByteArray ErrorLine(const QJsonValue& id, int code, const QString& message, const QJsonValue& data = {});

}  // namespace qorven
