/*
 * Writes and reads the record encoding by copying each value's in-memory bytes straight to or from
 * a stream. RecordWriter builds composite records (extents, entries, property sets, tables) from
 * primitive writes, and RecordReader mirrors each method in the same order, so a field added on
 * one side must be added at the same point on the other. The reader keeps the bytes still left in
 * left_, lowers it on every raw read and checks counts against it before allocating; failures go
 * through Raise, not return codes.
 */
#include "surface/support/record_codec.h"

#include <bit>
#include <cstring>
#include <type_traits>

#include "surface/support/automation_error.h"
#include "surface/support/cp1252.h"

namespace qorven {

// Values are copied as host bytes with no swapping, so only a little-endian host gives the file's
// byte order.
static_assert(std::endian::native == std::endian::little, "the record encoding is written in host byte order");

namespace {

// The smallest encodings, for checking counts against the bytes left.
constexpr std::uint64_t minimumEntryBytes = 4;  // empty key, empty value
// No entry array (2-byte dimension count 0), the 4-byte EntryCount and the 2-byte Deleted flag: 2
// + 4 + 2 = 8.
constexpr std::uint64_t minimumSetBytes = 8;    // no entry array, count, flag
// Four 8-byte doubles: X, Y, Z, T.
constexpr std::uint64_t vertexBytes = 32;

}  // namespace

// ---- Writer ----

void RecordWriter::raw(const void* data, std::size_t size) { out_.write(static_cast<const char*>(data), static_cast<std::streamsize>(size)); }

void RecordWriter::Int16(std::int16_t value) { raw(&value, sizeof value); }
void RecordWriter::Int32(std::int32_t value) { raw(&value, sizeof value); }
void RecordWriter::Float32(float value) { raw(&value, sizeof value); }
void RecordWriter::Float64(double value) { raw(&value, sizeof value); }
// True is stored as -1 and false as 0; the reader takes any nonzero value as true.
void RecordWriter::Boolean(bool value) { Int16(value ? -1 : 0); }
void RecordWriter::Byte(std::uint8_t value) { raw(&value, sizeof value); }

void RecordWriter::Int32Block(std::span<const std::int32_t> values) { raw(values.data(), values.size_bytes()); }

void RecordWriter::Vertex(const VertexRecord& value) {
  // Copied into an array first so the file order is X, Y, Z, T whatever VertexRecord's layout.
  const double fields[4] = {value.X, value.Y, value.Z, value.T};
  raw(fields, sizeof fields);
}

void RecordWriter::VertexBlock(std::span<const VertexRecord> values) {
  // The four fields of a vertex lie in memory as in the file.
  static_assert(sizeof(VertexRecord) == 4 * sizeof(double) && std::is_standard_layout_v<VertexRecord>);
  raw(values.data(), values.size_bytes());
}

void RecordWriter::Extents(const ExtentsRecord& value) {
  Vertex(value.Min);
  Vertex(value.Max);
}

void RecordWriter::String(const std::string& text) {
  // The limit applies to the converted Windows-1252 bytes, not to the UTF-8 input length.
  const std::string bytes = Utf8ToCp1252(text);
  if (bytes.size() > 65535) Raise(errOverflow);
  const auto length = static_cast<std::uint16_t>(bytes.size());
  raw(&length, sizeof length);
  raw(bytes.data(), bytes.size());
}

void RecordWriter::Tagged(const Variant& value) {
  if (value.Type() == VarType::Object) Raise(errTypeMismatch);
  // A decimal goes out under the Double type code, so it reads back as a Double, not a Decimal.
  const VarType type = value.Type() == VarType::Decimal ? VarType::Double : value.Type();
  Int16(static_cast<std::int16_t>(type));
  switch (type) {
    case VarType::Empty:
    case VarType::Null: return;
    case VarType::Integer:
    case VarType::Boolean: Int16(static_cast<std::int16_t>(value.IntegerValue())); return;
    case VarType::Long:
    case VarType::Error: Int32(static_cast<std::int32_t>(value.IntegerValue())); return;
    case VarType::Single: Float32(static_cast<float>(value.FloatValue())); return;
    case VarType::Double: Float64(value.ToDouble()); return;
    case VarType::Date: Float64(value.FloatValue()); return;
    case VarType::Currency: {
      // Currency is written as its 8-byte scaled integer, with no conversion to a float.
      const std::int64_t scaled = value.IntegerValue();
      raw(&scaled, sizeof scaled);
      return;
    }
    case VarType::Byte: Byte(static_cast<std::uint8_t>(value.IntegerValue())); return;
    case VarType::String: String(value.StringValue()); return;
    default: Raise(errTypeMismatch);
  }
}

void RecordWriter::Entry(const PropertyEntry& entry) {
  String(entry.Key);
  Tagged(entry.Value);
}

void RecordWriter::Set(const PropertySet& set) {
  // An absent array is only the 2-byte dimension count 0, so an empty vector reads back empty.
  if (set.Entries.empty()) {
    Int16(0);
  } else {
    Int16(1);
    // Element count, then lower bound 0; RecordReader::Set raises Type mismatch for any other
    // bound.
    Int32(static_cast<std::int32_t>(set.Entries.size()));
    Int32(0);
    for (const PropertyEntry& entry : set.Entries) Entry(entry);
  }
  Int32(set.EntryCount);
  Boolean(set.Deleted);
}

void RecordWriter::SetTable(const std::vector<PropertySet>& sets, std::int32_t count) {
  const PropertySet empty;
  // A 64-bit index lets count + 1 elements be written even for the largest count; a negative count
  // writes nothing.
  for (std::int64_t i = 0; i <= count; ++i) {
    Set(static_cast<std::size_t>(i) < sets.size() ? sets[static_cast<std::size_t>(i)] : empty);
  }
}

void RecordWriter::EntryTable(const std::vector<PropertyEntry>& entries, std::int32_t count) {
  const PropertyEntry empty;
  for (std::int64_t i = 0; i <= count; ++i) {
    Entry(static_cast<std::size_t>(i) < entries.size() ? entries[static_cast<std::size_t>(i)] : empty);
  }
}

// ---- Reader ----

RecordReader::RecordReader(std::istream& in) : in_(in) {
  // The byte budget is the distance from the current position to the end, measured by seeking to
  // the end and back; a stream that cannot report positions raises errPathFileAccess.
  const std::istream::pos_type here = in_.tellg();
  in_.seekg(0, std::ios::end);
  const std::istream::pos_type end = in_.tellg();
  in_.seekg(here);
  if (here == std::istream::pos_type(-1) || end == std::istream::pos_type(-1) || !in_) Raise(errPathFileAccess);
  left_ = static_cast<std::uint64_t>(end - here);
}

void RecordReader::RequireRoom(std::int64_t count, std::uint64_t minimumBytes) const {
  if (count < 0) Raise(errInputPastEndOfFile);
  // Dividing instead of multiplying avoids overflow for huge counts: with 100 bytes left and
  // 4-byte items, 25 pass and 26 raise.
  if (static_cast<std::uint64_t>(count) > left_ / minimumBytes) Raise(errInputPastEndOfFile);
}

void RecordReader::requireTable(std::int32_t count, std::uint64_t minimumBytes) const {
  if (count < 0) Raise(errInputPastEndOfFile);
  // Widened to 64 bits before adding 1, so the largest 32-bit count cannot wrap.
  RequireRoom(std::int64_t{count} + 1, minimumBytes);
}

void RecordReader::raw(void* data, std::size_t size) {
  // Checked before reading, so the stream is never asked for more than the budget; a short read
  // still raises afterwards.
  if (size > left_) Raise(errInputPastEndOfFile);
  in_.read(static_cast<char*>(data), static_cast<std::streamsize>(size));
  if (static_cast<std::size_t>(in_.gcount()) != size) Raise(errInputPastEndOfFile);
  left_ -= size;
}

std::int16_t RecordReader::Int16() {
  std::int16_t value = 0;
  raw(&value, sizeof value);
  return value;
}

std::int32_t RecordReader::Int32() {
  std::int32_t value = 0;
  raw(&value, sizeof value);
  return value;
}

float RecordReader::Float32() {
  float value = 0;
  raw(&value, sizeof value);
  return value;
}

double RecordReader::Float64() {
  double value = 0;
  raw(&value, sizeof value);
  return value;
}

bool RecordReader::Boolean() { return Int16() != 0; }

std::uint8_t RecordReader::Byte() {
  std::uint8_t value = 0;
  raw(&value, sizeof value);
  return value;
}

std::vector<std::int32_t> RecordReader::Int32Block(std::int64_t count) {
  // The count is checked before the vector is allocated, so a corrupt count raises instead of
  // allocating.
  RequireRoom(count, sizeof(std::int32_t));
  std::vector<std::int32_t> values(static_cast<std::size_t>(count));
  raw(values.data(), values.size() * sizeof(std::int32_t));
  return values;
}

VertexRecord RecordReader::Vertex() {
  double fields[4];
  raw(fields, sizeof fields);
  return VertexRecord{fields[0], fields[1], fields[2], fields[3]};
}

ExtentsRecord RecordReader::Extents() {
  ExtentsRecord extents;
  extents.Min = Vertex();
  extents.Max = Vertex();
  return extents;
}

std::string RecordReader::String() {
  std::uint16_t length = 0;
  raw(&length, sizeof length);
  // The length is at most 65 535, so this allocation is bounded whatever the file holds.
  std::string bytes(length, '\0');
  raw(bytes.data(), length);
  return Cp1252ToUtf8(bytes);
}

Variant RecordReader::Tagged() {
  // Any 2-byte code is cast; a code with no case below, Object included, reaches the default and
  // raises Type mismatch.
  const auto type = static_cast<VarType>(Int16());
  switch (type) {
    case VarType::Empty: return Variant();
    case VarType::Null: return Variant::Null();
    case VarType::Integer: return Variant(Int16());
    case VarType::Boolean: return Variant(Int16() != 0);
    case VarType::Long: return Variant(Int32());
    case VarType::Error: return Variant::Error(Int32());
    case VarType::Single: return Variant(Float32());
    case VarType::Double: return Variant(Float64());
    case VarType::Date: return Variant::Date(Float64());
    case VarType::Currency: {
      std::int64_t scaled = 0;
      raw(&scaled, sizeof scaled);
      return Variant::Currency(scaled);
    }
    case VarType::Byte: return Variant::Byte(Byte());
    case VarType::String: return Variant(String());
    default: Raise(errTypeMismatch);
  }
}

PropertyEntry RecordReader::Entry() {
  PropertyEntry entry;
  entry.Key = String();
  entry.Value = Tagged();
  return entry;
}

PropertySet RecordReader::Set() {
  PropertySet set;
  const std::int16_t dimensions = Int16();
  if (dimensions == 1) {
    const std::int32_t elements = Int32();
    if (Int32() != 0) Raise(errTypeMismatch);  // the lower bound is always 0 as written
    // Each entry takes at least 4 bytes, so with 40 bytes left at most 10 elements pass before the
    // reserve.
    RequireRoom(elements, minimumEntryBytes);
    set.Entries.reserve(static_cast<std::size_t>(elements));
    for (std::int32_t i = 0; i < elements; ++i) set.Entries.push_back(Entry());
  } else if (dimensions != 0) {
    Raise(errTypeMismatch);
  }
  set.EntryCount = Int32();
  // The setters append after entry EntryCount: a count beyond the entries read would
  // have them write outside the array, or allocate far more than the file holds.
  const std::size_t lastEntry = set.Entries.empty() ? 0 : set.Entries.size() - 1;
  if (set.EntryCount < 0 || static_cast<std::size_t>(set.EntryCount) > lastEntry) Raise(errInputPastEndOfFile);
  set.Deleted = Boolean();
  return set;
}

std::vector<VertexRecord> RecordReader::VertexTable(std::int32_t count) {
  requireTable(count, vertexBytes);
  // Element 0 is stored too, hence count + 1; requireTable has already bounded this against the
  // bytes left.
  std::vector<VertexRecord> table(static_cast<std::size_t>(count) + 1);
  static_assert(sizeof(VertexRecord) == vertexBytes);
  // One read fills the vector in place, relying on VertexRecord being exactly four doubles.
  raw(table.data(), table.size() * sizeof(VertexRecord));
  return table;
}

std::vector<PropertySet> RecordReader::SetTable(std::int32_t count) {
  requireTable(count, minimumSetBytes);
  std::vector<PropertySet> table;
  table.reserve(static_cast<std::size_t>(count) + 1);
  for (std::int64_t i = 0; i <= count; ++i) table.push_back(Set());
  return table;
}

std::vector<PropertyEntry> RecordReader::EntryTable(std::int32_t count) {
  requireTable(count, minimumEntryBytes);
  std::vector<PropertyEntry> table;
  table.reserve(static_cast<std::size_t>(count) + 1);
  for (std::int64_t i = 0; i <= count; ++i) table.push_back(Entry());
  return table;
}

}  // namespace qorven
