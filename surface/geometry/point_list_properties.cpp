#include "surface/geometry/point_list.h"

#include <algorithm>

namespace qorven {

// Lists without their own tables read one shared empty set.
const PropertyTables& PointList::SeparateTables::read() const {
  static const PropertyTables none;
  return tables_ ? *tables_ : none;
}

PropertyTables& PointList::SeparateTables::written() {
  // Tables are allocated on the first write only.
  if (!tables_) tables_ = std::make_unique<PropertyTables>();
  return *tables_;
}

Variant PointList::PointProperty(std::int32_t Index, const std::string& key) const {
  // Keys match without regard to case here and in the three setters and getters below.
  return properties_->ItemProperty(Index, key, KeyMatch::IgnoreCase);
}

void PointList::SetPointProperty(std::int32_t Index, const std::string& key, const Variant& value) {
  properties_->SetItemProperty(Index, key, value, KeyMatch::IgnoreCase);
}

Variant PointList::ClassProperty(const std::string& key) const {
  return properties_->ObjectProperty(key, KeyMatch::IgnoreCase);
}

void PointList::SetClassProperty(const std::string& key, const Variant& value) {
  properties_->SetObjectProperty(key, value, KeyMatch::IgnoreCase);
}

std::shared_ptr<PointList> PointList::Clone() const {
  auto clone = std::make_shared<PointList>();
  // A count beyond the table (a client may write it) copies the vertices that exist.
  const auto held = std::min<std::int64_t>(count, static_cast<std::int64_t>(vertexTable_.size()) - 1);
  for (std::int64_t i = 1; i <= held; ++i) {
    const VertexRecord& v = vertexTable_[static_cast<std::size_t>(i)];
    clone->AddVertex(v.X, v.Y, v.Z, v.T);
  }
  clone->Model = Model;
  // Exactly the tables a properties file would carry: sets 0..SetCount and entries
  // 0..EntryCount, missing elements empty.
  PropertyTables& tables = clone->properties_;
  tables = properties_;
  // Resizing drops elements past SetCount or adds empty ones up to it.
  if (tables.SetCount >= 0) tables.Sets.resize(static_cast<std::size_t>(tables.SetCount) + 1);
  if (tables.EntryCount >= 0) tables.Entries.resize(static_cast<std::size_t>(tables.EntryCount) + 1);
  return clone;
}

}  // namespace qorven
