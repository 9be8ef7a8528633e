#pragma once

#include <string_view>

namespace qorven {

// Whether a surface name can serve as the base name of the surface's files: not
// empty, not "." or "..", and without "/", "\", the wildcards "*" and "?" (a name
// that a file pattern would read as many files) or control characters.
bool IsPlainName(std::string_view name);

// Raises Bad file name or number (52), naming the name, unless it is a plain name.
void RequirePlainName(std::string_view name);

}  // namespace qorven
