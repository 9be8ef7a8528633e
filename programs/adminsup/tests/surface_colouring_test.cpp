/*
 * Tests the surface colouring helpers. These cover the slope cosine of one triangle, the packing
 * of a colour range into one integer, and the text line written for each triangle. They also
 * colour a triangulated ramp by slope ranges and by elevation bands. The ramp comes from the real
 * triangulator on an 11 x 11 grid, so every triangle has the same 45 degree slope. ColourCounts
 * reads each line's colour back to count the triangles per colour.
 */
#include "programs/adminsup/surface_colouring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "surface/triangulation/triangulator.h"
#include "tests/support/generators.h"

namespace qorven {
namespace {

TEST(SlopeCosine, IsOneForLevelZeroForVerticalWhateverTheOrder) {
  // Both windings of a level triangle give 1, so the cosine does not depend on vertex order.
  EXPECT_DOUBLE_EQ(SlopeCosine(0, 0, 5, 1, 0, 5, 0, 1, 5), 1);
  EXPECT_DOUBLE_EQ(SlopeCosine(0, 1, 5, 1, 0, 5, 0, 0, 5), 1);
  // These three points lie in the plane y = 0, which is vertical, so the cosine is 0.
  EXPECT_NEAR(SlopeCosine(0, 0, 0, 1, 0, 0, 0, 0, 1), 0, 1e-15);
  // These points lie in the plane z = x, a 45 degree slope, which gives cos 45° = sqrt(0.5).
  EXPECT_NEAR(SlopeCosine(0, 0, 0, 1, 0, 1, 0, 1, 0), std::sqrt(0.5), 1e-15);
  EXPECT_DOUBLE_EQ(SlopeCosine(0, 0, 0, 1, 1, 1, 2, 2, 2), 1);  // no area: counted as level
}

TEST(RangeColourValue, PutsRedInTheHighByteAndHoldsComponentsToAByte) {
  struct Case {
    ColourRange range;
    std::int32_t value;
  };
  // Red 255 packs to 255 × 65536 = 16711680 and blue 255 to 255. Red 300 is held to 255. Green
  // 127.5 rounds to 128, giving 128 × 256. A negative component becomes 0. A range with only three
  // fields reads red 1 (65536), and the missing components read as 0.
  const Case cases[] = {
      {{"0", "1", "255", "0", "0"}, 16711680},  {{"0", "1", "0", "0", "255"}, 255},
      {{"0", "1", "300", "0", "0"}, 16711680},  {{"0", "1", "0", "127.5", "0"}, 128 * 256},
      {{"0", "1", "0", "0", "-3"}, 0},          {{"0", "1", "1"}, 65536},
  };
  for (const Case& c : cases) EXPECT_EQ(RangeColourValue(c.range), c.value) << c.range[2];
}

TEST(ColouredTriangleLine, HasTheCadHostsLayout) {
  // The third field is the triangle's slope cosine to two decimals. Here the normal is (-1.75,
  // -1.45, 3.75), so the cosine is 3.75 / 4.385 ≈ 0.855, written 0.86. The level triangle below
  // gives "1,00" with ','.
  EXPECT_EQ(ColouredTriangleLine(kColourBySlope, 16711680, 10.5, 20, 101.2, 12, 20, 101.9, 11, 22.5, 102.4, '.'),
            "(1 16711680 0.86 ((10.5 20 101.2)(12 20 101.9)(11 22.5 102.4)))");
  EXPECT_EQ(ColouredTriangleLine(kColourByElevation, 0, 0, 0, 0.5, 1, 0, 0.5, 0, 1, 0.5, ','),
            "(0 0 1,00 ((0 0 0,5)(1 0 0,5)(0 1 0,5)))");
}

// A 10 x 10 grid of 1 m cells on the plane z = 100 + x (a 45 degree slope).
std::shared_ptr<TriangleMesh> Ramp() {
  auto points = std::make_shared<PointList>();
  // There are 11 × 11 points, making 10 × 10 cells of two triangles each, 200 triangles in all.
  for (int i = 0; i <= 10; ++i) {
    for (int j = 0; j <= 10; ++j) points->AddVertex(i, j, 100 + i);
  }
  Triangulator triangulator;
  triangulator.Initialise(*points, nullptr);
  return triangulator.GetTriangleMesh(1000);
}

std::map<std::int32_t, int> ColourCounts(const std::vector<std::string>& lines) {
  std::map<std::int32_t, int> counts;
  // substr(3) skips the flag and its blank, such as "(1 ", and stoi stops at the blank after the
  // colour.
  for (const std::string& line : lines) ++counts[std::stoi(line.substr(3))];
  return counts;
}

TEST(ColourBySlope, TakesTheFirstRangeThatHoldsTheSlope) {
  auto ramp = Ramp();
  struct Case {
    std::vector<ColourRange> ranges;
    std::int32_t colour;
  };
  // Every triangle slopes 45 degrees. In the first case both 0–50 and 40–90 hold it, and the first
  // one gives red. In the second case only 40–90 holds it, giving green (65280). 0–30 does not
  // hold it, so the colour is white. An empty list gives colour 0.
  const Case cases[] = {
      {{{"0", "50", "255", "0", "0"}, {"40", "90", "0", "255", "0"}}, 16711680},  // overlapping: the earlier wins
      {{{"0", "10", "255", "0", "0"}, {"40", "90", "0", "255", "0"}}, 65280},
      {{{"0", "30", "255", "0", "0"}}, 16777215},                                   // in no range: white
      {{}, 0},                                                                       // no range at all
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    ColourBySlope(*ramp, c.ranges, '.', [&](const std::string& line) { lines.push_back(line); });
    // One line is expected for each triangle of the mesh.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(ramp->TriangleCount));
    EXPECT_EQ(lines.front().substr(0, 2), "(1");
    EXPECT_EQ(ColourCounts(lines), (std::map<std::int32_t, int>{{c.colour, ramp->TriangleCount}}));
  }
}

TEST(ColourByElevation, ColoursBandsUpwardsAndTheRestWithTheLastColour) {
  auto ramp = Ramp();  // z from 100 to 110
  // The bounds "x" are never read. The bands come from the base 100 and the step 2, and only the
  // ranges' colours are used.
  const std::vector<ColourRange> ranges{{"x", "x", "1", "0", "0"}, {"x", "x", "2", "0", "0"}};
  std::vector<std::string> lines;
  std::vector<std::string> bands;
  ColourByElevation(ramp, 100, 2, ranges, '.', [&](const std::string& line) { lines.push_back(line); },
                    [&](const ColourRange& range) { bands.push_back(range[2]); });
  // The band callback runs once per range, in order.
  EXPECT_EQ(bands, (std::vector<std::string>{"1", "2"}));
  // Each band is 2 m of the 10 m ramp: 2 x 10 cells of two triangles; the rest takes the last colour.
  EXPECT_EQ(ColourCounts(lines), (std::map<std::int32_t, int>{{65536, 40}, {131072, 160}}));
  EXPECT_EQ(lines.front().substr(0, 2), "(0");

  lines.clear();
  // With no ranges every triangle gets colour 0.
  ColourByElevation(ramp, 100, 1, {}, '.', [&](const std::string& line) { lines.push_back(line); });
  EXPECT_EQ(ColourCounts(lines), (std::map<std::int32_t, int>{{0, ramp->TriangleCount}}));

  // The first band's level, 2E+308, is past the numbers: every triangle lies below it.
  lines.clear();
  ColourByElevation(ramp, 1e308, 1e308, ranges, '.', [&](const std::string& line) { lines.push_back(line); });
  EXPECT_EQ(ColourCounts(lines), (std::map<std::int32_t, int>{{65536, ramp->TriangleCount}}));
}

}  // namespace
}  // namespace qorven
