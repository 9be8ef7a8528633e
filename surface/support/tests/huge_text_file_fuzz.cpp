// Reads arbitrary bytes as a text file through HugeTextFile. The first byte chooses
// the encoding (bit 0: UTF-16) and the buffer size (the other bits: 2 to 256 bytes);
// the rest is the file. Reading line by line must give one line per line end, one more
// for characters after the last, and then be at the end; SkipLines after a Rewind must
// count the same lines. Nothing may crash or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "surface/support/automation_error.h"
#include "surface/support/huge_text_file.h"
#include "tests/support/temp_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto folder = qorven::testing_support::TempFolder::InMemory();
  if (size == 0) return 0;
  const bool unicode = (data[0] & 1) != 0;
  const std::int32_t bufferSize = 2 + (data[0] >> 1) * 2;
  const std::string name = folder.Write("text", {reinterpret_cast<const char*>(data) + 1, size - 1});

  // A line ends at each LF (a 0A 00 character in UTF-16, an odd last byte being no
  // character); characters after the last LF make one line more. A leading
  // byte-order mark is no character of a UTF-16 file.
  const std::size_t step = unicode ? 2 : 1;
  const bool mark = unicode && size >= 3 && data[1] == 0xFF && data[2] == 0xFE;
  std::size_t lineEnds = 0;
  std::size_t trailing = 0;
  for (std::size_t i = mark ? 3 : 1; i + step <= size; i += step) {
    ++trailing;
    if (data[i] == '\n' && (!unicode || data[i + 1] == 0)) {
      ++lineEnds;
      trailing = 0;
    }
  }
  const std::size_t expected = lineEnds + (trailing > 0 ? 1 : 0);

  qorven::HugeTextFile file;
  file.OpenFile(name, qorven::HTF_ACCESS_READ, qorven::HTF_CREATE_DEFAULT, qorven::HTF_SHARE_NONE, bufferSize,
                false, unicode);
  std::size_t lines = 0;
  while (!file.Eof()) {
    file.ReadLine();
    if (++lines > expected) __builtin_trap();
  }
  if (lines != expected) __builtin_trap();
  // After a Rewind the mark is read as a character of the first line.
  file.Rewind();
  file.SkipLines(qorven::Variant(static_cast<std::int32_t>(expected + 2)));
  if (!file.Eof() || file.LineCount().ToDouble() != static_cast<double>(expected + (mark && expected == 0 ? 1 : 0))) {
    __builtin_trap();
  }
  try {
    file.ReadLine();
    __builtin_trap();
  } catch (const qorven::AutomationError& error) {
    if (error.Number() != qorven::HTF_READ_PAST_EOF) __builtin_trap();
  }
  return 0;
}
