#pragma once

#include <QJsonValue>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/automation/dispatcher.h"
#include "surface/support/variant.h"

namespace qorven {

// A value on the wire that cannot be read: a JSON-RPC "invalid params".
class WireValueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How objects cross: a reader turns a handle (and the class name that came with
// it, if any) into its object (nullptr when the handle is unknown), a writer an
// object into its handle. Handle 0 is Nothing.
using ObjectFromHandle = std::function<ObjectRef(std::int64_t handle, const std::string& className)>;
using HandleOfObject = std::function<std::int64_t(const ObjectRef& object)>;

// Reads a tagged value (the encoding is described in platform/automation/README.md):
// null, true/false, a string, a number (a Long when it is a whole number within 32
// bits, else a Double), {"$type": name, "value": v} for any other type, and
// {"$object": handle}. Raises WireValueError for anything else, an unknown handle
// included.
Variant ReadWireValue(const QJsonValue& json, const ObjectFromHandle& objectOf);

// An argument: a tagged value, or {"$missing": true} for an omitted optional one.
Argument ReadWireArgument(const QJsonValue& json, const ObjectFromHandle& objectOf);

// Writes a tagged value so that ReadWireValue gives it back with its type and
// bits; objects become {"$object": handle, "class": name}.
QJsonValue WriteWireValue(const Variant& value, const HandleOfObject& handleOf);

}  // namespace qorven
