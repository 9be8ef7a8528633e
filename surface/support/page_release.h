#pragma once

namespace qorven {

// Gives the memory pages that lie wholly within [begin, end) back to the system; the
// bytes there read as zeros afterwards. For a large table read once from front to
// back before it is freed: what has been read stops counting while the rest is read.
void ReleasePages(const void* begin, const void* end);

}  // namespace qorven
