#pragma once

#include <string>
#include <string_view>

namespace qorven {

// Text on disk is Windows-1252; text in memory is UTF-8.

// Converts Windows-1252 bytes to UTF-8. The five bytes that the code page leaves
// undefined (81, 8D, 8F, 90, 9D) become the control characters of the same value.
std::string Cp1252ToUtf8(std::string_view bytes);

// Converts UTF-8 to Windows-1252. A character the code page cannot hold, and a
// malformed UTF-8 sequence, become "?".
std::string Utf8ToCp1252(std::string_view text);

}  // namespace qorven
