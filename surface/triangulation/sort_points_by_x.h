#pragma once

#include <cstdint>
#include <vector>

#include "surface/support/types.h"

namespace qorven {

// Sorts the records First..Last of Vertices in place by ascending X with a
// partition sort (middle pivot, exchanges of whole records). Not stable: records of
// equal X may change their relative order, always in the same way for the same
// input. Raises Subscript out of range (9) when the range is outside the table.
void SortPointsByX(std::int32_t First, std::int32_t Last, std::vector<VertexRecord>& Vertices);

}  // namespace qorven
