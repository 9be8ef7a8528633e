#pragma once

#include <cstddef>
#include <vector>

#include "surface/support/types.h"

namespace qorven {

// Leaves in positions[from..] one element for each plan position found there: elements
// whose X and Y are the same finite numbers to the bit count once; an element with an X
// or Y that is not a finite number, which a lookup may never find, is always kept. The
// order of what is left is not kept. A table of positions to be looked up or added (a
// hash's extent and room) needs no repeats: once a position is added, each repeat of it
// finds it.
void DropRepeatedPositions(std::vector<VertexRecord>& positions, std::size_t from);

}  // namespace qorven
