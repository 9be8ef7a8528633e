/*
 * Reads and writes JSON-RPC 2.0 messages, one line each. ReadMessage parses one line and sorts it
 * into a request, a notification or a response, or else into the error to answer with. The *Line
 * functions build compact, LF-terminated messages on an envelope that carries "jsonrpc".
 */
#include "platform/automation/json_rpc.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace qorven {

namespace {

QByteArray line(const QJsonObject& message) {
  // Compact output holds no newlines inside, so the appended LF is the only one and marks where
  // the message ends.
  return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

QJsonObject envelope() { return QJsonObject{{"jsonrpc", "2.0"}}; }

RpcError invalid(const QString& why) { return {rpcInvalidRequest, "Invalid request: " + why}; }

}  // namespace

QString MessageTooLongText() {
  return QString("Message too long: a message may hold at most %1 bytes").arg(kMaxMessageBytes);
}

std::variant<RpcMessage, RpcError> ReadMessage(const QByteArray& text, QJsonValue* idOfInvalid) {
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    return RpcError{rpcParseError, "Parse error: " + parseError.errorString()};
  }
  if (!document.isObject()) return invalid("not an object");
  const QJsonObject object = document.object();

  RpcMessage message;
  const bool hasId = object.contains("id");
  message.id = object.value("id");
  // The id is checked before "jsonrpc", so a message that is wrong only in its version still hands
  // its id back through idOfInvalid.
  if (hasId && !message.id.isDouble() && !message.id.isString()) return invalid("\"id\" must be a number or a string");
  // The id is stored before the remaining checks, so any later invalid result can be answered with
  // it. A parse failure or a non-object leaves *idOfInvalid untouched.
  if (idOfInvalid != nullptr && hasId) *idOfInvalid = message.id;
  if (object.value("jsonrpc") != QJsonValue("2.0")) return invalid("\"jsonrpc\" must be \"2.0\"");

  // A "method" key makes the message a request or a notification, whatever else the object holds;
  // only without one is it read as a response.
  if (object.contains("method")) {
    if (!object.value("method").isString()) return invalid("\"method\" must be a string");
    message.method = object.value("method").toString();
    if (object.contains("params")) {
      if (!object.value("params").isObject()) return invalid("\"params\" must be an object");
      message.params = object.value("params").toObject();
    }
    message.kind = hasId ? RpcMessage::Kind::Request : RpcMessage::Kind::Notification;
    return message;
  }
  if (!hasId) return invalid("no \"method\" and no \"id\"");
  message.kind = RpcMessage::Kind::Response;
  // When both "error" and "result" appear, "error" wins and "result" is ignored.
  if (object.contains("error")) {
    if (!object.value("error").isObject()) return invalid("\"error\" must be an object");
    message.failed = true;
    message.error = object.value("error").toObject();
  } else if (object.contains("result")) {
    message.result = object.value("result");
  } else {
    return invalid("a response needs \"result\" or \"error\"");
  }
  return message;
}

QByteArray RequestLine(const QJsonValue& id, const QString& method, const QJsonObject& params) {
  QJsonObject message = envelope();
  message["id"] = id;
  message["method"] = method;
  message["params"] = params;
  return line(message);
}

QByteArray NotificationLine(const QString& method, const QJsonObject& params) {
  QJsonObject message = envelope();
  message["method"] = method;
  message["params"] = params;
  return line(message);
}

QByteArray ResultLine(const QJsonValue& id, const QJsonValue& result) {
  QJsonObject message = envelope();
  message["id"] = id;
  message["result"] = result;
  return line(message);
}

QByteArray ErrorLine(const QJsonValue& id, int code, const QString& message, const QJsonValue& data) {
  QJsonObject error{{"code", code}, {"message", message}};
  // Undefined and null data are both left out, so the default argument gives an error with only a
  // code and a message.
  if (!data.isUndefined() && !data.isNull()) error["data"] = data;
  QJsonObject reply = envelope();
  // An id that could not be read goes out as null, as JSON-RPC 2.0 requires for such errors.
  reply["id"] = id.isUndefined() ? QJsonValue(QJsonValue::Null) : id;
  reply["error"] = error;
  return line(reply);
}

}  // namespace qorven
