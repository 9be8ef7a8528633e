#include "surface/tin/triangle_mesh.h"

#include <sstream>
#include <utility>

#include "surface/geometry/plane_geometry.h"
#include "surface/support/automation_error.h"
#include "surface/support/file_access.h"
#include "surface/support/record_codec.h"
#include "surface/support/rounding.h"
#include "surface/support/status.h"

namespace qorven {

namespace {

constexpr std::size_t indexRecordFields = 5;  // i1, i2, i3, Color, Group
constexpr std::uint64_t labelBytes = 44;

// Raises Subscript out of range (9) unless the table holds elements 0..count; a table
// never filled stands for one spare element of zeros.
template <class Record>
void checkHeld(const std::vector<Record>& table, std::int32_t count) {
  if (count < 0 || (count > 0 && static_cast<std::size_t>(count) >= table.size())) Raise(errSubscriptOutOfRange);
}

template <class Record>
Record elementOrSpare(const std::vector<Record>& table, std::int32_t i) {
  return static_cast<std::size_t>(i) < table.size() ? table[static_cast<std::size_t>(i)] : Record{};
}

void writeLabel(RecordWriter& writer, const LabelRecord& label) {
  writer.Float64(label.Elevation);
  writer.Float64(label.X);
  writer.Float64(label.Y);
  writer.Float64(label.Reserved1);
  writer.Float64(label.Reserved2);
  writer.Float32(label.Angle);
}

LabelRecord readLabel(RecordReader& reader) {
  LabelRecord label;
  label.Elevation = reader.Float64();
  label.X = reader.Float64();
  label.Y = reader.Float64();
  label.Reserved1 = reader.Float64();
  label.Reserved2 = reader.Float64();
  label.Angle = reader.Float32();
  return label;
}

// A table of count + 1 elements read from the file when count > 0, else the one spare.
template <class Record, class ReadTable>
std::vector<Record> optionalTable(std::int32_t count, ReadTable readTable) {
  return count > 0 ? readTable() : std::vector<Record>(1);
}

}  // namespace

// ---- Writing ----

bool TriangleMesh::savable() {
  checkHeld(pointTable_, PointCount);
  checkHeld(labelTable_, LabelCount);
  if (TriangleCount < 0) Raise(errSubscriptOutOfRange);
  const std::span<const TriangleRecord> used = std::as_const(*this).triangles();

  const auto refuse = [this] {
    LastErrorCode = ecMissingData;
    return false;
  };
  // A surface never indexed: its triangles would come back as copies of the spare point.
  if (!used.empty() && used[0].V1.T == 0 && used[0].V2.T == 0 && used[0].V3.T == 0) return refuse();
  for (const TriangleRecord& t : used) {
    for (const double vertexIndex : {t.V1.T, t.V2.T, t.V3.T}) {
      const std::int32_t index = RoundToInt32(vertexIndex);
      // Loading refuses an index that names no point.
      if (index < 0 || index > PointCount) return refuse();
    }
  }
  return true;
}

void TriangleMesh::writeBinary(std::ostream& out) const {
  RecordWriter writer(out);
  writer.Int32(Model);
  writer.Tagged(Tag);
  writer.Int32(EdgeColor);
  writer.Int32(FillColor);
  writer.Int32(GroupCount);
  writer.Int32(TriangleCount);
  writer.Int32(PointCount);
  writer.Int32(properties_.SetCount);
  writer.Int32(properties_.EntryCount);
  writer.Int32(LabelCount);
  writer.Extents(meshExtents_);
  if (static_cast<std::size_t>(PointCount) < pointTable_.size()) {
    writer.VertexBlock(std::span(pointTable_).first(static_cast<std::size_t>(PointCount) + 1));
  } else {
    for (std::int32_t i = 0; i <= PointCount; ++i) writer.Vertex(elementOrSpare(pointTable_, i));
  }
  constexpr std::size_t blockRecords = 4096;
  std::vector<std::int32_t> block(indexRecordFields, 0);  // record 0
  block.reserve((blockRecords + 1) * indexRecordFields);
  for (const TriangleRecord& t : triangles()) {
    for (const double vertexIndex : {t.V1.T, t.V2.T, t.V3.T}) block.push_back(RoundToInt32(vertexIndex));
    block.push_back(t.Color);
    block.push_back(t.Group);
    if (block.size() >= blockRecords * indexRecordFields) {
      writer.Int32Block(block);
      block.clear();
    }
  }
  writer.Int32Block(block);
  if (properties_.SetCount > 0) writer.SetTable(properties_.Sets, properties_.SetCount);
  if (properties_.EntryCount > 0) writer.EntryTable(properties_.Entries, properties_.EntryCount);
  if (LabelCount > 0) {
    for (std::int32_t i = 0; i <= LabelCount; ++i) writeLabel(writer, labelTable_[static_cast<std::size_t>(i)]);
  }
}

bool TriangleMesh::WriteBinary(std::ostream& out) {
  if (!savable()) return false;
  writeBinary(out);
  return true;
}

void TriangleMesh::SaveToBinary(const std::string& file) {
  if (!savable()) return;
  WriteFileAtomically(file, [&](std::ostream& out) { writeBinary(out); });
}

// ---- Reading ----

bool TriangleMesh::loadFailed() {
  PointCount = 0;
  TriangleCount = 0;
  LabelCount = 0;
  pointTable_.clear();
  triangleTable_.clear();
  trianglesChanged();
  labelTable_.clear();
  properties_ = PropertyTables();
  InitExtents(meshExtents_);
  LastErrorCode = ecWrongFormat;
  return false;
}

bool TriangleMesh::ReadBinary(std::istream& in) {
  try {
    RecordReader reader(in);
    Model = static_cast<cEnumModel>(reader.Int32());
    Tag = reader.Tagged();
    EdgeColor = reader.Int32();
    FillColor = reader.Int32();
    GroupCount = reader.Int32();
    const std::int32_t n = reader.Int32();
    const std::int32_t p = reader.Int32();
    const std::int32_t s = reader.Int32();
    const std::int32_t c = reader.Int32();
    const std::int32_t l = reader.Int32();
    if (n < 0 || p < 0 || s < 0 || c < 0 || l < 0) Raise(errSubscriptOutOfRange);
    const ExtentsRecord extents = reader.Extents();

    // Each table is checked against the bytes left before it is allocated.
    std::vector<VertexRecord> points = reader.VertexTable(p);
    const std::vector<std::int32_t> records = reader.Int32Block((std::int64_t{n} + 1) * indexRecordFields);
    std::vector<TriangleRecord> triangles(static_cast<std::size_t>(n) + 1);
    for (std::size_t i = 1; i < triangles.size(); ++i) {
      const std::int32_t* record = &records[i * indexRecordFields];
      for (std::size_t k = 0; k < 3; ++k) {
        if (record[k] < 0 || record[k] > p) Raise(errSubscriptOutOfRange);
      }
      // The coordinates come from the points; T is the index itself, as a triangle's
      // vertices carry it, so that saving writes back the indexes read even where a
      // point's own T (a tag, or what a file stored in the spare point 0) differs.
      VertexRecord* vertices[3] = {&triangles[i].V1, &triangles[i].V2, &triangles[i].V3};
      for (std::size_t k = 0; k < 3; ++k) {
        *vertices[k] = points[static_cast<std::size_t>(record[k])];
        vertices[k]->T = record[k];
      }
      triangles[i].Color = record[3];
      triangles[i].Group = record[4];
    }
    PropertyTables properties;
    properties.SetCount = s;
    properties.Sets = optionalTable<PropertySet>(s, [&] { return reader.SetTable(s); });
    properties.EntryCount = c;
    properties.Entries = optionalTable<PropertyEntry>(c, [&] { return reader.EntryTable(c); });
    std::vector<LabelRecord> labels = optionalTable<LabelRecord>(l, [&] {
      reader.RequireRoom(std::int64_t{l} + 1, labelBytes);
      std::vector<LabelRecord> table(static_cast<std::size_t>(l) + 1);
      for (LabelRecord& label : table) label = readLabel(reader);
      return table;
    });

    TriangleCount = n;
    PointCount = p;
    LabelCount = l;
    meshExtents_ = extents;
    pointTable_ = std::move(points);
    triangleTable_ = std::move(triangles);
    trianglesChanged();
    properties_ = std::move(properties);
    labelTable_ = std::move(labels);
    return true;
  } catch (const std::exception&) {
    // Whatever failed (a short or inconsistent file, an allocation), the surface is unusable.
    return loadFailed();
  }
}

bool TriangleMesh::LoadFromBinary(const std::string& file) {
  std::ifstream in;
  try {
    in = OpenForReading(file);
  } catch (const AutomationError&) {
    return loadFailed();
  }
  return ReadBinary(in);
}

// ---- Copy ----

std::shared_ptr<TriangleMesh> TriangleMesh::Clone() {
  auto copy = std::make_shared<TriangleMesh>();
  const SilencedStatus silenced;
  std::stringstream buffer;
  try {
    WriteBinary(buffer);
  } catch (const std::exception&) {
    buffer.str({});  // a save that fails leaves nothing to load
    buffer.clear();
  }
  copy->ReadBinary(buffer);
  try {
    copy->Reindex();
  } catch (const std::exception&) {
    // The copy stays as the load left it.
  }
  return copy;
}

// ---- Properties file ----

void TriangleMesh::WriteProperties(const std::string& file) {
  WriteFileAtomically(file, [this](std::ostream& out) {
    RecordWriter writer(out);
    WritePropertiesFile(writer, properties_);
  });
}

void TriangleMesh::ReadProperties(const std::string& file) {
  std::ifstream in = OpenForReading(file);
  RecordReader reader(in);
  properties_ = ReadPropertiesFile(reader);
}

}  // namespace qorven
