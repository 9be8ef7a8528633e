/*
 * Tests Invoke, TypeLibrary, Coerce and DescribeLibrary against a small library of two classes.
 * Gauge's table has plain fields, a read-only property, methods, a sub with by-reference and
 * optional parameters, an object parameter and an indexed property; Valve has no members and
 * serves as an object of the wrong class. A fixture wraps Invoke so a test either passes its own
 * Arguments, to inspect the by-reference results afterwards, or passes plain Variants.
 * Parameterised suites check the error number of each failing call and that the call left its
 * arguments as given, each conversion row, and the JSON describing parameter modes and defaults.
 */
#include "platform/automation/dispatcher.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include <vector>

#include "platform/automation/class_builder.h"
#include "platform/automation/coercion.h"
#include "platform/automation/describe.h"
#include "tests/support/error_number.h"
#include "tests/support/process_locale.h"

namespace qorven {
namespace {

using test::ErrorNumberOf;
using testing_support::InUsersForm;

// A small class whose table uses every kind of member the tables of the library use.
class Gauge : public AutomationObject {
 public:
  const char* ClassName() const override { return "Gauge"; }
  double Level = 0;
  std::int32_t Count = 0;
  std::vector<double> Readings = {0, 0, 0};
};

class Valve : public AutomationObject {
 public:
  const char* ClassName() const override { return "Valve"; }
};

// Builds a fresh library on each call; Valve is added as a class but gets no prog id, so only
// Gauge can be created by name.
TypeLibrary gaugeLibrary() {
  TypeLibrary library;
  library.AddClass(
      ClassBuilder<Gauge>("Gauge")
          .Field("Level", &Gauge::Level)
          .Field("Count", &Gauge::Count)
          .Property("Kind", tString, [](Gauge&) { return Variant("gauge"); })
          .Method("Scale", {ByVal("factor", tInteger)}, tDouble,
                  [](Gauge& g, CallArgs& a) { return Variant(g.Level * a.Integer(0)); })
          // Splits Level / unit into its whole part and the rest.
          .Sub("Split",
               {ByRef("whole", tLong), ByRef("rest", tDouble), Optional(ByVal("unit", tDouble), 1.0),
                Optional(ByRef("label", tString))},
               [](Gauge& g, CallArgs& a) {
                 // The whole part is Level / unit truncated by the cast, and the rest is what
                 // remains: Level 7.5 with unit 2.0 gives 3.75, so whole 3 and rest 7.5 - 3 * 2.0
                 // = 1.5.
                 a.Long(0) = static_cast<std::int32_t>(g.Level / a.Double(2));
                 a.Double(1) = g.Level - a.Long(0) * a.Double(2);
                 // The label is written only when the caller supplied it, so an omitted label
                 // stays omitted.
                 if (!a.Missing(3)) a.String(3) = "split";
               })
          .Method("Pick", {ByVal("other", ObjectOf("Gauge"))}, ObjectOf("Gauge"),
                  [](Gauge&, CallArgs& a) { return Variant(a.Object<Gauge>(0)); })
          .IndexedProperty(
              "Reading", {ByVal("Index", tLong)}, tDouble,
              [](Gauge& g, CallArgs& a) { return Variant(g.Readings.at(static_cast<std::size_t>(a.Long(0)))); },
              [](Gauge& g, CallArgs& a, const Variant& v) { g.Readings.at(static_cast<std::size_t>(a.Long(0))) = v.FloatValue(); })
          .Sub("Fail", {ByVal("number", tLong)}, [](Gauge&, CallArgs& a) { Raise(a.Long(0), "failed", "Gauge"); })
          .Build());
  library.AddClass(ClassBuilder<Valve>("Valve").Build());
  // Maps the prog id to a factory that makes a new Gauge on each Create.
  library.AddCreatable("test.Gauge", "Gauge", [] { return std::make_shared<Gauge>(); });
  return library;
}

class DispatcherTest : public ::testing::Test {
 protected:
  // Takes the arguments by reference so that whatever Invoke writes back into by-reference
  // arguments is visible to the test.
  Variant call(const std::string& member, std::vector<Argument>& args, InvokeKind kind = InvokeKind::Method) {
    return Invoke(library_, gauge_, member, kind, args);
  }
  // Each value becomes an Argument with only its value given, so nothing is marked missing.
  Variant call(const std::string& member, std::vector<Variant> values = {}, InvokeKind kind = InvokeKind::Method) {
    std::vector<Argument> args;
    for (Variant& value : values) args.push_back({std::move(value)});
    return call(member, args, kind);
  }

  TypeLibrary library_ = gaugeLibrary();
  std::shared_ptr<Gauge> gauge_ = std::make_shared<Gauge>();
};

TEST_F(DispatcherTest, NamesCompareWithoutCaseAndPropertiesReadAndWrite) {
  call("LEVEL", {Variant(7.5)}, InvokeKind::PropertyPut);
  EXPECT_EQ(gauge_->Level, 7.5);
  EXPECT_EQ(call("level", {}, InvokeKind::PropertyGet), Variant(7.5));
  // A whole-number field takes a Double rounded half to even.
  call("Count", {Variant(2.5)}, InvokeKind::PropertyPut);
  // A field read with the default Method kind: the 2.5 put above came back as 2.
  EXPECT_EQ(call("count"), Variant(std::int32_t{2}));
  // For an indexed property put, the index comes first and the value to store last.
  call("Reading", {Variant(std::int32_t{1}), Variant(4.25)}, InvokeKind::PropertyPut);
  EXPECT_EQ(call("reading", {Variant(std::int32_t{1})}), Variant(4.25));
  // The Integer factor accepts the text "3" as 3, so 7.5 * 3 gives 22.5.
  EXPECT_EQ(call("Scale", {Variant("3")}), Variant(22.5));
}

TEST_F(DispatcherTest, ByReferenceArgumentsComeBackWithTheirTypesAndDefaultsFillOmittedOnes) {
  gauge_->Level = 7.5;
  // The first argument is text that Split overwrites, the second is empty, and the third is
  // explicitly marked missing so unit takes its default 1.0; the label is left out. With Level
  // 7.5: whole 7 and rest 0.5.
  std::vector<Argument> args{{Variant("9")}, {Variant()}, {Variant(), true}};
  EXPECT_TRUE(call("Split", args).IsEmpty());
  EXPECT_EQ(args[0].value, Variant(std::int32_t{7}));
  EXPECT_EQ(args[1].value, Variant(0.5));
  EXPECT_TRUE(args[0].byRef && args[1].byRef);
  EXPECT_FALSE(args[2].byRef);  // by value, and omitted

  // Unit 2.0 gives whole 3 and rest 1.5, and the label, passed as empty text, comes back as
  // "split".
  std::vector<Argument> withUnit{{Variant()}, {Variant()}, {Variant(2.0)}, {Variant("")}};
  call("Split", withUnit);
  EXPECT_EQ(withUnit[0].value, Variant(std::int32_t{3}));
  EXPECT_EQ(withUnit[1].value, Variant(1.5));
  EXPECT_EQ(withUnit[3].value, Variant("split"));
}

TEST_F(DispatcherTest, ObjectArgumentsMustBeOfTheDeclaredClass) {
  const auto other = std::make_shared<Gauge>();
  EXPECT_EQ(call("Pick", {Variant(other)}).ObjectValue(), other);
  // An empty ObjectRef passes a parameter declared as a Gauge object and comes back as it went in.
  EXPECT_FALSE(call("Pick", {Variant(ObjectRef())}).ObjectValue());  // Nothing passes
  // A Valve in place of a Gauge raises Type mismatch.
  EXPECT_EQ(ErrorNumberOf([&] { call("Pick", {Variant(std::make_shared<Valve>())}); }), errTypeMismatch);
}

struct FailureCase {
  const char* name;
  const char* member;
  std::vector<Argument> args;
  InvokeKind kind;
  std::int32_t number;
};

class DispatcherFailureTest : public DispatcherTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DispatcherFailureTest, RaisesTheAutomationErrorAndLeavesArgumentsAsGiven) {
  FailureCase c = GetParam();
  // The arguments are copied before the call so that each value can be compared after the error.
  const std::vector<Argument> before = c.args;
  EXPECT_EQ(ErrorNumberOf([&] { call(c.member, c.args, c.kind); }), c.number);
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(c.args[i].value, before[i].value) << i;
}

const Variant aValve = Variant(std::make_shared<Valve>());

// Examples: 40000 is beyond the Integer range -32768 to 32767; 4294967296 is 2^32, beyond a Long;
// in the Split row the third argument, unit, is the text "abc", so the check after the call shows
// whole and rest still hold 1 and 2.0; a put to the method Scale raises Wrong number of arguments;
// Fail raises whatever number it is given, here 45602.
INSTANTIATE_TEST_SUITE_P(
    Calls, DispatcherFailureTest,
    ::testing::Values(
        FailureCase{"unknown_member", "Pressure", {}, InvokeKind::Method, errMemberNotSupported},
        FailureCase{"required_argument_left_out", "Scale", {}, InvokeKind::Method, errArgumentNotOptional},
        FailureCase{"required_argument_marked_missing", "Scale", {{Variant(), true}}, InvokeKind::Method,
                    errArgumentNotOptional},
        FailureCase{"too_many_arguments", "Scale", {{Variant(1)}, {Variant(2)}}, InvokeKind::Method,
                    errWrongArgumentCount},
        FailureCase{"integer_overflow", "Scale", {{Variant(40000)}}, InvokeKind::Method, errOverflow},
        FailureCase{"whole_number_beyond_32_bits", "Fail", {{Variant(4294967296.0)}}, InvokeKind::Method, errOverflow},
        FailureCase{"text_that_is_no_number", "Scale", {{Variant("abc")}}, InvokeKind::Method, errTypeMismatch},
        FailureCase{"object_for_a_number", "Scale", {{aValve}}, InvokeKind::Method, errTypeMismatch},
        FailureCase{"null_for_a_number", "Scale", {{Variant::Null()}}, InvokeKind::Method, errInvalidUseOfNull},
        FailureCase{"by_reference_output_keeps_caller_value_on_failure", "Split",
                    {{Variant(1)}, {Variant(2.0)}, {Variant("abc")}}, InvokeKind::Method, errTypeMismatch},
        FailureCase{"put_to_read_only_property", "Kind", {{Variant("x")}}, InvokeKind::PropertyPut,
                    errReadOnlyProperty},
        FailureCase{"put_to_a_method", "Scale", {{Variant(1)}}, InvokeKind::PropertyPut, errWrongArgumentCount},
        FailureCase{"member_raises_its_own_number", "Fail", {{Variant(45602)}}, InvokeKind::Method, 45602}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(DispatcherTest, NothingAndUnpublishedClassesCannotBeCalled) {
  std::vector<Argument> none;
  // A null object raises Object not set before any member is looked up.
  EXPECT_EQ(ErrorNumberOf([&] { Invoke(library_, nullptr, "Level", InvokeKind::Method, none); }), errObjectNotSet);
  // An empty library knows no class for the Gauge, so every name is unsupported there.
  EXPECT_EQ(ErrorNumberOf([&] { Invoke(TypeLibrary(), gauge_, "Level", InvokeKind::Method, none); }),
            errMemberNotSupported);
}

TEST(TypeLibraryTest, CreatesByProgIdWithoutRegardToCase) {
  const TypeLibrary library = gaugeLibrary();
  // "TEST.gauge" finds "test.Gauge" because prog ids are matched without case; the Valve prog id
  // was never added.
  EXPECT_STREQ(library.Create("TEST.gauge")->ClassName(), "Gauge");
  EXPECT_EQ(ErrorNumberOf([&] { library.Create("test.Valve"); }), errCannotCreateObject);
}

struct CoercionCase {
  const char* name;
  Variant value;
  TypeSpec type;
  Variant expected;
};

class CoercionTest : public ::testing::TestWithParam<CoercionCase> {};

TEST_P(CoercionTest, ConvertsAsALateBoundCallDoes) {
  EXPECT_EQ(Coerce(GetParam().value, GetParam().type), GetParam().expected);
}

// Halves round to the even neighbour (2.5 to 2, 3.5 to 4); True as an Integer is -1; a Double
// turns into text in the user's form of "1.5"; a Variant target keeps even Null.
INSTANTIATE_TEST_SUITE_P(
    Values, CoercionTest,
    ::testing::Values(CoercionCase{"long_rounds_half_down_to_even", Variant(2.5), tLong, Variant(std::int32_t{2})},
                      CoercionCase{"long_rounds_half_up_to_even", Variant(3.5), tLong, Variant(std::int32_t{4})},
                      CoercionCase{"integer_from_true", Variant(true), tInteger, Variant(std::int16_t{-1})},
                      CoercionCase{"boolean_from_text", Variant("true"), tBoolean, Variant(true)},
                      CoercionCase{"boolean_from_number", Variant(0.0), tBoolean, Variant(false)},
                      CoercionCase{"double_from_empty", Variant(), tDouble, Variant(0.0)},
                      CoercionCase{"text_from_double", Variant(1.5), tString, Variant(InUsersForm("1.5"))},
                      CoercionCase{"single_from_double", Variant(0.1), tSingle, Variant(0.1f)},
                      CoercionCase{"variant_as_it_is", Variant::Null(), tVariant, Variant::Null()}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(CoercionOverflowTest, RangesOfTheNumericTypes) {
  EXPECT_EQ(ErrorNumberOf([] { Coerce(Variant(1e39), tSingle); }), errOverflow);
  EXPECT_EQ(ErrorNumberOf([] { Coerce(Variant(2147483648.0), tLong); }), errOverflow);
  // -32768.5 rounds half to even to -32768, the lowest Integer, so no error is raised.
  EXPECT_EQ(ErrorNumberOf([] { Coerce(Variant(-32768.5), tInteger); }), 0);  // rounds to -32768
  // Text beyond the range of a Double overflows, and text with trailing letters does not convert
  // at all.
  EXPECT_EQ(ErrorNumberOf([] { Coerce(Variant("1e400"), tDouble); }), errOverflow);
  EXPECT_EQ(ErrorNumberOf([] { Coerce(Variant("1.5x"), tDouble); }), errTypeMismatch);
}

TEST(DescribeTest, ListsMembersWithTheirParameterModes) {
  const QJsonObject description = DescribeLibrary(gaugeLibrary());
  // Gauge is the first class added, so it is the first class described.
  const QJsonObject gauge = description["classes"].toArray()[0].toObject();
  EXPECT_EQ(gauge["name"].toString(), "Gauge");
  EXPECT_EQ(gauge["progids"].toArray()[0].toString(), "test.Gauge");
  QJsonObject split;
  // Members are found by name, so this check does not depend on the order members are listed in.
  for (const QJsonValue& member : gauge["members"].toArray()) {
    if (member["name"] == QJsonValue("Split")) split = member.toObject();
  }
  const QJsonArray params = split["params"].toArray();
  ASSERT_EQ(params.size(), 4);
  EXPECT_EQ(params[0]["mode"].toString(), "ByRef");
  EXPECT_EQ(params[0]["type"].toString(), "Long");
  EXPECT_EQ(params[2]["mode"].toString(), "ByVal");
  EXPECT_TRUE(params[2]["optional"].toBool());
  // The default of unit is read from its "value" key.
  EXPECT_EQ(params[2]["default"]["value"].toDouble(), 1.0);
}

}  // namespace
}  // namespace qorven
