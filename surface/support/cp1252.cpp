/*
 * Converts between Windows-1252 bytes and UTF-8 through one table of the code points for bytes
 * 80..9F; every other byte equals its code point. Reading looks each byte up directly, and writing
 * searches the table for the code point.
 */
#include "surface/support/cp1252.h"

#include <array>
#include <cstdint>

#include "platform/registry/utf.h"

namespace qorven {

namespace {

// Code points of bytes 80..9F; the others map to themselves.
constexpr std::array<char32_t, 32> high = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char toCp1252(char32_t c) {
  // Code points 80..9F are not passed straight through: they go to the table search, so only those
  // the table holds get a byte and the rest become "?".
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (std::size_t i = 0; i < high.size(); ++i) {
    if (high[i] == c) return static_cast<char>(0x80 + i);
  }
  return '?';
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char byte : bytes) {
    const auto b = static_cast<std::uint8_t>(byte);
    AppendUtf8(out, (b >= 0x80 && b < 0xA0) ? high[b - 0x80] : b);
  }
  return out;
}

std::string Utf8ToCp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // The loop has no step of its own; DecodeUtf8 moves i past each sequence it reads.
  for (std::size_t i = 0; i < text.size();) out += toCp1252(DecodeUtf8(text, i));
  return out;
}

}  // namespace qorven
