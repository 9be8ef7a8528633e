#pragma once

#include <string>
#include <string_view>

namespace qorven {

// The text as a message may show it, whoever wrote it (a server's file name, a
// name typed elsewhere in another encoding): each byte that is not part of
// well-formed UTF-8 (DecodeUtf8), and each control character, C0 (U+0000 to
// U+001F), DEL or C1 (U+0080 to U+009F), is written as "\x" and two lowercase
// hexadecimal digits per byte ("\x1b", "\xc2\x9b"). What is left cannot steer a
// terminal. A backslash is kept as it stands, so two texts that differ may show
// alike: the four characters "\x1b" show as ESC does.
std::string PrintableText(std::string_view text);

// A message of several lines as PrintableText shows each line: the line breaks,
// "\n" and "\r\n", are kept; any other control character is written out.
std::string PrintableLines(std::string_view text);

}  // namespace qorven
