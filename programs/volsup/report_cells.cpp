#include "programs/volsup/report_cells.h"

#include <algorithm>

namespace qorven {

namespace {

// The number of UTF-8 characters: every byte that does not continue a sequence.
int characterCount(const std::string& text) {
  return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

}  // namespace

std::string PadLeft(const std::string& text, const std::string& pad, int width) {
  std::string padded;
  for (int n = characterCount(text); n < width; ++n) padded += pad;
  return padded + text;
}

std::string ReportCells(const std::string& first, const std::string& second, const std::string& third) {
  constexpr int kCellWidth = 12;
  return PadLeft(first, " ", kCellWidth) + "\t" + PadLeft(second, " ", kCellWidth) + "\t" +
         PadLeft(third, " ", kCellWidth);
}

}  // namespace qorven
