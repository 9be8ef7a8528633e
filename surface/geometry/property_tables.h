#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "surface/support/record_codec.h"
#include "surface/support/variant.h"

namespace qorven {

// How property keys are matched: point lists ignore case, surfaces compare exactly.
enum class KeyMatch { IgnoreCase, Exact };

// The named properties of an object's items (vertices or triangles), set i for
// item i, and of the object itself. Sets are tied to items by index only.
struct PropertyTables {
  // Sets 0..SetCount. The vector may be shorter than SetCount + 1 (the owner cut it
  // to its item count): sets it does not hold read and write as empty sets. An empty
  // vector is an absent table.
  std::vector<PropertySet> Sets;
  std::int32_t SetCount = 0;
  // Object-level entries 0..EntryCount; entry 0 is a spare.
  std::vector<PropertyEntry> Entries;
  std::int32_t EntryCount = 0;

  // The value of the first entry of set Index (entries 1..EntryCount) whose key
  // matches; empty when Index > SetCount or none matches. Raises Subscript out of
  // range (9) for a negative Index, and for Index 0 while the table is absent.
  Variant ItemProperty(std::int32_t Index, const std::string& key, KeyMatch match) const;
  // Sets the first matching entry of set Index, or appends an entry with the key as
  // given; grows the table to Index when Index > SetCount. Same errors as the getter;
  // Overflow (6) for a count past 2 147 483 647; Out of memory (7), nothing changed,
  // for an Index more than TableGrowthBudget sets past the table.
  void SetItemProperty(std::int32_t Index, const std::string& key, const Variant& value, KeyMatch match);

  // The value of the first object-level entry whose key matches; empty when none.
  Variant ObjectProperty(const std::string& key, KeyMatch match) const;
  // Sets the first matching object-level entry, or appends one.
  void SetObjectProperty(const std::string& key, const Variant& value, KeyMatch match);

  // Removes set Index (1..SetCount; a larger Index changes nothing): the later sets
  // move down one place and SetCount shrinks by one.
  void RemoveSet(std::int32_t Index);
  // Removes every set 1..SetCount flagged Deleted, in index order: the later sets move
  // down and SetCount shrinks by the number removed. One pass over the table.
  void PurgeDeletedSets();
};

// The properties file: SetCount, EntryCount, sets 0..SetCount, entries 0..EntryCount;
// both tables are always written, an absent one as one empty element.
void WritePropertiesFile(RecordWriter& writer, const PropertyTables& tables);
// Reads a properties file into new tables of exactly SetCount + 1 sets and
// EntryCount + 1 entries.
PropertyTables ReadPropertiesFile(RecordReader& reader);

}  // namespace qorven
