#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qorven {

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t c);

// Decodes the UTF-8 sequence that starts at text[i] and moves i past it. A
// malformed sequence gives U+FFFD, and i moves past the bytes that were examined.
char32_t DecodeUtf8(std::string_view text, std::size_t& i);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// UTF-8 to UTF-16; a malformed sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

}  // namespace qorven
