#pragma once

#include <vector>

#include "programs/adminsup/surface_colouring.h"
#include "programs/common/line_table.h"

namespace qorven {

// A range as a palette file line (fields joined by single blanks) and as an entry of
// the colouring window's list (fields joined by TAB).
struct PaletteRange {
  ColourRange fileFields;
  ColourRange listFields;
};

// Elevation bands from an elevation palette: one band of height `interval` from
// `lowest` upwards per sampled palette line, the last one ending at `highest`.
// Lines are sampled every k = round(n / (highest - lowest) * interval) lines (n the
// index of the last line); with k = 0 every line is used. Bounds in the default
// number text of `decimalSeparator`, colours as whole numbers.
std::vector<PaletteRange> BuildSurfacePalette(const LineTable& palette, double interval, double lowest, double highest,
                                              char decimalSeparator);

// The ranges of a slope palette as they are: bounds and colours read by the user's
// form; the file keeps each value after a reading with "." (as the suite's palettes
// are written), the list the values themselves. Raises Type mismatch (13) for a
// line whose five fields are not numbers.
std::vector<PaletteRange> LoadSurfacePalette(const LineTable& palette, char decimalSeparator);

// A palette file's text: each range's five fields joined by single blanks, CR LF after
// each line.
std::string PaletteFileText(const std::vector<ColourRange>& ranges);

}  // namespace qorven
