/*
 * Accepts a name only when it is not empty, "." or "..", and holds no separator, wildcard or
 * control byte.
 */
#include "programs/common/surface_name.h"

namespace qorven {

bool IsPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || c == '*' || c == '?' || byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

}  // namespace qorven
