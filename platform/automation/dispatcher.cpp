/*
 * Runs one call on an automation object by name. Invoke looks up the member in the object's class
 * through the TypeLibrary, and prepareArguments coerces the given arguments into a CallArgs laid
 * out by the member's parameters. The member's invoke or put then runs on those slots. Afterwards,
 * by-reference slots are copied back into the caller's arguments.
 */
#include "platform/automation/dispatcher.h"

#include "platform/automation/coercion.h"
#include "surface/support/automation_error.h"

namespace qorven {

namespace {

// Coerces the first `count` arguments into the member's slots.
void prepareArguments(const MemberInfo& member, const std::vector<Argument>& args, std::size_t count,
                      CallArgs& slots) {
  // Too many arguments are refused before any slot is stored.
  if (count > member.params.size()) Raise(errWrongArgumentCount);
  for (std::size_t i = 0; i < member.params.size(); ++i) {
    const ParamInfo& param = member.params[i];
    // An argument flagged missing counts as omitted even inside count, so it falls through to the
    // optional and default checks.
    if (i < count && !args[i].missing) {
      slots.Store(i, Coerce(args[i].value, param.type));
    } else if (!param.optional) {
      Raise(errArgumentNotOptional);
    } else if (param.defaultValue.IsEmpty()) {
      // An optional parameter with no default stays marked missing, so the member can tell that it
      // was not given.
      slots.MarkMissing(i);
    } else {
      slots.Store(i, Coerce(param.defaultValue, param.type), true);
    }
  }
}

}  // namespace

Variant Invoke(const TypeLibrary& library, const ObjectRef& object, const std::string& memberName, InvokeKind kind,
               std::vector<Argument>& args) {
  if (!object) Raise(errObjectNotSet);
  const ClassInfo* info = library.FindClass(object->ClassName());
  const MemberInfo* member = info == nullptr ? nullptr : info->Find(memberName);
  if (member == nullptr) Raise(errMemberNotSupported);

  CallArgs slots(member->params);
  Variant result;
  if (kind == InvokeKind::PropertyPut) {
    if (member->kind != MemberKind::Property || args.empty()) Raise(errWrongArgumentCount);
    if (!member->put) Raise(errReadOnlyProperty);
    // The last argument is the new value, not a parameter, so only the arguments before it fill
    // slots. For example, three arguments for a property with two parameters fill two slots.
    prepareArguments(*member, args, args.size() - 1, slots);
    const Argument& value = args.back();
    if (value.missing) Raise(errArgumentNotOptional);
    member->put(*object, slots, Coerce(value.value, member->result));
  } else {
    prepareArguments(*member, args, args.size(), slots);
    result = member->invoke(*object, slots);
  }

  // This copy-back runs only after the member returned, so a raise anywhere above leaves args as
  // given.
  for (std::size_t i = 0; i < member->params.size() && i < args.size(); ++i) {
    if (member->params[i].byRef && !args[i].missing) {
      args[i].value = slots.Load(i);
      args[i].byRef = true;
    }
  }
  return result;
}

}  // namespace qorven
