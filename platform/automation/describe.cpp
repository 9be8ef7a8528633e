/*
 * Turns a TypeLibrary into the JSON answer of "describe". DescribeLibrary walks every class and
 * enumeration, describeClass gathers each class's ProgIDs, members and events, and describeParams
 * writes the parameter lists that members and events share. Defaults go out through
 * WriteWireValue, the same encoding that calls use, so a client reads a default as it reads any
 * argument.
 */
#include "platform/automation/describe.h"

#include <QJsonArray>

#include "platform/automation/json_values.h"
#include "platform/registry/case_fold.h"

namespace qorven {

namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }

// Each parameter keeps its position in the array, and that position is the order in which a call
// passes arguments.
QJsonArray describeParams(const std::vector<ParamInfo>& params) {
  QJsonArray list;
  for (const ParamInfo& param : params) {
    QJsonObject entry{{"name", text(param.name)},
                      {"type", text(TypeName(param.type))},
                      {"mode", param.byRef ? "ByRef" : "ByVal"},
                      {"optional", param.optional}};
    if (param.optional && !param.defaultValue.IsEmpty()) {
      // Describing hands out no handles, so the callback answers 0 for any object. An empty
      // default is left out entirely rather than written as null.
      entry["default"] = WriteWireValue(param.defaultValue, [](const ObjectRef&) { return std::int64_t{0}; });
    }
    list.append(entry);
  }
  return list;
}

QJsonObject describeClass(const TypeLibrary& library, const ClassInfo& info) {
  QJsonArray progIds;
  // A class may be creatable under several ProgIDs or under none. Matching ignores case, so a
  // creatable whose class name is "status" lists under the class "Status".
  for (const CreatableClass& creatable : library.Creatables()) {
    if (EqualsIgnoringCase(creatable.className, info.name)) progIds.append(text(creatable.progId));
  }
  QJsonArray members;
  for (const MemberInfo& member : info.members) {
    QJsonObject entry{{"name", text(member.name)},
                      {"kind", member.kind == MemberKind::Method ? "method" : "property"},
                      {"type", text(TypeName(member.result))},
                      {"params", describeParams(member.params)}};
    // Only properties carry "readonly": it is true when the member has no put function, so an
    // assignment to it would fail.
    if (member.kind == MemberKind::Property) entry["readonly"] = !member.put;
    // A dispid of 0 is omitted, so the client sees no "dispid" key for that member.
    if (member.dispId != 0) entry["dispid"] = member.dispId;
    members.append(entry);
  }
  QJsonArray events;
  for (const EventInfo& event : info.events) {
    QJsonObject entry{{"name", text(event.name)}, {"params", describeParams(event.params)}};
    if (event.dispId != 0) entry["dispid"] = event.dispId;
    events.append(entry);
  }
  return {{"name", text(info.name)}, {"progids", progIds}, {"members", members}, {"events", events}};
}

}  // namespace

QJsonObject DescribeLibrary(const TypeLibrary& library) {
  QJsonArray classes;
  for (const ClassInfo& info : library.Classes()) classes.append(describeClass(library, info));
  QJsonArray enumerations;
  for (const Enumeration& enumeration : library.Enumerations()) {
    QJsonArray values;
    for (const auto& [name, value] : enumeration.values) values.append(QJsonObject{{"name", text(name)}, {"value", value}});
    enumerations.append(QJsonObject{{"name", text(enumeration.name)}, {"values", values}});
  }
  return {{"classes", classes}, {"enumerations", enumerations}};
}

}  // namespace qorven
