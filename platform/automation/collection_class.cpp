/*
 * Builds the automation class for a collection of point lists: Count, Add taking a PointList
 * object, and Item and Remove taking a 1-based index that is checked against the current count
 * before the collection sees it.
 */
#include "platform/automation/library_classes.h"
#include "platform/automation/library_tables.h"
#include "surface/geometry/point_list.h"
#include "surface/support/collection.h"

namespace qorven {

namespace {

using Lines = Collection<PointList>;

// An automation collection refuses a bad index as an invalid argument.
std::int32_t checkedIndex(const Lines& lines, std::int32_t index) {
  // Valid indices run from 1 to Count: with 3 lines, 0 and 4 both raise, and an empty collection
  // refuses every index.
  if (index < 1 || index > lines.Count()) Raise(errInvalidProcedureCall);
  return index;
}

}  // namespace

ClassInfo CollectionClass() {
  return ClassBuilder<Lines>(kCollection)
      .Property("Count", tLong, [](Lines& c) { return Variant(c.Count()); })
      .Method("Item", {ByRef("Index", tLong)}, ObjectOf(kPointList),
              [](Lines& c, CallArgs& a) { return Variant(c.Item(checkedIndex(c, a.Long(0)))); })
      .Sub("Add", {ByRef("Item", ObjectOf(kPointList))},
           [](Lines& c, CallArgs& a) { c.Add(a.Object<PointList>(0)); })
      .Sub("Remove", {ByRef("Index", tLong)}, [](Lines& c, CallArgs& a) { c.Remove(checkedIndex(c, a.Long(0))); })
      .Build();
}

}  // namespace qorven
