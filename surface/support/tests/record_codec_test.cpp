/*
 * Checks that RecordWriter and RecordReader turn tagged values, property sets, vertex tables and
 * int32 blocks into fixed byte layouts and back. It also checks that the reader raises an
 * AutomationError, instead of reading short, when a count or length runs past the input. Writers
 * and readers work over in-memory string streams, so each test can compare exact bytes and then
 * feed them straight back. The helpers bytesOf and readErrorOf wrap those two directions.
 * Round-trip tests also check BytesLeft, which catches a decoder that stops early or reads too
 * far.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "surface/support/automation_error.h"
#include "surface/support/record_codec.h"

namespace qorven {
namespace {

// A library object of no particular class, for the tests that hold one.
struct Sample : AutomationObject {
  // Gives the object a class name so it can sit in a Variant; it has no byte form, which the
  // writer must refuse.
  const char* ClassName() const override { return "Sample"; }
};

// Runs the given writing callback against a writer over a fresh string stream and returns every
// byte it produced.
std::string bytesOf(const auto& write) {
  std::ostringstream out;
  RecordWriter writer(out);
  write(writer);
  return out.str();
}

// Returns the Number of the AutomationError that the reading callback raises, or 0 when it reads
// without raising; other exceptions are not caught and fail the test.
int readErrorOf(const std::string& bytes, const auto& read) {
  std::istringstream in(bytes);
  RecordReader reader(in);
  try {
    read(reader);
  } catch (const AutomationError& e) {
    return e.Number();
  }
  return 0;
}

struct TaggedCase {
  const char* name;
  Variant value;
  std::string bytes;
};

class TaggedValues : public testing::TestWithParam<TaggedCase> {};

// Writing must give exactly the case's bytes, and reading those bytes must give back an equal
// Variant with nothing left over.
TEST_P(TaggedValues, EncodeAndDecode) {
  const TaggedCase& c = GetParam();
  EXPECT_EQ(bytesOf([&](RecordWriter& w) { w.Tagged(c.value); }), c.bytes);
  std::istringstream in(c.bytes);
  RecordReader reader(in);
  EXPECT_EQ(reader.Tagged(), c.value);
  EXPECT_EQ(reader.BytesLeft(), 0u);
}

// Each case pairs a Variant with its bytes: a two-byte tag, then the value low byte first. For
// "long", 258 gives 2,1,0,0. The string case holds UTF-8 text and is written as a two-byte length
// of 2 followed by two single CP1252 bytes.
INSTANTIATE_TEST_SUITE_P(
    Types, TaggedValues,
    testing::Values(TaggedCase{"empty", Variant(), std::string("\0\0", 2)},
                    TaggedCase{"null", Variant::Null(), std::string("\1\0", 2)},
                    TaggedCase{"integer", Variant(std::int16_t{-2}), std::string("\2\0\xfe\xff", 4)},
                    TaggedCase{"long", Variant(std::int32_t{258}), std::string("\3\0\2\1\0\0", 6)},
                    TaggedCase{"single", Variant(1.0f), std::string("\4\0\0\0\x80\x3f", 6)},
                    TaggedCase{"double", Variant(2.0), std::string("\5\0\0\0\0\0\0\0\0\x40", 10)},
                    TaggedCase{"boolean", Variant(true), std::string("\x0b\0\xff\xff", 4)},
                    TaggedCase{"byte", Variant::Byte(7), std::string("\x11\0\7", 3)},
                    TaggedCase{"string_cp1252", Variant("\u00d1u"), std::string("\x08\0\2\0\xd1u", 6)},
                    TaggedCase{"currency", Variant::Currency(10000), std::string("\6\0\x10\x27\0\0\0\0\0\0", 10)}),
    [](const testing::TestParamInfo<TaggedCase>& p) { return p.param.name; });

TEST(RecordWriter, RefusesValuesWithoutFileForm) {
  std::ostringstream out;
  RecordWriter writer(out);
  // An object Variant has no byte form, so writing it raises.
  EXPECT_THROW(writer.Tagged(Variant(std::make_shared<Sample>())), AutomationError);
  // A string's length is written in two bytes, so 65536 characters are refused while 65535 are
  // written as 2 + 65535 = 65537 bytes.
  EXPECT_THROW(writer.String(std::string(65536, 'x')), AutomationError);
  writer.String(std::string(65535, 'x'));
  EXPECT_EQ(out.str().size(), 65537u);
}

TEST(RecordCodec, PropertySetLayout) {
  PropertySet set;
  set.Entries = {PropertyEntry{}, PropertyEntry{"a", Variant(std::int16_t{1})}, PropertyEntry{"b", Variant()}};
  set.EntryCount = 2;
  set.Deleted = true;
  const std::string bytes = bytesOf([&](RecordWriter& w) { w.Set(set); });
  // array header (2 + 4 + 4), spare entry (4), "a" = 1 (3 + 4), "b" empty (3 + 2), count, flag
  EXPECT_EQ(bytes.size(), 10u + 4 + 7 + 5 + 4 + 2);
  // After the leading 1,0 the header holds 3, the size of Entries; EntryCount (2) is written
  // separately near the end with the flag.
  EXPECT_EQ(bytes.substr(0, 10), std::string("\1\0\3\0\0\0\0\0\0\0", 10));
  std::istringstream in(bytes);
  RecordReader reader(in);
  // Reading back must give an equal set, including the spare first entry, EntryCount and the
  // Deleted flag.
  EXPECT_EQ(reader.Set(), set);

  // A default set is eight zero bytes.
  EXPECT_EQ(bytesOf([](RecordWriter& w) { w.Set(PropertySet{}); }), std::string(8, '\0'));
  // A table shorter than its count is written with empty elements.
  EXPECT_EQ(bytesOf([](RecordWriter& w) { w.SetTable({}, 1); }).size(), 16u);
  // An empty entry table with count 0 is four zero bytes.
  EXPECT_EQ(bytesOf([](RecordWriter& w) { w.EntryTable({}, 0); }), std::string(4, '\0'));
}

TEST(RecordReader, TruncationAndHostileCountsRaiseInputPastEnd) {
  // The double case's tag with only two of its eight value bytes after it must raise input past
  // end.
  EXPECT_EQ(readErrorOf(std::string("\5\0\0\0", 4), [](RecordReader& r) { r.Tagged(); }), errInputPastEndOfFile);
  // A string length of 65535 with only three bytes after it must raise instead of returning a
  // short string.
  EXPECT_EQ(readErrorOf(std::string("\x08\0\xff\xff" "abc", 7), [](RecordReader& r) { r.Tagged(); }),
            errInputPastEndOfFile);
  // A set announcing two billion entries in a few bytes fails before allocating.
  EXPECT_EQ(readErrorOf(std::string("\1\0\0\0\0\x78\0\0\0\0", 10), [](RecordReader& r) { r.Set(); }),
            errInputPastEndOfFile);
  // Sixty-four bytes cannot hold two billion vertices, so the read raises rather than returning a
  // partial table.
  EXPECT_EQ(readErrorOf(std::string(64, '\0'), [](RecordReader& r) { r.VertexTable(2000000000); }),
            errInputPastEndOfFile);
  // A negative set-table count raises the same end-of-input error.
  EXPECT_EQ(readErrorOf(std::string(64, '\0'), [](RecordReader& r) { r.SetTable(-2); }), errInputPastEndOfFile);
  // Seventeen int32 values need 68 bytes, four more than given.
  EXPECT_EQ(readErrorOf(std::string(64, '\0'), [](RecordReader& r) { r.Int32Block(17); }), errInputPastEndOfFile);
  // A count of -1 would ask for an empty table of a negative count.
  EXPECT_EQ(readErrorOf(std::string(64, '\0'), [](RecordReader& r) { r.VertexTable(-1); }), errInputPastEndOfFile);
  EXPECT_EQ(readErrorOf(std::string(64, '\0'), [](RecordReader& r) { r.EntryTable(-1); }), errInputPastEndOfFile);
  // A leading tag of 9 is refused as a type mismatch, not as input past end.
  EXPECT_EQ(readErrorOf(std::string("\x09\0", 2), [](RecordReader& r) { r.Tagged(); }), errTypeMismatch);
  // A set must start with the 1,0 seen in the layout test; 2,0 is a type mismatch.
  EXPECT_EQ(readErrorOf(std::string("\2\0\0\0", 4), [](RecordReader& r) { r.Set(); }), errTypeMismatch);
}

TEST(RecordReader, VertexTableRoundTrip) {
  const std::vector<VertexRecord> table = {{0, 0, 0, 0}, {1, 2, 3, 1}, {4, 5, 6, 2}};
  const std::string bytes = bytesOf([&](RecordWriter& w) {
    for (const auto& v : table) w.Vertex(v);
  });
  // Three vertices of four doubles each take 3 × 4 × 8 = 96 bytes.
  ASSERT_EQ(bytes.size(), 96u);
  std::istringstream in(bytes);
  RecordReader reader(in);
  // VertexTable(2) returns all three vertices, so its argument is the last index of a table that
  // starts at 0.
  EXPECT_EQ(reader.VertexTable(2), table);
}

TEST(RecordReader, Int32BlockRoundTrip) {
  const std::vector<std::int32_t> values = {1, -2, 0x01020304};
  const std::string bytes = bytesOf([&](RecordWriter& w) { w.Int32Block(values); });
  // Each value takes four bytes, low byte first: -2 is fe ff ff ff and 0x01020304 is 4,3,2,1.
  EXPECT_EQ(bytes, std::string("\1\0\0\0\xfe\xff\xff\xff\4\3\2\1", 12));
  std::istringstream in(bytes);
  RecordReader reader(in);
  EXPECT_EQ(reader.Int32Block(3), values);
  EXPECT_EQ(reader.BytesLeft(), 0u);
}

}  // namespace
}  // namespace qorven
