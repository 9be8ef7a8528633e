#pragma once

#include <string>
#include <string_view>

namespace qorven {

// Texts compared "without regard to case" use this one fixed simple Unicode case
// fold (Latin, Greek and Cyrillic letters), so the result never depends on the
// machine's locale. Input and output are UTF-8; bytes that are not part of
// well-formed UTF-8 are kept as they stand: they match only the same bytes, never a
// character that they might be read as (an overlong form of "a" is not "a").
std::string CaseFold(std::string_view text);

// Whether two UTF-8 texts are equal under CaseFold.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// The text in capitals, as texts that the suite keeps in Windows-1252 are put in
// capitals: every small letter of that code page (a to z, à to þ but ÷, and š, œ,
// ž, ÿ) becomes its capital; ß, µ and everything else stay, so the result never
// depends on the machine's locale. Input and output are UTF-8; bytes that are not
// part of well-formed UTF-8 are kept as they stand, as in CaseFold.
std::string InCapitals(std::string_view text);

}  // namespace qorven
