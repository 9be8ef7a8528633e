/*
 * Checks the triangle list writer byte for byte: each case builds a one-triangle surface, writes
 * it into a string and compares the exact bytes, CR LF and decimal separator included. The same
 * case table runs once as a parameterized suite and again under each process locale, so the output
 * is shown not to follow the locale. Two single tests show that the orientation step changes the
 * surface itself and that a surface without triangles replaces an existing file with an empty one.
 */
#include "programs/common/tin_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "surface/tin/triangle_mesh.h"
#include "tests/support/process_locale.h"
#include "tests/support/temp_folder.h"

namespace qorven {
namespace {

// A surface of the one triangle a, b, c, stored in this order.
TriangleMesh OneTriangle(VertexRecord a, VertexRecord b, VertexRecord c) {
  TriangleMesh surface;
  surface.AddPoint(a.X, a.Y, a.Z);
  surface.AddPoint(b.X, b.Y, b.Z);
  surface.AddPoint(c.X, c.Y, c.Z);
  // The corners are passed as the points just added, followed by 1, 2 and 3 in the order they were
  // added.
  surface.AddTriangle(a.X, a.Y, a.Z, 1, b.X, b.Y, b.Z, 2, c.X, c.Y, c.Z, 3);
  return surface;
}

// Writes into a string rather than a file so the test sees the exact bytes; surface is non-const
// because orient may invert triangles in it.
std::string Written(TriangleMesh& surface, bool orient, char separator = '.') {
  std::ostringstream out;
  WriteTriangleList(out, surface, orient, separator);
  return out.str();
}

struct TinCase {
  std::string name;
  VertexRecord a, b, c;
  bool orient;
  char separator;
  std::string bytes;
};

// With orient, the anticlockwise triangle (100,200), (110,200), (100,210) comes out with its first
// and third corners exchanged, and so does the collinear one; the clockwise one keeps its stored
// order. The projected case shows 500323.833 written with all its digits and a comma, not in
// exponent form.
const TinCase kTriangles[] = {
    TinCase{"anticlockwise_as_stored", {100, 200, 10.5}, {110, 200, 11}, {100, 210, 12.25}, false, '.',
            "((100 200 10.5)(110 200 11)(100 210 12.25))\r\n"},
    TinCase{"anticlockwise_turned_clockwise", {100, 200, 10.5}, {110, 200, 11}, {100, 210, 12.25}, true, '.',
            "((100 210 12.25)(110 200 11)(100 200 10.5))\r\n"},
    TinCase{"clockwise_unchanged", {0, 0, -0.25}, {0, 10, 1}, {10, 0, 2}, true, '.',
            "((0 0 -0.25)(0 10 1)(10 0 2))\r\n"},
    TinCase{"collinear_exchanged", {0, 0, 1}, {5, 5, 2}, {10, 10, 3}, true, '.',
            "((10 10 3)(5 5 2)(0 0 1))\r\n"},
    TinCase{"comma_locale", {0, 0, 10.5}, {0, 10, 1}, {10, 0, 2}, true, ',',
            "((0 0 10,5)(0 10 1)(10 0 2))\r\n"},
    TinCase{"projected_comma_locale", {500323.833, 4100150.849, 806.037}, {500323.833, 4100160, 807},
            {500333.5, 4100150.849, 808.125}, true, ',',
            "((500323,833 4100150,849 806,037)(500323,833 4100160 807)(500333,5 4100150,849 808,125))\r\n"}};

void ExpectWritten(const TinCase& c) {
  TriangleMesh surface = OneTriangle(c.a, c.b, c.c);
  EXPECT_EQ(Written(surface, c.orient, c.separator), c.bytes) << c.name;
}

class TriangleListLines : public testing::TestWithParam<TinCase> {};

TEST_P(TriangleListLines, AreWrittenByteForByte) { ExpectWritten(GetParam()); }

// Each instance is named after its case, so case names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Triangles, TriangleListLines, testing::ValuesIn(kTriangles),
                         [](const auto& p) { return p.param.name; });

// The same bytes whatever the process locale that QApplication sets.
using TriangleListUnderProcessLocale = testing_support::UnderProcessLocale<>;

// Runs every case under each locale that the macro below instantiates, expecting the same bytes as
// under the C locale.
TEST_P(TriangleListUnderProcessLocale, IsWrittenAsUnderC) {
  for (const TinCase& c : kTriangles) ExpectWritten(c);
}

QORVEN_UNDER_PROCESS_LOCALES(TriangleListUnderProcessLocale);

TEST(TriangleList, TheOrientationStepStaysInTheSurface) {
  TriangleMesh surface = OneTriangle({100, 200, 10.5}, {110, 200, 11}, {100, 210, 12.25});
  Written(surface, true);
  // After the write with orient the stored triangle counts as clockwise (-1), so a later write
  // without orient already gives the inverted order.
  EXPECT_EQ(surface.GetTriangleOrientation(1), -1);
  EXPECT_EQ(Written(surface, false), "((100 210 12.25)(110 200 11)(100 200 10.5))\r\n");
}

TEST(TriangleList, ASurfaceWithoutTrianglesGivesAnEmptyFile) {
  testing_support::TempFolder folder;
  folder.Write("empty.tin", "old content");
  TriangleMesh surface;
  int lines = 0;
  // The callback counts lines: with no triangle it must never run, yet the old content must still
  // be replaced.
  WriteTriangleListFile(folder.File("empty.tin"), surface, true, '.', [&] { ++lines; });
  std::ifstream in(folder.File("empty.tin"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "");
  EXPECT_EQ(lines, 0);
}

}  // namespace
}  // namespace qorven
