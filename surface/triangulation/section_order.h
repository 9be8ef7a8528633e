#pragma once

#include <vector>

#include "surface/support/types.h"

namespace qorven {

// Puts section points in the order of the exchange sort on their distances (T): for each
// position i in turn and each later position j, the two points change places when the
// distance at i is greater than the one at j. The result ascends by T; points of equal T
// end in the order that sort gives them, which is not always the order they came in, and
// points whose T is not a number stay in their places. Takes time in n log n.
void OrderByDistance(std::vector<VertexRecord>& points);

}  // namespace qorven
