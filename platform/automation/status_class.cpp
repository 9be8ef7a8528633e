/*
 * Builds the late-bound class table for Status: two fields, three subs and three events, each with
 * its own dispatch number. When a listener advises, each of the object's three event callbacks is
 * wired to raise its event through the sink with one by-reference argument. After the sink
 * returns, the listener's value is converted back to the argument's declared type and written into
 * the callback's argument, so the object sees what the listener set.
 */
#include "platform/automation/coercion.h"
#include "platform/automation/library_classes.h"
#include "platform/automation/library_tables.h"
#include "surface/support/automation_error.h"
#include "surface/support/status.h"

namespace qorven {

namespace {

// The listener's value for a by-reference event argument, converted back to the
// argument's type; a value that does not convert leaves it as it was.
template <class T>
void takeBack(const Variant& value, const TypeSpec& type, T& argument) {
  try {
    const Variant converted = Coerce(value, type);
    // A std::string argument takes the converted text; the other two argument types used here,
    // std::int32_t and bool, both take the converted integer cast to T.
    if constexpr (std::is_same_v<T, std::string>) argument = converted.StringValue();
    else argument = static_cast<T>(converted.IntegerValue());
  } catch (const AutomationError&) {
  }
}

// Sends one event with one by-reference argument to the listener.
template <class T>
void raise(const EventSink& sink, const char* name, const TypeSpec& type, T& argument) {
  // The argument goes in a vector the sink can write into, and takeBack reads args[0] only after
  // the sink has returned, so a value set by the listener is what comes back.
  std::vector<Variant> args{Variant(argument)};
  sink(name, args);
  takeBack(args[0], type, argument);
}

}  // namespace

ClassInfo StatusClass() {
  return ClassBuilder<Status>("Status")
      .Field("Delay", &Status::Delay, 0x40030000)
      .Field("Enabled", &Status::Enabled, 0x40030001)
      .Sub("Listen", {}, [](Status& s, CallArgs&) { s.Listen(); }, 0x60030000)
      .Sub("SendEvents", {RefLong("PercentComplete"), Optional(RefBoolean("CheckTimer"), true)},
           [](Status& s, CallArgs& a) { s.SendEvents(a.Long(0), a.Boolean(1)); }, 0x60030001)
      .Sub("SendPhase", {RefString("strCode")}, [](Status& s, CallArgs& a) { s.SendPhase(a.String(0)); }, 0x60030002)
      .Event("Progress", {RefLong("PercentComplete")}, 1)
      .Event("EscKeyPressed", {RefBoolean("Cancel")}, 2)
      .Event("StatusPhase", {RefString("strCode")}, 3)
      .Advise([](Status& s, EventSink sink) {
        // The sink is captured by value, so each callback keeps it for as long as the object keeps
        // the callback.
        s.OnProgress([sink](std::int32_t& PercentComplete) { raise(sink, "Progress", tLong, PercentComplete); });
        s.OnEscKeyPressed([sink](bool& Cancel) { raise(sink, "EscKeyPressed", tBoolean, Cancel); });
        s.OnStatusPhase([sink](std::string& strCode) { raise(sink, "StatusPhase", tString, strCode); });
      })
      .Build();
}

}  // namespace qorven
