/*
 * Converts Variants to and from the JSON wire encoding. Plain JSON scalars map to Empty, Boolean,
 * String, Long or Double. Every other type travels as an object tagged with "$type" and "value",
 * and objects travel as {"$object": handle}. WriteWireValue uses the plain form only when
 * ReadWireValue would read it back as the same type, and tags everything else, so both type and
 * value survive a round trip. Handles are turned into objects, and back, through callbacks that
 * the caller supplies.
 */
#include "platform/automation/json_values.h"

#include <QJsonObject>
#include <cmath>
#include <limits>

namespace qorven {

namespace {

struct TypeTag {
  VarType type;
  const char* name;
};

// These are the names used for "$type". Object has no entry because objects use "$object" instead,
// so tagOf returns nullptr for it.
constexpr TypeTag typeTags[] = {
    {VarType::Empty, "Empty"},     {VarType::Null, "Null"},       {VarType::Integer, "Integer"},
    {VarType::Long, "Long"},       {VarType::Single, "Single"},   {VarType::Double, "Double"},
    {VarType::Currency, "Currency"}, {VarType::Date, "Date"},     {VarType::String, "String"},
    {VarType::Error, "Error"},     {VarType::Boolean, "Boolean"}, {VarType::Decimal, "Decimal"},
    {VarType::Byte, "Byte"},
};

const char* tagOf(VarType type) {
  for (const TypeTag& tag : typeTags) {
    if (tag.type == type) return tag.name;
  }
  return nullptr;
}

// True for whole doubles within the Long range. For example, 3.0 qualifies, while 3.5 and
// 2147483648.0 do not.
bool isWholeLong(double number) {
  return std::isfinite(number) && number == std::trunc(number) && number >= -2147483648.0 && number <= 2147483647.0;
}

// A double written as a number, or as "NaN", "Infinity" or "-Infinity".
double readFloat(const QJsonValue& json) {
  if (json.isDouble()) return json.toDouble();
  // Non-finite doubles cannot be JSON numbers, so they travel as these three strings.
  if (json == QJsonValue("NaN")) return std::numeric_limits<double>::quiet_NaN();
  if (json == QJsonValue("Infinity")) return std::numeric_limits<double>::infinity();
  if (json == QJsonValue("-Infinity")) return -std::numeric_limits<double>::infinity();
  throw WireValueError("a number was expected");
}

QJsonValue writeFloat(double number) {
  if (std::isnan(number)) return "NaN";
  if (std::isinf(number)) return number > 0 ? "Infinity" : "-Infinity";
  return number;
}

// A whole number within [lowest, highest].
std::int64_t readWhole(const QJsonValue& json, double lowest, double highest) {
  const double number = readFloat(json);
  // The test is written as a negation so that NaN, which fails every comparison, is rejected too.
  // Infinities pass the trunc test but fail the range checks.
  if (!(number == std::trunc(number) && number >= lowest && number <= highest)) {
    throw WireValueError("a whole number in range was expected");
  }
  return static_cast<std::int64_t>(number);
}

Variant readTagged(const QJsonObject& object) {
  const QString name = object.value("$type").toString();
  const QJsonValue value = object.value("value");
  VarType type = VarType::Empty;
  bool known = false;
  // Names are compared case-sensitively. The names in the table are distinct, so at most one entry
  // matches.
  for (const TypeTag& tag : typeTags) {
    if (name == tag.name) {
      type = tag.type;
      known = true;
    }
  }
  if (!known) throw WireValueError("unknown $type");
  switch (type) {
    case VarType::Empty: return Variant();
    case VarType::Null: return Variant::Null();
    case VarType::Integer: return Variant(static_cast<std::int16_t>(readWhole(value, -32768, 32767)));
    case VarType::Long: return Variant(static_cast<std::int32_t>(readWhole(value, -2147483648.0, 2147483647.0)));
    case VarType::Single: return Variant(static_cast<float>(readFloat(value)));
    case VarType::Double: return Variant(readFloat(value));
    // Currency is read as a whole number bounded by ±9.2e18, which stays inside std::int64_t for
    // the cast.
    case VarType::Currency: return Variant::Currency(readWhole(value, -9.2e18, 9.2e18));
    case VarType::Date: return Variant::Date(readFloat(value));
    case VarType::String:
      if (!value.isString()) throw WireValueError("a string was expected");
      return Variant(value.toString().toStdString());
    case VarType::Error:
      return Variant::Error(static_cast<std::int32_t>(readWhole(value, -2147483648.0, 2147483647.0)));
    case VarType::Boolean:
      if (!value.isBool()) throw WireValueError("true or false was expected");
      return Variant(value.toBool());
    case VarType::Decimal: return Variant::Decimal(readFloat(value));
    case VarType::Byte: return Variant::Byte(static_cast<std::uint8_t>(readWhole(value, 0, 255)));
    // Object has no entry in the table, so known is false for it and this case is never reached.
    case VarType::Object: break;
  }
  throw WireValueError("unknown $type");
}

}  // namespace

Variant ReadWireValue(const QJsonValue& json, const ObjectFromHandle& objectOf) {
  switch (json.type()) {
    // JSON null reads as Empty; the Null type needs {"$type": "Null"}.
    case QJsonValue::Null: return Variant();
    case QJsonValue::Bool: return Variant(json.toBool());
    case QJsonValue::String: return Variant(json.toString().toStdString());
    case QJsonValue::Double: {
      const double number = json.toDouble();
      // For example, 7 reads as Long 7, while 7.5 and 3e9 read as Double.
      if (isWholeLong(number)) return Variant(static_cast<std::int32_t>(number));
      return Variant(number);
    }
    case QJsonValue::Object: {
      const QJsonObject object = json.toObject();
      if (object.contains("$type")) return readTagged(object);
      if (object.contains("$object")) {
        // Handles are read as whole numbers up to 9e15, a range in which a double holds every
        // whole number exactly.
        const std::int64_t handle = readWhole(object.value("$object"), 0, 9.0e15);
        // Handle 0 is Nothing and needs no lookup.
        if (handle == 0) return Variant(ObjectRef());
        ObjectRef found = objectOf(handle, object.value("class").toString().toStdString());
        if (!found) throw WireValueError("unknown object handle " + std::to_string(handle) + " on this connection");
        return Variant(std::move(found));
      }
      break;
    }
    default: break;
  }
  throw WireValueError("not a value");
}

Argument ReadWireArgument(const QJsonValue& json, const ObjectFromHandle& objectOf) {
  // Only "$missing" equal to true marks an omission. {"$missing": false} goes on to ReadWireValue,
  // which rejects it as not a value.
  if (json.isObject() && json.toObject().value("$missing") == QJsonValue(true)) return Argument{Variant(), true};
  return Argument{ReadWireValue(json, objectOf), false};
}

QJsonValue WriteWireValue(const Variant& value, const HandleOfObject& handleOf) {
  switch (value.Type()) {
    case VarType::Empty: return QJsonValue(QJsonValue::Null);
    case VarType::Boolean: return value.IntegerValue() != 0;
    case VarType::String: return QString::fromStdString(value.StringValue());
    // A Long is written as a plain number, which ReadWireValue reads back as a Long because it is
    // whole and in range.
    case VarType::Long: return static_cast<double>(value.IntegerValue());
    case VarType::Double:
      // A Double is written plain only when it would not read back as a Long. For example, 2.5
      // goes plain, while 2.0 becomes {"$type": "Double", "value": 2}.
      if (std::isfinite(value.FloatValue()) && !isWholeLong(value.FloatValue())) return value.FloatValue();
      break;
    case VarType::Object: {
      const ObjectRef& object = value.ObjectValue();
      // Nothing is written as handle 0, with no class.
      if (!object) return QJsonObject{{"$object", 0}};
      return QJsonObject{{"$object", static_cast<double>(handleOf(object))}, {"class", object->ClassName()}};
    }
    default: break;
  }
  QJsonObject tagged{{"$type", tagOf(value.Type())}};
  switch (value.Type()) {
    // Null carries no "value".
    case VarType::Null: break;
    case VarType::Single:
    case VarType::Double:
    case VarType::Date:
    case VarType::Decimal: tagged["value"] = writeFloat(value.FloatValue()); break;
    // The remaining tagged types, Integer, Currency, Error and Byte, are written as their integer
    // value.
    default: tagged["value"] = static_cast<double>(value.IntegerValue()); break;
  }
  return tagged;
}

}  // namespace qorven
