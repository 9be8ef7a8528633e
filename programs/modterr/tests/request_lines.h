#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonValue>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/automation/json_rpc.h"
#include "platform/automation/json_values.h"
#include "surface/support/variant.h"

namespace qorven {

// A request line that calls the member of the object with the arguments.
inline QByteArray CallLine(int id, const QJsonValue& object, const std::string& member,
                           const std::vector<Variant>& args = {}) {
  QJsonArray wireArgs;
  for (const Variant& arg : args) wireArgs.append(WriteWireValue(arg, [](const ObjectRef&) -> std::int64_t { return 0; }));
  return RequestLine(id, "call", {{"object", object}, {"member", QString::fromStdString(member)}, {"args", wireArgs}});
}

// A request line that creates a modeller's clsFunciones.
inline QByteArray CreateLine(int id) { return RequestLine(id, "create", {{"progid", "qvn_modTerr.clsFunciones"}}); }

}  // namespace qorven
