#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qorven {

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t c);

// Decodes the UTF-8 sequence that starts at text[i] and moves i past it. Only the
// well-formed sequences of the Unicode standard decode: an overlong form, a
// surrogate, a code point past U+10FFFF, a sequence cut short, a stray
// continuation byte and a byte that never occurs in UTF-8 give U+FFFD, and i moves
// past the sequence's maximal subpart (the longest start of a well-formed
// sequence, at least one byte), so that what follows is decoded in its own right.
// wellFormed, when given, tells which of the two it was: a well-formed U+FFFD
// (EF BF BD) is told from a substitute only so.
char32_t DecodeUtf8(std::string_view text, std::size_t& i, bool* wellFormed = nullptr);

// Whether the whole text is well-formed UTF-8 (DecodeUtf8).
bool IsWellFormedUtf8(std::string_view text);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// UTF-8 to UTF-16; an ill-formed sequence becomes U+FFFD (DecodeUtf8).
std::u16string Utf8ToUtf16(std::string_view text);

}  // namespace qorven
