#include "platform/registry/case_fold.h"

#include "platform/registry/utf.h"

namespace qorven {

namespace {

char32_t foldCodePoint(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  if (c == 0xB5) return 0x3BC;  // micro sign folds to Greek mu
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149) return c;
    if (c == 0x178) return 0xFF;
    if (c == 0x17F) return 's';
    const bool oddIsUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (oddIsUpper) return (c % 2 == 1) ? c + 1 : c;
    return (c % 2 == 0) ? c + 1 : c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return c + 37;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 63;
  if (c == 0x3C2) return 0x3C3;  // final sigma
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  return c;
}

// The capital of a small letter of Windows-1252; any other character as it is.
char32_t capitalOf(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  switch (c) {
    case 0x161: return 0x160;  // s caron
    case 0x153: return 0x152;  // oe
    case 0x17E: return 0x17D;  // z caron
    case 0xFF: return 0x178;   // y diaeresis
    default: return c;
  }
}

// The text with each character replaced by what `map` makes of it. A sequence
// that is not well-formed UTF-8 decodes as U+FFFD, which neither map changes: its
// bytes are copied as they stand, so that they equal only themselves and never a
// character they might be taken for (an overlong "a" stays apart from "a").
template <class Map>
std::string mapped(std::string_view text, Map map) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const char32_t c = DecodeUtf8(text, i);
    const char32_t replacement = map(c);
    if (replacement == c) {
      out.append(text.substr(start, i - start));
    } else {
      AppendUtf8(out, replacement);
    }
  }
  return out;
}

}  // namespace

std::string InCapitals(std::string_view text) { return mapped(text, capitalOf); }

std::string CaseFold(std::string_view text) { return mapped(text, foldCodePoint); }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) { return CaseFold(a) == CaseFold(b); }

}  // namespace qorven
