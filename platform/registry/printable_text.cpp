/*
 * Escapes text for display: PrintableText decodes it one UTF-8 sequence at a time and keeps each
 * well-formed, non-control character as its own bytes, writing every other byte as \xNN;
 * PrintableLines splits at line feeds, passes each line through PrintableText and puts the breaks
 * back.
 */
#include "platform/registry/printable_text.h"

#include "platform/registry/utf.h"

namespace qorven {

namespace {

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

std::string PrintableText(std::string_view text) {
  constexpr const char* kHex = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    bool wellFormed = false;
    // The loop advances only through this call, so `bytes` is exactly what was consumed, whether
    // well-formed or not.
    const char32_t c = DecodeUtf8(text, i, &wellFormed);
    const std::string_view bytes = text.substr(start, i - start);
    if (wellFormed && !isControl(c)) {
      out.append(bytes);
      continue;
    }
    for (const char byte : bytes) {
      const auto value = static_cast<unsigned char>(byte);
      out += {'\\', 'x', kHex[value >> 4], kHex[value & 15]};
    }
  }
  return out;
}

std::string PrintableLines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (;;) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    const bool crlf = end != std::string_view::npos && line.ends_with('\r');
    if (crlf) line.remove_suffix(1);
    out += PrintableText(line);
    if (end == std::string_view::npos) return out;
    out += crlf ? "\r\n" : "\n";
    text.remove_prefix(end + 1);
  }
}

}  // namespace qorven
