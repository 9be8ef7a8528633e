// Feeds arbitrary bytes to the server's reader of JSON-RPC lines and of the tagged
// values of a call's arguments. It must answer with a message or an error, never
// crash, hang or read out of bounds.
#include <QJsonArray>
#include <cstddef>
#include <cstdint>

#include "platform/automation/json_rpc.h"
#include "platform/automation/json_values.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray line(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QJsonValue idOfInvalid;
  const auto parsed = qorven::ReadMessage(line, &idOfInvalid);
  if (const auto* message = std::get_if<qorven::RpcMessage>(&parsed)) {
    const qorven::ObjectFromHandle noObjects = [](std::int64_t, const std::string&) { return qorven::ObjectRef(); };
    for (const QJsonValue& arg : message->params.value("args").toArray()) {
      try {
        qorven::ReadWireArgument(arg, noObjects);
      } catch (const qorven::WireValueError&) {
        // Refused as invalid params, as the server refuses it.
      }
    }
  }
  return 0;
}
