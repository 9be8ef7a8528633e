// Feeds arbitrary bytes to the server's reader of JSON-RPC lines and of the tagged
// values of a call's arguments, and converts each argument read to every declared
// type as a call does. It must answer with a message or an error, never crash, hang
// or read out of bounds; a conversion gives a value of the declared type or raises
// Overflow (6), Type mismatch (13) or Invalid use of Null (94).
#include <QJsonArray>
#include <cstddef>
#include <cstdint>

#include "platform/automation/coercion.h"
#include "platform/automation/json_rpc.h"
#include "platform/automation/json_values.h"
#include "surface/support/automation_error.h"

namespace {

void convert(const qorven::Variant& value) {
  using qorven::ParamType;
  using qorven::VarType;
  const std::pair<ParamType, VarType> types[] = {{ParamType::Boolean, VarType::Boolean},
                                                 {ParamType::Integer, VarType::Integer},
                                                 {ParamType::Long, VarType::Long},
                                                 {ParamType::Single, VarType::Single},
                                                 {ParamType::Double, VarType::Double},
                                                 {ParamType::String, VarType::String}};
  for (const auto& [declared, produced] : types) {
    try {
      if (qorven::Coerce(value, qorven::TypeSpec{declared, ""}).Type() != produced) __builtin_trap();
    } catch (const qorven::AutomationError& error) {
      const int number = error.Number();
      if (number != qorven::errOverflow && number != qorven::errTypeMismatch && number != qorven::errInvalidUseOfNull) {
        __builtin_trap();
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray line(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QJsonValue idOfInvalid;
  const auto parsed = qorven::ReadMessage(line, &idOfInvalid);
  if (const auto* message = std::get_if<qorven::RpcMessage>(&parsed)) {
    const qorven::ObjectFromHandle noObjects = [](std::int64_t, const std::string&) { return qorven::ObjectRef(); };
    for (const QJsonValue& arg : message->params.value("args").toArray()) {
      try {
        convert(qorven::ReadWireArgument(arg, noObjects).value);
      } catch (const qorven::WireValueError&) {
        // Refused as invalid params, as the server refuses it.
      }
    }
  }
  return 0;
}
