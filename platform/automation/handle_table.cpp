/*
 * Gives each object a connection holds one integer handle. entries_ maps a handle to its object
 * and reference count, byObject_ maps the object back to its handle, and Add and Release keep the
 * two maps matched.
 */
#include "platform/automation/handle_table.h"

#include "surface/support/automation_error.h"

namespace qorven {

namespace {
// The counter is shared by every table, so handles never repeat across connections. It only grows,
// so a released handle is never reused.
std::int64_t nextHandle = 1;  // the server runs on one thread
}  // namespace

std::string HandleBudgetText() {
  return "Out of memory: a connection may hold at most " + std::to_string(kHandleBudget) +
         " objects; release some first";
}

std::int64_t HandleTable::Add(const ObjectRef& object) {
  const auto known = byObject_.find(object.get());
  // Handing out a known object again only adds a reference, so it never counts against the budget.
  if (known != byObject_.end()) {
    ++entries_[known->second].references;
    return known->second;
  }
  if (entries_.size() >= kHandleBudget) Raise(errOutOfMemory, HandleBudgetText());
  const std::int64_t handle = nextHandle++;
  entries_[handle] = Entry{object, 1};
  byObject_[object.get()] = handle;
  return handle;
}

ObjectRef HandleTable::Find(std::int64_t handle) const {
  const auto found = entries_.find(handle);
  return found == entries_.end() ? nullptr : found->second.object;
}

bool HandleTable::Release(std::int64_t handle) {
  const auto found = entries_.find(handle);
  if (found == entries_.end()) return false;
  // The byObject_ entry goes with the last reference, so a later Add of the same object gets a
  // fresh handle.
  if (--found->second.references == 0) {
    byObject_.erase(found->second.object.get());
    entries_.erase(found);
  }
  return true;
}

}  // namespace qorven
