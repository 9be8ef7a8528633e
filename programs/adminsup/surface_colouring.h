#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "surface/tin/triangle_mesh.h"

namespace qorven {

// One colour range of the colouring window's list: from, to, red, green, blue as
// texts, exactly as the list holds them (TAB-joined in the list).
using ColourRange = std::vector<std::string>;

// The colouring mode written into every line of a coloured triangle list.
enum ColouringMode : int { kColourByElevation = 0, kColourBySlope = 1 };

// The cosine of the angle between the triangle's plane and the horizontal: 1 level,
// 0 vertical, whatever the vertex order. A triangle without area counts as level.
double SlopeCosine(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3, double z3);

// A range's colour for the CAD host, red * 65536 + green * 256 + blue; each
// component is read with "." as the decimal separator, rounded half to even and held
// to 0..255.
std::int32_t RangeColourValue(const ColourRange& range);

// One line of a coloured triangle list (".col"), without its line end:
// "(mode colour cosine ((x1 y1 z1)(x2 y2 z2)(x3 y3 z3)))", the cosine with two
// decimals and the coordinates in the default number text, in the given separator.
std::string ColouredTriangleLine(ColouringMode mode, std::int32_t colour, double x1, double y1, double z1, double x2,
                                 double y2, double z2, double x3, double y3, double z3, char decimalSeparator);

// Where a colouring run writes: each line (without its line end) goes to `write`.
using ColouredLineSink = std::function<void(const std::string& line)>;
// How far a colouring run has got: done of total units of its work.
using ColouringProgress = std::function<void(std::int64_t done, std::int64_t total)>;

// Colours each triangle by the first range whose angle interval [from, to] (degrees)
// holds its slope; white (16777215) when none does, 0 with no range at all. The
// progress counts the triangles.
void ColourBySlope(const TriangleMesh& surface, const std::vector<ColourRange>& ranges, char decimalSeparator,
                   const ColouredLineSink& write, const ColouringProgress& progress = {});

// Cuts the surface into bands of height `interval` upwards from `lowest`, one band per
// range in list order, each band's triangles taking its range's colour; what lies
// above the last level takes the last colour given (0 when none). `bandColour` is
// told each range as it colours a band. The progress counts, after each band, the
// triangles that the bands' splits have walked, of those they walk in all (taken from
// the surface's triangles' highest corners); the splits' own triangulations of cut
// triangles report nothing.
void ColourByElevation(const std::shared_ptr<TriangleMesh>& surface, double lowest, double interval,
                       const std::vector<ColourRange>& ranges, char decimalSeparator, const ColouredLineSink& write,
                       const std::function<void(const ColourRange&)>& bandColour = {},
                       const ColouringProgress& progress = {});

}  // namespace qorven
