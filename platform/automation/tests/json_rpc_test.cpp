/*
 * Tests the wire form of values and the reading of JSON-RPC lines. The WireTest fixture knows one
 * HugeTextFile object by handle 7: every object is written as handle 7, and only 7 reads back as
 * that object. Values are written, made into compact JSON text and parsed again, then compared by
 * type and value; plain JSON numbers, malformed tagged values and unknown handles are checked on
 * reading; and ReadMessage is given lines that must come out either as a message or as a named
 * JSON-RPC error code.
 */
#include "platform/automation/json_rpc.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>
#include <limits>

#include "platform/automation/json_values.h"
#include "surface/support/huge_text_file.h"

namespace qorven {
namespace {

// One object known by handle 7.
class WireTest : public ::testing::Test {
 protected:
  ObjectRef object_ = std::make_shared<HugeTextFile>();
  // Any other handle gives nullptr, which is why reading handles 8 and -1 must raise
  // WireValueError.
  ObjectFromHandle objectOf_ = [this](std::int64_t handle, const std::string&) {
    return handle == 7 ? object_ : nullptr;
  };
  HandleOfObject handleOf_ = [](const ObjectRef&) { return std::int64_t{7}; };

  Variant roundTrip(const Variant& value) {
    // Through the text, as on the wire.
    const QJsonArray wrapped{WriteWireValue(value, handleOf_)};
    const QByteArray text = QJsonDocument(wrapped).toJson(QJsonDocument::Compact);
    return ReadWireValue(QJsonDocument::fromJson(text).array()[0], objectOf_);
  }
};

TEST_F(WireTest, EveryTypeComesBackWithItsTypeAndBits) {
  // The string is six bytes long, with a NUL and a two-byte UTF-8 character, so it also shows that
  // text with an embedded NUL is not cut short.
  const Variant values[] = {Variant(),
                            Variant::Null(),
                            Variant(std::int16_t{-3}),
                            Variant(std::int32_t{2147483647}),
                            Variant(0.1f),
                            Variant(0.1),
                            Variant(5.0),  // a whole Double stays a Double
                            Variant(3e9),
                            Variant(std::numeric_limits<double>::infinity()),
                            Variant::Currency(-12345),
                            Variant::Date(45000.5),
                            Variant(std::string("a\0b \xC3\xA9", 6)),
                            Variant(true),
                            Variant::Error(53),
                            Variant::Decimal(1e12),
                            Variant::Byte(200),
                            Variant(object_),
                            Variant(ObjectRef())};
  for (const Variant& value : values) {
    const Variant back = roundTrip(value);
    EXPECT_EQ(back.Type(), value.Type()) << static_cast<int>(value.Type());
    EXPECT_TRUE(back == value) << static_cast<int>(value.Type());
  }
  // NaN is checked apart from the others because it never compares equal to itself, so the ==
  // check in the loop would fail for it.
  const Variant nan = roundTrip(Variant(std::nan("")));
  EXPECT_EQ(nan.Type(), VarType::Double);
  EXPECT_TRUE(std::isnan(nan.FloatValue()));
}

TEST_F(WireTest, PlainNumbersAreLongsWhenWholeAndWithin32Bits) {
  // A plain 12 reads as a Long; 12.5 is not whole and 4294967296 (2^32) is beyond 32 bits, so both
  // read as Doubles.
  EXPECT_EQ(ReadWireValue(QJsonValue(12), objectOf_).Type(), VarType::Long);
  EXPECT_EQ(ReadWireValue(QJsonValue(12.5), objectOf_).Type(), VarType::Double);
  EXPECT_EQ(ReadWireValue(QJsonValue(4294967296.0), objectOf_).Type(), VarType::Double);
}

TEST_F(WireTest, MalformedValuesAndUnknownHandlesAreRefused) {
  // Refused are: an array, an object with no tag, an unknown type tag, Integers outside -32768 to
  // 32767, a Long that is not whole, a String whose value is a number, and handles that name no
  // object.
  const char* refused[] = {R"([1,2])",
                           R"({"x":1})",
                           R"({"$type":"Pointer","value":1})",
                           R"({"$type":"Integer","value":40000})",
                           R"({"$type":"Integer","value":32768})",
                           R"({"$type":"Integer","value":-32769})",
                           R"({"$type":"Long","value":1.5})",
                           R"({"$type":"String","value":3})",
                           R"({"$object":8})",
                           R"({"$object":-1})"};
  for (const char* text : refused) {
    const QJsonValue value = QJsonDocument::fromJson(QByteArray("[") + text + "]").array()[0];
    EXPECT_THROW(ReadWireValue(value, objectOf_), WireValueError) << text;
  }
  // A "$missing" marker reads as an omitted argument rather than as a value.
  EXPECT_TRUE(ReadWireArgument(QJsonObject{{"$missing", true}}, objectOf_).missing);
  // Both ends of the Integer range are accepted exactly.
  for (const int bound : {32767, -32768}) {
    const Variant read = ReadWireValue(QJsonObject{{"$type", "Integer"}, {"value", bound}}, objectOf_);
    EXPECT_EQ(read, Variant(static_cast<std::int16_t>(bound)));
  }
}

struct MessageCase {
  const char* name;
  const char* line;
  int code;  // 0: read as a message
};

class ReadMessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(ReadMessageTest, ReadsMessagesAndNamesTheErrorOfOthers) {
  const auto read = ReadMessage(GetParam().line);
  if (GetParam().code == 0) {
    EXPECT_TRUE(std::holds_alternative<RpcMessage>(read));
  } else {
    ASSERT_TRUE(std::holds_alternative<RpcError>(read));
    EXPECT_EQ(std::get<RpcError>(read).code, GetParam().code);
  }
}

// A line with an id and a result but no method reads as a response; one with an id but neither
// method nor result is an Invalid Request; text that is not complete JSON is a Parse error.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReadMessageTest,
    ::testing::Values(
        MessageCase{"request", R"({"jsonrpc":"2.0","id":1,"method":"call","params":{}})", 0},
        MessageCase{"notification", R"({"jsonrpc":"2.0","method":"release","params":{"object":3}})", 0},
        MessageCase{"response", R"({"jsonrpc":"2.0","id":"event-1","result":{"byref":{}}})", 0},
        MessageCase{"truncated", R"({"jsonrpc":"2.0","id":1,"meth)", rpcParseError},
        MessageCase{"not_json", "hello", rpcParseError},
        MessageCase{"array", R"([1,2])", rpcInvalidRequest},
        MessageCase{"wrong_version", R"({"jsonrpc":"1.0","id":1,"method":"call"})", rpcInvalidRequest},
        MessageCase{"object_id", R"({"jsonrpc":"2.0","id":{},"method":"call"})", rpcInvalidRequest},
        MessageCase{"params_array", R"({"jsonrpc":"2.0","id":1,"method":"call","params":[1]})", rpcInvalidRequest},
        MessageCase{"numeric_method", R"({"jsonrpc":"2.0","id":1,"method":5})", rpcInvalidRequest},
        MessageCase{"response_without_result", R"({"jsonrpc":"2.0","id":1})", rpcInvalidRequest}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ReadMessageIdTest, AnInvalidRequestKeepsItsIdForTheAnswer) {
  QJsonValue id;
  // The wrong version makes the line invalid, yet its id 42 is still handed back so that the error
  // answer can carry it.
  ReadMessage(R"({"jsonrpc":"1.0","id":42,"method":"call"})", &id);
  EXPECT_EQ(id.toInt(), 42);
}

}  // namespace
}  // namespace qorven
