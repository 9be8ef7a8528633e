#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "surface/support/variant.h"

namespace qorven {

// The most objects one connection may hold at once, so that no client makes the
// server grow without bound.
constexpr std::size_t kHandleBudget = 100000;

// The description of the error that refuses a handle past kHandleBudget.
std::string HandleBudgetText();

// The objects one connection holds, by handle. The same object always has the same
// handle on one table, counted once per time it was handed out; handles are unique
// in the process, so a handle of another connection is unknown here.
class HandleTable {
 public:
  // The object's handle, adding one reference (a new handle the first time). Raises
  // Out of memory (7) with HandleBudgetText(), adding nothing, when the table holds
  // kHandleBudget handles and the object is not among them.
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
