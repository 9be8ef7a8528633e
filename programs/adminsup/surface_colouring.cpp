/*
 * Produces the coloured-triangle lines of a surface, by slope or by elevation, and passes each
 * line to a sink supplied by the caller. ColourBySlope gives each triangle the colour of the first
 * range whose two angles bracket its slope. ColourByElevation repeatedly splits the surface at
 * band levels and writes each lower piece in its band's colour. Both build their lines with
 * ColouredTriangleLine, which puts the mode, colour and slope cosine ahead of the three corners.
 * Both report progress through an optional callback.
 */
#include "programs/adminsup/surface_colouring.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "programs/common/leading_number.h"
#include "programs/common/skip_failure.h"
#include "programs/common/tin_text.h"
#include "surface/support/number_text.h"
#include "surface/support/rounding.h"
#include "surface/support/status.h"

namespace qorven {
namespace {

constexpr std::int32_t kWhite = 16777215;

double Field(const ColourRange& range, std::size_t index) {
  return index < range.size() ? LeadingNumber(range[index]) : 0;
}

double Radians(double degrees) { return degrees / 180 * 3.14159265358979; }

std::string TriangleLine(const TriangleMesh& surface, std::int32_t t, ColouringMode mode, std::int32_t colour,
                         char separator) {
  double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0, x3 = 0, y3 = 0, z3 = 0;
  surface.GetTriangle(t, x1, y1, z1, x2, y2, z2, x3, y3, z3);
  return ColouredTriangleLine(mode, colour, x1, y1, z1, x2, y2, z2, x3, y3, z3, separator);
}

void WriteAll(const TriangleMesh& surface, std::int32_t colour, char separator, const ColouredLineSink& write) {
  const std::int32_t count = surface.TriangleCount;
  // WriteAll always writes with the elevation mode, since ColourByElevation is its only caller.
  for (std::int32_t t = 1; t <= count; ++t) write(TriangleLine(surface, t, kColourByElevation, colour, separator));
}

}  // namespace

double SlopeCosine(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3, double z3) {
  // The cross product of edges P1→P2 and P2→P3 gives a normal to the triangle.
  const double nx = (y2 - y1) * (z3 - z2) - (z2 - z1) * (y3 - y2);
  const double ny = (z2 - z1) * (x3 - x2) - (x2 - x1) * (z3 - z2);
  const double nz = (x2 - x1) * (y3 - y2) - (y2 - y1) * (x3 - x2);
  const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
  // |nz| / |n| is the cosine of the slope angle, so a flat triangle gives 1. For example, (0,0,0),
  // (1,0,1), (1,1,1) gives n = (-1,0,1) and a cosine of about 0.707, a 45° slope. A zero-length
  // normal counts as flat.
  return length > 0 ? std::abs(nz) / length : 1;
}

std::int32_t RangeColourValue(const ColourRange& range) {
  const auto component = [&](std::size_t index) {
    const double value = std::clamp(Field(range, index), 0.0, 255.0);
    return RoundToInt32(value);
  };
  // Each of fields 2 to 4 is clamped to 0–255 and rounded before packing. For example, 255, 128, 0
  // gives 255 * 65536 + 128 * 256 + 0 = 16744448.
  return component(2) * 65536 + component(3) * 256 + component(4);
}

std::string ColouredTriangleLine(ColouringMode mode, std::int32_t colour, double x1, double y1, double z1, double x2,
                                 double y2, double z2, double x3, double y3, double z3, char decimalSeparator) {
  const double cosine = SlopeCosine(x1, y1, z1, x2, y2, z2, x3, y3, z3);
  // The cosine is written with two decimals, using the caller's separator.
  return "(" + std::to_string(mode) + " " + std::to_string(colour) + " " +
         FormatNumber(cosine, "0.00", decimalSeparator) + " " +
         CornerGroupsLine({{x1, y1, z1}, {x2, y2, z2}, {x3, y3, z3}}, decimalSeparator) + ")";
}

void ColourBySlope(const TriangleMesh& surface, const std::vector<ColourRange>& ranges, char decimalSeparator,
                   const ColouredLineSink& write, const ColouringProgress& progress) {
  const std::int32_t count = surface.TriangleCount;
  for (std::int32_t t = 1; t <= count; ++t) {
    double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0, x3 = 0, y3 = 0, z3 = 0;
    surface.GetTriangle(t, x1, y1, z1, x2, y2, z2, x3, y3, z3);
    const double c = SlopeCosine(x1, y1, z1, x2, y2, z2, x3, y3, z3);
    // With no ranges, every triangle gets colour 0. With ranges, a triangle that no range brackets
    // gets kWhite.
    std::int32_t colour = ranges.empty() ? 0 : kWhite;
    for (const ColourRange& range : ranges) {
      // Fields 0 and 1 are angles in degrees, and the cosine falls as the angle rises. A range
      // from 10 to 30 therefore accepts cosines from about 0.985 down to about 0.866. Both ends
      // are inclusive, so at a shared bound the earlier range wins.
      if (std::cos(Radians(Field(range, 0))) >= c && c >= std::cos(Radians(Field(range, 1)))) {
        colour = RangeColourValue(range);
        break;
      }
    }
    write(ColouredTriangleLine(kColourBySlope, colour, x1, y1, z1, x2, y2, z2, x3, y3, z3, decimalSeparator));
    if (progress) progress(t, count);
  }
}

void ColourByElevation(const std::shared_ptr<TriangleMesh>& surface, double lowest, double interval,
                       const std::vector<ColourRange>& ranges, char decimalSeparator, const ColouredLineSink& write,
                       const std::function<void(const ColourRange&)>& bandColour, const ColouringProgress& progress) {
  // A band's split walks the working surface: the triangles that reach above the
  // levels before it, which their highest corners tell.
  std::vector<double> tops;
  const std::int32_t count = surface ? surface->TriangleCount : 0;
  tops.reserve(static_cast<std::size_t>(std::max(count, 0)));
  // A triangle that cannot be read, which no split walks either, ends the count.
  (void)SkipFailure([&] {
    for (std::int32_t t = 1; t <= count; ++t) {
      double x = 0, y = 0, z1 = 0, z2 = 0, z3 = 0;
      surface->GetTriangle(t, x, y, z1, x, y, z2, x, y, z3);
      tops.push_back(std::max({z1, z2, z3}));
    }
  });
  std::sort(tops.begin(), tops.end());
  const auto reaching = [&](double level) {
    // Counts the triangles whose highest corner lies strictly above level, by binary search over
    // the sorted tops.
    return static_cast<std::int64_t>(tops.end() - std::upper_bound(tops.begin(), tops.end(), level));
  };
  std::int64_t total = 0;
  double level = lowest;
  // There is one more level than there are bands, so total also covers the remaining surface
  // written after the loop.
  for (std::size_t k = 0; k <= ranges.size(); ++k, level += interval) total += reaching(level);
  std::int64_t done = 0;

  std::shared_ptr<TriangleMesh> working = surface;
  std::int32_t colour = 0;
  level = lowest;
  for (const ColourRange& range : ranges) {
    // done advances before the split, by the triangles reaching above this band's lower level.
    done += reaching(level);
    level += interval;
    // Once the working surface is missing or empty, later bands still advance done but write
    // nothing.
    if (!working || working->TriangleCount == 0) continue;
    std::shared_ptr<TriangleMesh> below, above;
    {
      const SilencedStatus silenced;  // the pieces of cut triangles are triangulated and merged
      // A level that has run past the numbers, which the split refuses, lies beyond every
      // elevation as the largest number does.
      constexpr double largest = std::numeric_limits<double>::max();
      working->HorizontalSplitSimple(std::clamp(level, -largest, largest), below, above);
    }
    if (!below || !above) break;  // the split was interrupted: the rest is written as it stands
    working = above;
    // An empty band writes nothing and skips bandColour, so colour keeps the value of the last
    // band written.
    if (below->TriangleCount == 0) continue;
    if (bandColour) bandColour(range);
    colour = RangeColourValue(range);
    WriteAll(*below, colour, decimalSeparator, write);
    if (progress) progress(done, total);
  }
  // What remains above the last level, or the whole working surface after an interrupted split, is
  // written in the last band's colour, or in 0 if no band was written.
  if (working) WriteAll(*working, colour, decimalSeparator, write);
  if (progress) progress(total, total);
}

}  // namespace qorven
