#pragma once

#include <string>
#include <string_view>

namespace qorven {

// Texts compared "without regard to case" use this one fixed simple Unicode case
// fold (Latin, Greek and Cyrillic letters), so the result never depends on the
// machine's locale. Input and output are UTF-8.
std::string CaseFold(std::string_view text);

// Whether two UTF-8 texts are equal under CaseFold.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace qorven
