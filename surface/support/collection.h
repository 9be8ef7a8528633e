#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "surface/support/automation_error.h"
#include "surface/support/variant.h"

namespace qorven {

// A 1-based collection of library objects, as automation clients see it: constraint
// lists, contour results, overlay outputs. Items are shared, never copied.
template <class T>
class Collection : public AutomationObject {
 public:
  using Reference = std::shared_ptr<T>;

  const char* ClassName() const override { return "Collection"; }

  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }

  void Add(Reference item) { items_.push_back(std::move(item)); }
  // Makes room for n items in all, so that adding up to that many allocates once.
  void Reserve(std::size_t n) { items_.reserve(n); }

  // Item 1..Count; raises Subscript out of range (9) otherwise.
  const Reference& Item(std::int32_t index) const {
    checkIndex(index);
    return items_[static_cast<std::size_t>(index - 1)];
  }

  // Removes item 1..Count; raises Subscript out of range (9) otherwise.
  void Remove(std::int32_t index) {
    checkIndex(index);
    items_.erase(items_.begin() + (index - 1));
  }

  void Clear() { items_.clear(); }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  void checkIndex(std::int32_t index) const {
    if (index < 1 || index > Count()) Raise(errSubscriptOutOfRange);
  }

  std::vector<Reference> items_;
};

}  // namespace qorven
