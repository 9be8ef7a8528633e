#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "surface/support/variant.h"

namespace qorven {

// One named property.
struct PropertyEntry {
  std::string Key;
  Variant Value;  // an object reference is shared, not duplicated

  friend bool operator==(const PropertyEntry&, const PropertyEntry&) = default;
};

// The named properties of one vertex or triangle.
struct PropertySet {
  // Entries 0..EntryCount; entry 0 is a spare (empty key, empty value). An empty
  // vector is an absent array: the set never had an entry.
  std::vector<PropertyEntry> Entries;
  std::int32_t EntryCount = 0;
  // Set when the item was removed; flagged sets are purged later.
  bool Deleted = false;

  friend bool operator==(const PropertySet&, const PropertySet&) = default;
};

}  // namespace qorven
