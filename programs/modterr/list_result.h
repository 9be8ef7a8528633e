#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qorven {

// The parenthesised texts in which the terrain modeller answers the CAD host: an
// opening text, then each group of values between its own delimiters with single
// blanks between the values, then a closing text.
struct ListShape {
  std::string_view open;
  std::string_view groupOpen;
  std::string_view groupClose;
  std::string_view close;
  // Whether a list without groups is the empty text rather than open + close.
  bool emptyWhenNoGroups = false;
};

namespace list_shapes {
// ((x y z)(x y z)...)
inline constexpr ListShape kHull{"(", "(", ")", ")", true};
// (x y z), (x1 y1 z1 x2 y2 z2 x3 y3 z3), (xmin xmax ymin ymax)
inline constexpr ListShape kPlain{"", "(", ")", ""};
// ( x y z )
inline constexpr ListShape kSpaced{"", "( ", " )", ""};
// (( x y z )( x y z ) ): crossings, sections and profiles
inline constexpr ListShape kSection{"(", "( ", " )", " )"};
// ( TriA TriB Vertex1 Vertex2)
inline constexpr ListShape kEdge{"", "( ", ")", ""};
// ( x y z  x y z ): contour vertices
inline constexpr ListShape kContour{"(", " ", " ", ")", true};
// ( a  b  c ): pieces of a delimited text
inline constexpr ListShape kPieces{"(", " ", " ", ")"};
}  // namespace list_shapes

std::string ListResult(const ListShape& shape, const std::vector<std::vector<std::string>>& groups);

// Numbers in a list: the default number text of the user's locale, or the fixed
// form with eight decimals. Callers pass the user's separator,
// LocaleDecimalSeparator().
std::string DefaultNumber(double value, char decimalSeparator);
std::string FixedNumber(double value, char decimalSeparator);

// The print form of a number in the grid point file: a blank before a value that is
// not negative ("-" takes its place otherwise), the default number text without a 0
// before the decimal separator, and a blank after.
std::string PrintForm(double value, char decimalSeparator);

}  // namespace qorven
