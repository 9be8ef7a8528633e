#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qorven {

// PI as the outline's arcs use it: 15 significant digits, not the full double.
constexpr double kOutlinePi = 3.14159265358979;

// The direction of (dx, dy) in radians, from -PI/2 (included) to 3·PI/2 (excluded):
// the arc tangent of dy/dx, plus PI when dx is negative; when dx is 0, PI/2 for a
// positive dy and -PI/2 otherwise (dy 0 included).
double AngleOf(double dy, double dx);

// The outline of one closed figure, as the CAD host exports it.
struct Outline {
  std::string subClasses;    // header field 1
  std::string entityHandle;  // header field 2
  std::string layer;         // header field 3
  std::vector<double> X;     // the ring, its last vertex equal to its first
  std::vector<double> Y;
};

// Why an outline text gives no outline.
enum class OutlineFault {
  None,
  NoDelimiter,     // line 1 holds none of ",", ";", TAB and blank
  ShortHeader,     // line 1 holds fewer than three fields
  BadArc,          // the line after an ARCO line holds fewer than two fields (no end point)
  BadNumber,       // a number, or a point of an arc computed from them, beyond the range of a 64-bit float
  TooFewVertices,  // fewer than three vertices
};

struct OutlineReading {
  Outline outline;
  OutlineFault fault = OutlineFault::None;
  int line = 0;  // the 1-based line of a BadArc or BadNumber fault
};

// Reads an outline text (UTF-8 in memory; lines end in CR LF or LF). Line 1 is the
// header: its delimiter is the first of ",", ";", TAB and blank that it holds; split
// at it after trimming blanks, its first three fields, trimmed, are the sub-classes,
// the entity handle and the layer. Each later line, trimmed of blanks, is
// "x<d>y<d>kind[<d>...]" until the first empty line, which ends the outline; a line
// of fewer than three fields is skipped. Kinds are trimmed and compared in upper
// case: LINEA adds the vertex (x, y); ARCO (fields 4 to 6: centre x, centre y,
// radius) takes the next line's first two fields as the arc's end point, consumes
// that line, and adds 101 points of the circle about the centre from the start's
// angle to the end's along the shorter way (counter-clockwise for a half circle); an
// ARCO line of fewer than six fields, or the last line of the text, adds nothing;
// other kinds add nothing. Numbers are read by the leading-number rule. The ring is
// closed by repeating the first vertex when the last differs from it in x or y.
OutlineReading ReadOutline(std::string_view text);

}  // namespace qorven
