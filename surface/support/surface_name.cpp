/*
 * Checks that a surface name can be a file's base name, and raises error 52 naming it when it
 * cannot; bytes are tested one at a time, so bytes of 0x80 and above pass.
 */
#include "surface/support/surface_name.h"

#include <string>

#include "surface/support/automation_error.h"

namespace qorven {

bool IsPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || c == '*' || c == '?' || byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

void RequirePlainName(std::string_view name) {
  if (!IsPlainName(name)) {
    Raise(errBadFileNameOrNumber, "The surface name \"" + std::string(name) + "\" cannot be used as a file name");
  }
}

}  // namespace qorven
