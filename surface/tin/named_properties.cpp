/*
 * Passes the surface's class properties and per-triangle properties to its property store, always
 * matching keys exactly, and reads the class table's entries by index.
 */
#include "surface/tin/triangle_mesh.h"

#include "surface/support/automation_error.h"

namespace qorven {

Variant TriangleMesh::ClassProperty(const std::string& key) const {
  return properties_.ObjectProperty(key, KeyMatch::Exact);
}

void TriangleMesh::SetClassProperty(const std::string& key, const Variant& value) {
  properties_.SetObjectProperty(key, value, KeyMatch::Exact);
}

// Both outputs are cleared first, so any early return or raise leaves an empty key and an empty
// value, not the caller's old ones.
void TriangleMesh::ClassProperties(std::int32_t Index, std::string& key, Variant& value) const {
  key.clear();
  value = Variant();
  if (Index < 0) Raise(errSubscriptOutOfRange);
  // A table never filled holds no spare entry; it reads as the empty spare.
  if (Index > properties_.EntryCount || static_cast<std::size_t>(Index) >= properties_.Entries.size()) return;
  const PropertyEntry& entry = properties_.Entries[static_cast<std::size_t>(Index)];
  key = entry.Key;
  value = entry.Value;
}

Variant TriangleMesh::TriProperty(std::int32_t Index, const std::string& key) const {
  return properties_.ItemProperty(Index, key, KeyMatch::Exact);
}

void TriangleMesh::SetTriProperty(std::int32_t Index, const std::string& key, const Variant& value) {
  properties_.SetItemProperty(Index, key, value, KeyMatch::Exact);
}

}  // namespace qorven
