/*
 * Checks CutTriangleAtLevel and SplitTriangleAtLevel against one table of rows, each giving a
 * triangle, a level, the code the cut returns, its two cut points in plan and the two rings the
 * split builds. Across the rows the code is -1 when the triangle lies wholly below the level, 1
 * when wholly above, 0 when it only touches, and 2 when the level cuts it or lies along it. The
 * split fills vectors whose element 0 is spare and whose count names points 1..count. Further
 * tests pin exact comparison at the level, reading only the first three elements, and refusing
 * counts that don't fit their arrays.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "surface/geometry/level_split.h"
#include "surface/support/automation_error.h"

namespace qorven {
namespace {

using Triangle = std::array<VertexRecord, 3>;

// Vertices carry their point index in T (11, 12, 13), which the rings must keep.
Triangle triangle(double z0, double z1, double z2) {
  // Plan corners (0,0), (10,0) and (0,10) with the given heights; T values 11, 12 and 13 tell a
  // copied vertex apart from a cut point, whose T is 0.
  return {VertexRecord{0, 0, z0, 11}, VertexRecord{10, 0, z1, 12}, VertexRecord{0, 10, z2, 13}};
}

// A cut point as the split appends it: at the level, T = 0.
VertexRecord cut(double x, double y, double level) { return VertexRecord{x, y, level, 0}; }

// Fills the cut outputs before the call; rows that expect no cut keep c1 and c2 at this value, so
// those calls must write nothing.
constexpr double sentinel = -777;

struct SplitCase {
  std::string name;
  Triangle vertices;
  double level;
  std::int16_t result;
  PlanPoint c1{sentinel, sentinel};
  PlanPoint c2{sentinel, sentinel};
  std::vector<VertexRecord> above = {};  // ring points 1..count
  std::vector<VertexRecord> below = {};
};

class LevelSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(LevelSplit, CutPointsAndRings) {
  const SplitCase& c = GetParam();
  // Both outputs start as all-sentinel records, so any field the cut writes that it should not is
  // caught below.
  VertexRecord C1{sentinel, sentinel, sentinel, sentinel}, C2 = C1;
  EXPECT_EQ(CutTriangleAtLevel(c.vertices, c.level, C1, C2), c.result);
  // Only X and Y of a cut point are expected to change; Z and T must still hold the sentinel.
  EXPECT_EQ(C1, (VertexRecord{c.c1.X, c.c1.Y, sentinel, sentinel}));
  EXPECT_EQ(C2, (VertexRecord{c.c2.X, c.c2.Y, sentinel, sentinel}));

  std::vector<VertexRecord> above, below;
  std::int32_t aboveCount = 0, belowCount = 0;
  // The split runs on its own, on empty vectors with counts of zero, so its rings don't depend on
  // the cut call above.
  SplitTriangleAtLevel(c.vertices, c.level, above, aboveCount, below, belowCount);
  const auto ringPoints = [](const std::vector<VertexRecord>& ring, std::int32_t count) {
    // A non-empty ring holds count + 1 elements because element 0 is unused; a count of 0 must
    // leave the vector with no elements at all.
    EXPECT_EQ(ring.size(), count == 0 ? 0u : static_cast<std::size_t>(count) + 1);  // spare element 0
    return count == 0 ? std::vector<VertexRecord>{} : std::vector<VertexRecord>(ring.begin() + 1, ring.end());
  };
  EXPECT_EQ(ringPoints(above, aboveCount), c.above);
  EXPECT_EQ(ringPoints(below, belowCount), c.below);
}

// Rows are named by the classes of m1, m2, m3 (m2 the highest vertex): a above,
// o on the level, b below.
const Triangle bab = triangle(5, 1, 1);  // top V0
// Heights 1, 5, 5: V1 and V2 tie for highest and V1 takes the middle role, so the row reads b, a,
// a for V0, V1, V2.
const Triangle baa = triangle(1, 5, 5);  // top V1, the first of the two highest
const Triangle oab = triangle(3, 5, 1);

// Worked example for the first row: V0 at height 5 and V1 at 1 meet level 3 halfway, (5 - 3)/(5 -
// 1) = 0.5, at (5,0), and V0 with V2 at (0,5); the above ring is V0 and those two cuts, the below
// ring V1, V2 and the same cuts reversed.
INSTANTIATE_TEST_SUITE_P(
    Rows, LevelSplit,
    testing::Values(
        SplitCase{"bab_one_vertex_above",
                  bab,
                  3,
                  2,
                  {5, 0},
                  {0, 5},
                  {bab[0], cut(5, 0, 3), cut(0, 5, 3)},
                  {bab[1], bab[2], cut(0, 5, 3), cut(5, 0, 3)}},
        SplitCase{"baa_two_vertices_above",
                  baa,
                  3,
                  2,
                  {0, 5},
                  {5, 0},
                  {baa[1], baa[2], cut(0, 5, 3), cut(5, 0, 3)},
                  {baa[0], cut(0, 5, 3), cut(5, 0, 3)}},
        // The level passes through V0, which is also a cut point of both rings.
        SplitCase{"oab_through_one_vertex",
                  oab,
                  3,
                  2,
                  {0, 0},
                  {5, 5},
                  {oab[1], cut(0, 0, 3), cut(5, 5, 3)},
                  {oab[0], oab[2], cut(5, 5, 3), cut(0, 0, 3)}},
        SplitCase{"bao_through_the_third_vertex",
                  triangle(1, 5, 3),
                  3,
                  2,
                  {0, 10},
                  {5, 0},
                  {triangle(1, 5, 3)[1], cut(0, 10, 3), cut(5, 0, 3)},
                  {triangle(1, 5, 3)[0], triangle(1, 5, 3)[2], cut(0, 10, 3), cut(5, 0, 3)}},
        // Below is the on-level edge traversed there and back.
        SplitCase{"oao_through_two_vertices",
                  triangle(3, 5, 3),
                  3,
                  2,
                  {0, 10},
                  {0, 0},
                  {triangle(3, 5, 3)[1], cut(0, 10, 3), cut(0, 0, 3)},
                  {triangle(3, 5, 3)[0], triangle(3, 5, 3)[2], cut(0, 10, 3), cut(0, 0, 3)}},
        // The ring of two vertices goes on with the cut on the edge from the second.
        SplitCase{"aab_one_vertex_below",
                  triangle(5, 5, 1),
                  3,
                  2,
                  {0, 5},
                  {5, 5},
                  {triangle(5, 5, 1)[0], triangle(5, 5, 1)[1], cut(5, 5, 3), cut(0, 5, 3)},
                  {triangle(5, 5, 1)[2], cut(0, 5, 3), cut(5, 5, 3)}},
        SplitCase{"oaa_touching_lowest_vertex", baa, 1, 0},
        SplitCase{"aao_touching_lowest_vertex", triangle(5, 5, 3), 3, 0},
        SplitCase{"bob_touching_highest_vertex", bab, 5, 0},
        // Nothing above the level: the whole triangle goes below, nothing is closed.
        SplitCase{"boo_edge_on_level",
                  triangle(1, 3, 3),
                  3,
                  2,
                  {10, 0},
                  {0, 10},
                  {},
                  {triangle(1, 3, 3)[0], triangle(1, 3, 3)[1], triangle(1, 3, 3)[2]}},
        SplitCase{"oob_edge_on_level",
                  triangle(3, 3, 1),
                  3,
                  2,
                  {10, 0},
                  {0, 0},
                  {},
                  {triangle(3, 3, 1)[0], triangle(3, 3, 1)[1], triangle(3, 3, 1)[2]}},
        SplitCase{"ooo_flat_on_level",
                  triangle(3, 3, 3),
                  3,
                  2,
                  {0, 10},
                  {10, 0},
                  {},
                  {triangle(3, 3, 3)[0], triangle(3, 3, 3)[1], triangle(3, 3, 3)[2]}},
        SplitCase{"wholly_below", oab, 6, -1},
        SplitCase{"wholly_above", oab, 0.5, 1}),
    [](const testing::TestParamInfo<SplitCase>& p) { return p.param.name; });

// The lowest vertex is at 1: a level exactly there only touches (0), 1E-12 higher already cuts
// (2), and 1E-12 lower leaves the triangle wholly above (1).
TEST(CutTriangleAtLevel, NoToleranceAtTheLevel) {
  const Triangle t = triangle(1, 5, 5);
  VertexRecord C1, C2;
  EXPECT_EQ(CutTriangleAtLevel(t, 1, C1, C2), 0);
  EXPECT_EQ(CutTriangleAtLevel(t, 1 + 1E-12, C1, C2), 2);
  EXPECT_EQ(CutTriangleAtLevel(t, 1 - 1E-12, C1, C2), 1);
}

// A closed four-point ring with its first point repeated is cut like its first three points, while
// an array of two raises AutomationError rather than reading past its end.
TEST(CutTriangleAtLevel, ReadsOnlyTheFirstThreeElements) {
  const std::array<VertexRecord, 4> closed = {VertexRecord{0, 0, 5}, VertexRecord{10, 0, 1}, VertexRecord{0, 10, 1},
                                              VertexRecord{0, 0, 5}};
  VertexRecord C1, C2;
  EXPECT_EQ(CutTriangleAtLevel(closed, 3, C1, C2), 2);
  const std::array<VertexRecord, 2> edge = {VertexRecord{0, 0, 5}, VertexRecord{10, 0, 1}};
  EXPECT_THROW(CutTriangleAtLevel(edge, 3, C1, C2), AutomationError);
}

// A count that does not fit its vector, too large or negative, raises AutomationError.
TEST(SplitTriangleAtLevel, RingCountsAreCheckedAgainstTheirArrays) {
  const Triangle t = triangle(5, 1, 1);
  std::vector<VertexRecord> above, below;
  std::int32_t aboveCount = 4, belowCount = 0;  // a count beyond an empty array
  EXPECT_THROW(SplitTriangleAtLevel(t, 3, above, aboveCount, below, belowCount), AutomationError);
  aboveCount = -1;
  EXPECT_THROW(SplitTriangleAtLevel(t, 3, above, aboveCount, below, belowCount), AutomationError);
}

}  // namespace
}  // namespace qorven
