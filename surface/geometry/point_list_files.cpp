/*
 * Writes and reads the list's binary file and its properties file through RecordWriter and
 * RecordReader. The path overloads only open the file and hand the stream to the stream overloads:
 * saving goes through WriteFileAtomically, loading through OpenForReading. SaveToBinary and
 * LoadFromBinary must keep the same field order, and the table bytes follow only when their counts
 * are above zero.
 */
#include "surface/geometry/point_list.h"

#include "surface/support/automation_error.h"
#include "surface/support/file_access.h"
#include "surface/support/record_codec.h"

namespace qorven {

void PointList::SaveToBinary(const std::string& file) const {
  WriteFileAtomically(file, [this](std::ostream& out) { SaveToBinary(out); });
}

void PointList::SaveToBinary(std::ostream& out) const {
  // Taken before the writer exists, so a count beyond the vertex table raises before any byte is
  // written.
  const auto vertices = checkedVertices();
  RecordWriter writer(out);
  writer.Int32(Model);
  writer.Extents(listExtents_);
  writer.Tagged(Tag);
  writer.Int32(Color);
  writer.Float64(Elevation);
  writer.Int32(count);
  // On a const list these reads go through read(), so a list that never had property tables gets
  // none; the counts read as those of tables just made.
  writer.Int32(properties_->SetCount);
  writer.Int32(properties_->EntryCount);
  // A list that never had a table still writes its spare vertex 0, as zeros.
  if (vertices.empty()) {
    writer.Vertex(VertexRecord{});
  } else {
    for (const VertexRecord& v : vertices) writer.Vertex(v);
  }
  if (properties_->SetCount > 0) writer.SetTable(properties_->Sets, properties_->SetCount);
  if (properties_->EntryCount > 0) writer.EntryTable(properties_->Entries, properties_->EntryCount);
}

void PointList::LoadFromBinary(const std::string& file) {
  std::ifstream in = OpenForReading(file);
  LoadFromBinary(in);
}

void PointList::LoadFromBinary(std::istream& in) {
  // Everything is read aside first, so a file that fails leaves the list as it was.
  RecordReader reader(in);
  const auto model = static_cast<cEnumModel>(reader.Int32());
  const ExtentsRecord extents = reader.Extents();
  Variant tag = reader.Tagged();
  const std::int32_t color = reader.Int32();
  const double elevation = reader.Float64();
  const std::int32_t vertexCount = reader.Int32();
  PropertyTables properties;
  properties.SetCount = reader.Int32();
  properties.EntryCount = reader.Int32();
  // No file holds a negative count.
  if (vertexCount < 0 || properties.SetCount < 0 || properties.EntryCount < 0) Raise(errInputPastEndOfFile);
  std::vector<VertexRecord> vertices = reader.VertexTable(vertexCount);
  // A zero count reads no bytes, matching SaveToBinary, and stores a one-element table so that
  // spare element 0 exists.
  properties.Sets = properties.SetCount > 0 ? reader.SetTable(properties.SetCount) : std::vector<PropertySet>(1);
  properties.Entries =
      properties.EntryCount > 0 ? reader.EntryTable(properties.EntryCount) : std::vector<PropertyEntry>(1);

  Model = model;
  listExtents_ = extents;
  Tag = std::move(tag);
  Color = color;
  Elevation = elevation;
  count = vertexCount;
  vertexTable_ = std::move(vertices);
  // Goes through written(), so the list holds its own property tables from here on.
  properties_ = std::move(properties);
}

void PointList::WriteProperties(const std::string& file) const {
  WriteFileAtomically(file, [this](std::ostream& out) { WriteProperties(out); });
}

void PointList::WriteProperties(std::ostream& out) const {
  RecordWriter writer(out);
  WritePropertiesFile(writer, properties_);
}

void PointList::ReadProperties(const std::string& file) {
  std::ifstream in = OpenForReading(file);
  ReadProperties(in);
}

void PointList::ReadProperties(std::istream& in) {
  RecordReader reader(in);
  // The tables are replaced only after ReadPropertiesFile returns, so a read that raises leaves
  // them unchanged.
  properties_ = ReadPropertiesFile(reader);
}

}  // namespace qorven
