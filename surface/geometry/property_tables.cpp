/*
 * Keeps per-item property sets and object-level entries in tables indexed from 1, where the count
 * fields, not the vector sizes, mark the last live slot and slot 0 of each entry table is never
 * searched. Getters scan entries 1..count, comparing keys exactly or ignoring case. Setters
 * overwrite the first match or append through appendEntry. Item setters first check and grow the
 * set table to Index, and both removals shift later sets down and trim the vector to SetCount + 1.
 * The writer puts both counts before both tables, and the reader follows that order so each table
 * is sized from a count already read.
 */
#include "surface/geometry/property_tables.h"

#include <algorithm>
#include <limits>

#include "platform/registry/case_fold.h"
#include "surface/support/automation_error.h"
#include "surface/support/work_budget.h"

namespace qorven {

namespace {

bool keysMatch(const std::string& a, const std::string& b, KeyMatch match) {
  return match == KeyMatch::Exact ? a == b : EqualsIgnoringCase(a, b);
}

// Index of the first entry 1..count whose key matches, or 0.
std::size_t findEntry(const std::vector<PropertyEntry>& entries, std::int32_t count, const std::string& key,
                      KeyMatch match) {
  // The scan stops at the vector's end or at count, whichever comes first, so entries a short
  // vector does not hold never match. A count of 0 or below finds nothing.
  for (std::size_t i = 1; i < entries.size() && i <= static_cast<std::size_t>(count); ++i) {
    if (keysMatch(entries[i].Key, key, match)) return i;
  }
  return 0;
}

// Appends an entry after entry `count`, as the tables grow: count + 1 becomes the new last.
void appendEntry(std::vector<PropertyEntry>& entries, std::int32_t& count, const std::string& key,
                 const Variant& value) {
  // The check comes before the increment, so a refused append leaves both the count and the vector
  // unchanged.
  if (count == std::numeric_limits<std::int32_t>::max()) Raise(errOverflow);
  ++count;
  // This resize trims any slots held past the old count: with count 2 and a vector of 5, count
  // becomes 3, the vector shrinks to 4, and the new entry lands at 3.
  entries.resize(static_cast<std::size_t>(count) + 1);
  entries[static_cast<std::size_t>(count)] = PropertyEntry{key, value};
}

void checkItemIndex(const PropertyTables& tables, std::int32_t Index) {
  // Only the emptiness of the vector guards Index 0, and an Index above SetCount passes here for
  // the callers to handle.
  if (Index < 0 || (Index == 0 && tables.Sets.empty())) Raise(errSubscriptOutOfRange);
}

}  // namespace

Variant PropertyTables::ItemProperty(std::int32_t Index, const std::string& key, KeyMatch match) const {
  checkItemIndex(*this, Index);
  // With SetCount 10 and a vector of 4, Index 7 lies beyond the vector and reads as an empty set.
  if (Index > SetCount || static_cast<std::size_t>(Index) >= Sets.size()) return Variant();
  const PropertySet& set = Sets[static_cast<std::size_t>(Index)];
  const std::size_t found = findEntry(set.Entries, set.EntryCount, key, match);
  return found != 0 ? set.Entries[found].Value : Variant();
}

void PropertyTables::SetItemProperty(std::int32_t Index, const std::string& key, const Variant& value,
                                     KeyMatch match) {
  checkItemIndex(*this, Index);
  // Growth is checked before any resize or count change.
  RequireTableGrowth(Sets.size(), Index);
  // Past SetCount, the count moves to Index and the vector is set to exactly Index + 1. Inside
  // SetCount but past a cut vector, only the vector grows: with SetCount 10, a vector of 4 and
  // Index 7, the vector becomes 8 and SetCount stays 10.
  if (Index > SetCount) {
    SetCount = Index;
    Sets.resize(static_cast<std::size_t>(Index) + 1);
  } else if (static_cast<std::size_t>(Index) >= Sets.size()) {
    Sets.resize(static_cast<std::size_t>(Index) + 1);
  }
  PropertySet& set = Sets[static_cast<std::size_t>(Index)];
  const std::size_t found = findEntry(set.Entries, set.EntryCount, key, match);
  if (found != 0) {
    set.Entries[found].Value = value;
  } else {
    appendEntry(set.Entries, set.EntryCount, key, value);
  }
}

Variant PropertyTables::ObjectProperty(const std::string& key, KeyMatch match) const {
  const std::size_t found = findEntry(Entries, EntryCount, key, match);
  return found != 0 ? Entries[found].Value : Variant();
}

void PropertyTables::SetObjectProperty(const std::string& key, const Variant& value, KeyMatch match) {
  const std::size_t found = findEntry(Entries, EntryCount, key, match);
  if (found != 0) {
    Entries[found].Value = value;
  } else {
    appendEntry(Entries, EntryCount, key, value);
  }
}

void PropertyTables::RemoveSet(std::int32_t Index) {
  // A set within SetCount but beyond the vector still lowers SetCount, since it was an implicit
  // empty set: with SetCount 5, a vector of 3 and Index 4, nothing is erased and SetCount becomes
  // 4.
  if (Index > SetCount) return;
  if (static_cast<std::size_t>(Index) < Sets.size()) Sets.erase(Sets.begin() + Index);
  --SetCount;
  if (Sets.size() > static_cast<std::size_t>(SetCount) + 1) Sets.resize(static_cast<std::size_t>(SetCount) + 1);
}

void PropertyTables::PurgeDeletedSets() {
  if (SetCount < 1 || Sets.size() < 2) return;
  // Sets beyond the vector read as empty sets, never flagged.
  const std::size_t held = std::min(Sets.size(), static_cast<std::size_t>(SetCount) + 1);
  const auto end = Sets.begin() + static_cast<std::ptrdiff_t>(held);
  // Starting at begin() + 1 exempts set 0, and remove_if keeps the survivors in index order.
  const auto kept = std::remove_if(Sets.begin() + 1, end, [](const PropertySet& set) { return set.Deleted; });
  const auto removed = end - kept;
  if (removed == 0) return;
  Sets.erase(kept, end);
  // With SetCount 6, a vector of 7 and sets 2 and 5 deleted, removed is 2, SetCount becomes 4 and
  // the vector becomes 5.
  SetCount -= static_cast<std::int32_t>(removed);
  // As removing the sets one at a time would, the table ends at the new count.
  if (Sets.size() > static_cast<std::size_t>(SetCount) + 1) Sets.resize(static_cast<std::size_t>(SetCount) + 1);
}

void WritePropertiesFile(RecordWriter& writer, const PropertyTables& tables) {
  writer.Int32(tables.SetCount);
  writer.Int32(tables.EntryCount);
  writer.SetTable(tables.Sets, tables.SetCount);
  writer.EntryTable(tables.Entries, tables.EntryCount);
}

PropertyTables ReadPropertiesFile(RecordReader& reader) {
  PropertyTables tables;
  tables.SetCount = reader.Int32();
  tables.EntryCount = reader.Int32();
  // The reads must follow the writer's order: counts first, then sets, then entries.
  tables.Sets = reader.SetTable(tables.SetCount);
  tables.Entries = reader.EntryTable(tables.EntryCount);
  return tables;
}

}  // namespace qorven
