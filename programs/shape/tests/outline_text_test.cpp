/*
 * Tests ReadOutline and AngleOf on texts built in memory. The suites cover the range of angles,
 * the choice of the header's delimiter, the closing of the ring, skipped lines and kinds, the
 * sampling of arcs, and the line a fault names. Parameterized suites take each case's name from
 * its name field.
 */
#include "programs/shape/outline_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace qorven {
namespace {

// One degree in radians, built from kOutlinePi so that the expected angles use the same PI as the
// reader.
constexpr double kDegree = kOutlinePi / 180;

struct AngleCase {
  std::string name;
  double dy, dx, angle;
};

class Angles : public testing::TestWithParam<AngleCase> {};

TEST_P(Angles, RunFromMinusHalfPiToThreeHalvesPi) {
  EXPECT_DOUBLE_EQ(AngleOf(GetParam().dy, GetParam().dx), GetParam().angle);
}

// origin: dx 0 and dy 0 falls to -PI/2. west: atan(0) plus PI gives PI. south_west: atan(1) plus
// PI gives 5·PI/4, which stays below 3·PI/2.
INSTANTIATE_TEST_SUITE_P(Directions, Angles,
                         testing::Values(AngleCase{"east", 0, 1, 0}, AngleCase{"north", 1, 0, kOutlinePi / 2},
                                         AngleCase{"south", -1, 0, -kOutlinePi / 2},
                                         AngleCase{"origin", 0, 0, -kOutlinePi / 2},
                                         AngleCase{"west", 0, -1, kOutlinePi},
                                         AngleCase{"south_west", -1, -1, std::atan(1.0) + kOutlinePi},
                                         AngleCase{"south_east", -1, 1, std::atan(-1.0)}),
                         [](const testing::TestParamInfo<AngleCase>& p) { return p.param.name; });

struct HeaderCase {
  std::string name;
  std::string text;
  OutlineFault fault;
  std::vector<std::string> header;  // sub-classes, handle, layer
};

class Headers : public testing::TestWithParam<HeaderCase> {};

TEST_P(Headers, ChooseTheDelimiterAndGiveThreeFields) {
  const OutlineReading reading = ReadOutline(GetParam().text);
  EXPECT_EQ(reading.fault, GetParam().fault);
  if (GetParam().fault == OutlineFault::None) {
    EXPECT_EQ((std::vector<std::string>{reading.outline.subClasses, reading.outline.entityHandle,
                                        reading.outline.layer}),
              GetParam().header);
  }
}

// Three corners of a square, left open; each test puts its own header before them.
const std::string kSquareCommas = "0,0,LINEA\r\n10,0,LINEA\r\n10,10,LINEA\r\n";

// Comma is looked for first, so "Poly line" keeps its blank. Without a comma, semicolon wins, and
// the TAB stays inside "A\tX". The blank case trims before splitting, so its outer blanks make no
// empty fields.
INSTANTIATE_TEST_SUITE_P(
    FirstLines, Headers,
    testing::Values(
        HeaderCase{"comma_over_blank", "Poly line, 2F, Lote 1\r\n" + kSquareCommas, OutlineFault::None,
                   {"Poly line", "2F", "Lote 1"}},
        HeaderCase{"semicolon_over_tab", "A\tX;B;C\r\n0;0;LINEA\r\n10;0;LINEA\r\n10;10;LINEA\r\n", OutlineFault::None,
                   {"A\tX", "B", "C"}},
        HeaderCase{"tab", "A\tB\tC\r\n0\t0\tLINEA\r\n10\t0\tLINEA\r\n10\t10\tLINEA\r\n", OutlineFault::None,
                   {"A", "B", "C"}},
        HeaderCase{"blank", "  A B C  \r\n0 0 LINEA\r\n10 0 LINEA\r\n10 10 LINEA\r\n", OutlineFault::None,
                   {"A", "B", "C"}},
        HeaderCase{"none", "ABC\r\n" + kSquareCommas, OutlineFault::NoDelimiter, {}},
        HeaderCase{"two_fields", "A,B\r\n" + kSquareCommas, OutlineFault::ShortHeader, {}}),
    [](const testing::TestParamInfo<HeaderCase>& p) { return p.param.name; });

// Pairs X[i] with Y[i] so that whole rings compare, and print, in one expectation.
std::vector<std::pair<double, double>> ringOf(const Outline& outline) {
  std::vector<std::pair<double, double>> ring;
  for (std::size_t i = 0; i < outline.X.size(); ++i) ring.emplace_back(outline.X[i], outline.Y[i]);
  return ring;
}

TEST(ReadOutline, ClosesTheRingOnlyWhenItIsOpen) {
  using Ring = std::vector<std::pair<double, double>>;
  // The open square gets (0, 0) repeated, giving 4 vertices; when the text already closes it, no
  // fifth vertex is added.
  EXPECT_EQ(ringOf(ReadOutline("A,B,C\r\n" + kSquareCommas).outline), (Ring{{0, 0}, {10, 0}, {10, 10}, {0, 0}}));
  EXPECT_EQ(ringOf(ReadOutline("A,B,C\r\n" + kSquareCommas + "0,0,LINEA\r\n").outline),
            (Ring{{0, 0}, {10, 0}, {10, 10}, {0, 0}}));
  // A last vertex that shares only its y, or only its x, with the first is closed.
  EXPECT_EQ(ReadOutline("A,B,C\r\n" + kSquareCommas + "0.0000001,0,LINEA\r\n").outline.X.size(), 5u);
  // The last vertex differs from the first only by 1e-7 in y, so it is kept and (0, 0) follows it.
  EXPECT_EQ(ringOf(ReadOutline("A,B,C\r\n" + kSquareCommas + "0,0.0000001,LINEA\r\n").outline),
            (Ring{{0, 0}, {10, 0}, {10, 10}, {0, 0.0000001}, {0, 0}}));
}

TEST(ReadOutline, SkipsShortLinesAndArcsWithoutTheirFields) {
  // A line of two fields, an ARCO of five fields (its next line is a line of its
  // own) and an ARCO that ends the text add nothing.
  const OutlineReading reading =
      ReadOutline("A,B,C\r\n0,0,LINEA\r\n5,5\r\n10,0,LINEA\r\n20,20,ARCO,0,0\r\n10,10,LINEA\r\n0,10,ARCO,0,0,10");
  EXPECT_EQ(reading.fault, OutlineFault::None);
  EXPECT_EQ(ringOf(reading.outline),
            (std::vector<std::pair<double, double>>{{0, 0}, {10, 0}, {10, 10}, {0, 0}}));
}

TEST(ReadOutline, ReadsKindsInAnyCaseAndStopsAtTheFirstEmptyLine) {
  // " linea " is trimmed and upper-cased. TEXTO is an unknown kind, and the empty line ends the
  // outline before (20, 20).
  const OutlineReading reading =
      ReadOutline("A,B,C\n 0,0, linea \n10,0,Linea\n5,5,TEXTO\n10,10,LINEA\n\n20,20,LINEA\n");
  EXPECT_EQ(reading.fault, OutlineFault::None);
  // LF line ends read as CR LF ones do; the unknown kind adds nothing.
  EXPECT_EQ(ringOf(reading.outline),
            (std::vector<std::pair<double, double>>{{0, 0}, {10, 0}, {10, 10}, {0, 0}}));
}

TEST(ReadOutline, AnArcTakesTheShorterWayInOneHundredAndOneSteps) {
  // From 350 to 10 degrees about (100, 50), radius 10: +20 degrees through 0. The
  // start and end points lie off the circle; only their angles count.
  const double start = 350 * kDegree, end = 10 * kDegree;
  // The start point is 20 from the centre and the end point is 5 from it. std::to_string keeps six
  // decimals, so the angles are only near 350 and 10 degrees, which the 1e-5 tolerance allows.
  const std::string text = "A,B,C\r\n" + std::to_string(100 + 20 * std::cos(start)) + "," +
                           std::to_string(50 + 20 * std::sin(start)) + ",ARCO,100,50,10\r\n" +
                           std::to_string(100 + 5 * std::cos(end)) + "," + std::to_string(50 + 5 * std::sin(end)) +
                           ",LINEA\r\n100,100,LINEA\r\n";
  const Outline outline = ReadOutline(text).outline;
  // 101 arc points, the line after the arc consumed, one vertex, the closing one.
  ASSERT_EQ(outline.X.size(), 103u);
  for (int k = 0; k <= 100; ++k) {
    const double angle = AngleOf(outline.Y[k] - 50, outline.X[k] - 100);
    EXPECT_NEAR(std::hypot(outline.X[k] - 100, outline.Y[k] - 50), 10, 1e-9);
    // Point k is expected at start + k·0.2 degrees. remainder by 2·PI folds the turn through 0, so
    // 370 degrees compares with 10.
    EXPECT_NEAR(std::remainder(angle - (start + k * 20 * kDegree / 100), 2 * kOutlinePi), 0, 1e-5) << k;
  }
  EXPECT_EQ(outline.X[101], 100);
  EXPECT_EQ(outline.Y[101], 100);
}

TEST(ReadOutline, AHalfCircleTurnsCounterClockwise) {
  // From angle 0 to PI both ways are equal, and the reader turns counter-clockwise. Point 50 of
  // 0..100 lies at PI/2, that is (0, 10). The arc's last point, near (-10, 0), differs from the
  // first, so a closing vertex makes 102.
  const Outline outline = ReadOutline("A,B,C\r\n10,0,ARCO,0,0,10\r\n-10,0,LINEA\r\n").outline;
  ASSERT_EQ(outline.X.size(), 102u);
  EXPECT_NEAR(outline.X[50], 0, 1e-9);
  EXPECT_NEAR(outline.Y[50], 10, 1e-9);  // through the top
}

struct FaultCase {
  std::string name;
  std::string text;
  OutlineFault fault;
  int line;
};

class Faults : public testing::TestWithParam<FaultCase> {};

TEST_P(Faults, NameTheLine) {
  const OutlineReading reading = ReadOutline(GetParam().text);
  EXPECT_EQ(reading.fault, GetParam().fault);
  EXPECT_EQ(reading.line, GetParam().line);
}

// The fault names the ARCO line itself. An empty line after an ARCO line is a BadArc, not the end
// of the outline. 1E400 overflows a double. The arc's point at angle 0 is 1e308 + 1e308. An ARCO
// on the last line adds nothing, leaving two vertices. A header alone has none.
INSTANTIATE_TEST_SUITE_P(
    Texts, Faults,
    testing::Values(FaultCase{"arc_before_an_empty_line", "A,B,C\r\n0,0,LINEA\r\n10,0,ARCO,0,0,10\r\n\r\n5,5,LINEA\r\n",
                              OutlineFault::BadArc, 3},
                    FaultCase{"arc_end_with_one_field", "A;B;C\r\n10;0;ARCO;0;0;10\r\n0\r\n", OutlineFault::BadArc, 2},
                    FaultCase{"number_beyond_range", "A,B,C\r\n0,0,LINEA\r\n1E400,0,LINEA\r\n10,10,LINEA\r\n",
                              OutlineFault::BadNumber, 3},
                    // Every field is a number; the arc's point at angle 0, 2e308, is not.
                    FaultCase{"arc_points_beyond_range",
                              "A,B,C\r\n0,0,LINEA\r\n1e308,-5,ARCO,1e308,0,1e308\r\n1e308,5,LINEA\r\n",
                              OutlineFault::BadNumber, 3},
                    FaultCase{"arc_at_the_end", "A,B,C\r\n0,0,LINEA\r\n9,9,LINEA\r\n10,0,ARCO,0,0,10",
                              OutlineFault::TooFewVertices, 0},
                    FaultCase{"two_vertices", "A,B,C\r\n0,0,LINEA\r\n10,0,LINEA\r\n", OutlineFault::TooFewVertices, 0},
                    FaultCase{"header_only", "A,B,C", OutlineFault::TooFewVertices, 0}),
    [](const testing::TestParamInfo<FaultCase>& p) { return p.param.name; });

}  // namespace
}  // namespace qorven
