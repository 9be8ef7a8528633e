#pragma once

#include <vector>

#include "surface/support/types.h"

namespace qorven {

// Puts section points in the order of the exchange sort on their distances (T): for each
// position i in turn and each later position j, the two points change places when the
// distance at i is greater than the one at j. The result ascends by T; points of equal T
// end in the order that sort gives them, which is not always the order they came in.
// Where the exchange sort itself must run (two points at one distance beyond the least,
// or a distance that is not a number), more than ExchangeOrderBudget points raise
// Overflow (6), the points left as they were.
void OrderByDistance(std::vector<VertexRecord>& points);

}  // namespace qorven
