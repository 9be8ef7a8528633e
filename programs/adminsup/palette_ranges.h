#pragma once

#include <vector>

#include "programs/adminsup/surface_colouring.h"
#include "programs/common/line_table.h"

namespace qorven {

// Elevation bands from an elevation palette: one band of height `interval` from
// `lowest` upwards per sampled palette line, the last one ending at `highest`.
// Lines are sampled every k = round(n / (highest - lowest) * interval) lines (n the
// index of the last line); with k = 0 every line is used. Bounds in the default
// number text of `decimalSeparator`, colours as whole numbers.
std::vector<ColourRange> BuildSurfacePalette(const LineTable& palette, double interval, double lowest, double highest,
                                             char decimalSeparator);

// The ranges of a slope palette as they are: bounds and colours read in the user's
// form or the full-stop form (LocaleOrFullStopNumber), colours taken to whole
// numbers, and all written in the default number text with "." whatever the
// locale, as the colouring reads the list and as the suite's palettes are written.
// Raises Type mismatch (13) for a line whose five fields are not numbers.
std::vector<ColourRange> LoadSurfacePalette(const LineTable& palette, char decimalSeparator);

// A palette file's text: each range's five fields joined by single blanks, CR LF after
// each line. The colouring window's list holds the same fields joined by TAB.
std::string PaletteFileText(const std::vector<ColourRange>& ranges);

}  // namespace qorven
