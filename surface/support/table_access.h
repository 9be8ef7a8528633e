#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "surface/support/automation_error.h"
#include "surface/support/work_budget.h"

// Access to the 1-based tables of the surface classes: element 0 is a spare, the public
// count fields may be written by clients, so every access is checked against the real
// table and raises Subscript out of range (9) beyond it.
namespace qorven {

// The count after one more element; Overflow (6) past the 32-bit range.
inline std::int32_t GrownCount(std::int32_t count) {
  if (count == std::numeric_limits<std::int32_t>::max()) Raise(errOverflow);
  return count + 1;
}

// Makes a table 0..count, keeping its contents. A client may have written a negative
// count into the public field, or one past the table: more than TableGrowthBudget
// records past its end raise Out of memory (7).
template <class Record>
void ResizeTable(std::vector<Record>& table, std::int32_t count) {
  if (count < 0) Raise(errSubscriptOutOfRange);
  RequireTableGrowth(table.size(), count);
  table.resize(static_cast<std::size_t>(count) + 1);
}

// Makes `record` element `count` of a table that is to end there: appended when the
// table ends just before it, so that it is written once; written in place otherwise.
template <class Record>
Record& PutLastRecord(std::vector<Record>& table, std::int32_t count, const Record& record) {
  if (table.size() == static_cast<std::size_t>(count)) return table.emplace_back(record);
  ResizeTable(table, count);
  return table[static_cast<std::size_t>(count)] = record;
}

template <class Table>
auto& TableElement(Table& table, std::int32_t i) {
  if (i < 0 || static_cast<std::size_t>(i) >= table.size()) Raise(errSubscriptOutOfRange);
  return table[static_cast<std::size_t>(i)];
}

// Elements 1..count of a table (none for a count below 1).
template <class Table>
auto UsedElements(Table& table, std::int32_t count) {
  using Elements = decltype(std::span(table));
  if (count < 1) return Elements{};
  if (static_cast<std::size_t>(count) >= table.size()) Raise(errSubscriptOutOfRange);
  return Elements(table).subspan(1, static_cast<std::size_t>(count));
}

}  // namespace qorven
