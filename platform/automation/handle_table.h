#pragma once

#include <cstdint>
#include <map>

#include "surface/support/variant.h"

namespace qorven {

// The objects one connection holds, by handle. The same object always has the same
// handle on one table, counted once per time it was handed out; handles are unique
// in the process, so a handle of another connection is unknown here.
class HandleTable {
 public:
  // The object's handle, adding one reference (a new handle the first time).
  std::int64_t Add(const ObjectRef& object);

  // The object of a handle; nullptr when this table holds no such handle.
  ObjectRef Find(std::int64_t handle) const;

  // Drops one reference; the handle goes with its last. False when no such handle.
  bool Release(std::int64_t handle);

  // The number of handles held.
  std::size_t Count() const { return entries_.size(); }

  void Clear() {
    entries_.clear();
    byObject_.clear();
  }

 private:
  struct Entry {
    ObjectRef object;
    std::int64_t references = 0;
  };
  std::map<std::int64_t, Entry> entries_;
  std::map<const AutomationObject*, std::int64_t> byObject_;
};

}  // namespace qorven
