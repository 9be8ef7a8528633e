#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "surface/support/property_records.h"
#include "surface/support/types.h"
#include "surface/support/variant.h"

// The record encoding of every binary file of the library: a plain sequence of
// values with no padding, magic number or checksum, little-endian, in the order its
// format states. Booleans are 2 bytes (0 or -1); a tagged value is a 2-byte type
// code and its data; a string is a 2-byte length and that many Windows-1252 bytes;
// an array inside a record is a 2-byte dimension count (0 when absent; 1, then a
// 4-byte element count and a 4-byte lower bound, then the elements); a table
// written as one value of a file has no header: the file states its count elsewhere.
namespace qorven {

class RecordWriter {
 public:
  explicit RecordWriter(std::ostream& out) : out_(out) {}

  void Int16(std::int16_t value);
  void Int32(std::int32_t value);
  void Float32(float value);
  void Float64(double value);
  void Boolean(bool value);
  void Byte(std::uint8_t value);
  // 32-bit integers one after another, written as one block.
  void Int32Block(std::span<const std::int32_t> values);
  void Vertex(const VertexRecord& value);
  // Vertices one after another, written as one block.
  void VertexBlock(std::span<const VertexRecord> values);
  void Extents(const ExtentsRecord& value);
  // A UTF-8 text stored as Windows-1252; raises Overflow (6) beyond 65 535 bytes.
  void String(const std::string& text);
  // Raises Type mismatch (13) for an object reference, which has no file form.
  // A decimal is stored as a 64-bit float (type 5).
  void Tagged(const Variant& value);
  void Entry(const PropertyEntry& entry);
  void Set(const PropertySet& set);
  // Elements 0..count of a table; elements the vector does not hold are written
  // empty, so writer and reader agree whatever the table's allocated length.
  void SetTable(const std::vector<PropertySet>& sets, std::int32_t count);
  void EntryTable(const std::vector<PropertyEntry>& entries, std::int32_t count);

 private:
  void raw(const void* data, std::size_t size);

  std::ostream& out_;
};

// Reads the record encoding from a stream, checking every count against the bytes
// left before it allocates: a value or count that the rest of the stream cannot
// hold raises Input past end of file (62), and so does a set's EntryCount outside
// the entries read (0 for a set without an entry array). A type code or dimension
// count that no writer produces raises Type mismatch (13).
class RecordReader {
 public:
  // Reads from the stream's current position to its end.
  explicit RecordReader(std::istream& in);

  std::int16_t Int16();
  std::int32_t Int32();
  float Float32();
  double Float64();
  bool Boolean();
  std::uint8_t Byte();
  // `count` 32-bit integers read as one block.
  std::vector<std::int32_t> Int32Block(std::int64_t count);
  VertexRecord Vertex();
  ExtentsRecord Extents();
  std::string String();
  Variant Tagged();
  PropertyEntry Entry();
  PropertySet Set();
  // count + 1 elements, element 0 first. A negative count raises Input past end of
  // file (62), as no file can hold it.
  std::vector<VertexRecord> VertexTable(std::int32_t count);
  std::vector<PropertySet> SetTable(std::int32_t count);
  std::vector<PropertyEntry> EntryTable(std::int32_t count);

  std::uint64_t BytesLeft() const { return left_; }
  // Raises Input past end of file (62) unless `count` items of at least
  // `minimumBytes` each can still follow.
  void RequireRoom(std::int64_t count, std::uint64_t minimumBytes) const;

 private:
  void raw(void* data, std::size_t size);
  // RequireRoom for a table of count + 1 elements.
  void requireTable(std::int32_t count, std::uint64_t minimumBytes) const;

  std::istream& in_;
  std::uint64_t left_ = 0;
};

}  // namespace qorven
