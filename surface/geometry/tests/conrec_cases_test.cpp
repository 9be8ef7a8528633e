#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "surface/geometry/conrec_cases.h"

namespace qorven {
namespace {

bool opposite(int a, int b) { return (a == BelowLevel && b == AboveLevel) || (a == AboveLevel && b == BelowLevel); }

// Checks every entry of the case table against the geometry it encodes: the level
// meets a triangle in a segment exactly when it meets it in two or more places (a
// vertex on the level, or an edge whose ends lie on opposite sides), and each end
// that the case names is such a place, the two ends being different places.
TEST(ConrecCases, EveryEntryNamesASegmentOnTheLevel) {
  for (int s1 = 0; s1 < 3; ++s1) {
    for (int s2 = 0; s2 < 3; ++s2) {
      for (int s3 = 0; s3 < 3; ++s3) {
        const int cls[3] = {s1, s2, s3};
        int places = 0;
        for (int r = 0; r < 3; ++r) {
          if (cls[r] == OnLevel) ++places;
          if (opposite(cls[r], cls[(r + 1) % 3])) ++places;
        }
        const int conrecCase = ConrecCase[s1][s2][s3];
        SCOPED_TRACE(testing::Message() << "classes " << s1 << s2 << s3 << ", case " << conrecCase);
        ASSERT_GE(conrecCase, 0);
        ASSERT_LE(conrecCase, 9);
        EXPECT_EQ(conrecCase != 0, places >= 2);
        if (conrecCase == 0) continue;

        const ConrecEnd* ends = ConrecSegment[conrecCase];
        for (int e = 0; e < 2; ++e) {
          if (ends[e].From == ends[e].To) {
            EXPECT_EQ(cls[ends[e].From], OnLevel) << "end " << e;
          } else {
            EXPECT_TRUE(opposite(cls[ends[e].From], cls[ends[e].To])) << "end " << e;
          }
        }
        EXPECT_NE(std::minmax(ends[0].From, ends[0].To), std::minmax(ends[1].From, ends[1].To));
      }
    }
  }
}

TEST(ConrecCases, HighestVertexTakesTheMiddleRole) {
  for (int top = 0; top < 3; ++top) {
    const std::int8_t* role = ConrecRoles[top];
    EXPECT_EQ(role[1], top);
    EXPECT_LT(role[0], role[2]);  // the other two in vertex order
    EXPECT_EQ(role[0] + role[1] + role[2], 3);
  }
}

TEST(ConrecCases, ClassesAndCrossings) {
  EXPECT_EQ(LevelClassOf(1E-300), AboveLevel);
  EXPECT_EQ(LevelClassOf(0.0), OnLevel);
  EXPECT_EQ(LevelClassOf(-0.0), OnLevel);
  EXPECT_EQ(LevelClassOf(-1E-300), BelowLevel);
  EXPECT_EQ(LevelClassOf(std::numeric_limits<double>::quiet_NaN()), BelowLevel);

  EXPECT_EQ(ConrecCrossing(0, -1, 10, 3), 2.5);
  // The same edge seen from either end gives the same bits.
  const double x1 = 0.1, h1 = -0.7, x2 = 3.3, h2 = 0.9;
  EXPECT_EQ(ConrecCrossing(x1, h1, x2, h2), ConrecCrossing(x2, h2, x1, h1));
}

}  // namespace
}  // namespace qorven
