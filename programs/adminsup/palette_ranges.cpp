/*
 * Converts palette line tables into colour ranges, and ranges back into palette text.
 * BuildSurfacePalette samples an elevation palette into bands between two elevations.
 * LoadSurfacePalette normalises a slope palette's five numeric fields, and PaletteFileText
 * serialises any list of ranges. Each range holds five text fields: two bounds, then three colour
 * values.
 */
#include "programs/adminsup/palette_ranges.h"

#include <cmath>
#include <string>

#include "programs/common/leading_number.h"
#include "programs/common/skip_failure.h"
#include "surface/support/automation_error.h"
#include "surface/support/number_text.h"
#include "surface/support/rounding.h"

namespace qorven {
namespace {

// A whole number of a palette field read with "." as the separator; 0 when the field
// is missing or its value is beyond 32 bits, a 64-bit float's range included.
std::int32_t WholeField(const std::vector<std::string>& line, std::size_t index) {
  if (index >= line.size()) return 0;
  double value = 0;
  // A field that LeadingNumber cannot read counts as 0 instead of stopping the palette.
  if (!SkipFailure([&] { value = LeadingNumber(line[index]); })) return 0;
  return std::abs(value) < 2147483647.0 ? RoundToInt32(value) : 0;
}

}  // namespace

std::vector<ColourRange> BuildSurfacePalette(const LineTable& palette, double interval, double lowest, double highest,
                                             char decimalSeparator) {
  // n is the index of the last line. For example, with 11 lines, lowest 100 and highest 200, n =
  // 10: interval 20 gives step 2, so every other line is used, while interval 5 gives 0.5, which
  // rounds to 0, so every line is used.
  const auto n = static_cast<double>(palette.size()) - 1;
  std::int64_t k = 0;
  if (highest != lowest) {
    const double step = n / (highest - lowest) * interval;
    // A step that is non-finite or outside 32 bits leaves k at 0, so every line is used.
    if (std::isfinite(step) && std::abs(step) < 2147483647.0) k = RoundToInt32(step);
  }
  std::vector<ColourRange> ranges;
  double level = lowest;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    if (k != 0 && static_cast<std::int64_t>(i) % k != 0) continue;
    // The band that reaches highest is clipped to it and ends the list, so there can be fewer
    // bands than sampled lines.
    const bool last = level + interval >= highest;
    const double to = last ? highest : level + interval;
    ranges.push_back({NumberText(level, decimalSeparator), NumberText(to, decimalSeparator),
                      std::to_string(WholeField(palette[i], 2)), std::to_string(WholeField(palette[i], 3)),
                      std::to_string(WholeField(palette[i], 4))});
    if (last) break;
    level += interval;
  }
  return ranges;
}

std::vector<ColourRange> LoadSurfacePalette(const LineTable& palette, char decimalSeparator) {
  std::vector<ColourRange> ranges;
  for (const auto& line : palette) {
    if (line.size() < 5) Raise(errTypeMismatch);
    ColourRange range;
    for (std::size_t f = 0; f < 5; ++f) {
      double value = LocaleOrFullStopNumber(line[f], decimalSeparator);
      // Fields 2 to 4 are the colour values and are rounded to 16-bit whole numbers, while the two
      // bounds keep their fractions.
      if (f >= 2) value = RoundToInt16(value);
      range.push_back(NumberText(value, '.'));
    }
    ranges.push_back(std::move(range));
  }
  return ranges;
}

std::string PaletteFileText(const std::vector<ColourRange>& ranges) {
  std::string text;
  for (const ColourRange& range : ranges) {
    for (std::size_t f = 0; f < range.size(); ++f) text += (f > 0 ? " " : "") + range[f];
    text += "\r\n";
  }
  return text;
}

}  // namespace qorven
