/*
 * Splits and joins command-line text and trims blanks.
 */
#include "programs/common/command_line.h"

namespace qorven {

std::string JoinArguments(int argc, const char* const* argv) {
  std::string line;
  // Starting at 1 skips the program's name, so argc of 1 gives an empty text.
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

std::vector<std::string> SplitFields(const std::string& text, char separator) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t found; (found = text.find(separator, start)) != std::string::npos; start = found + 1) {
    fields.push_back(text.substr(start, found - start));
  }
  // The part after the last separator is always a field: "a,,b" gives "a", "", "b", and "" gives
  // one empty field.
  fields.push_back(text.substr(start));
  return fields;
}

std::string TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  // Only spaces count as blanks, and a text made only of them gives an empty string.
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace qorven
