/*
 * Checks BesideSpot on a 1600 by 1000 screen, both the spot it finds and that the whole window
 * fits on the screen.
 */
#include "platform/ui/window_placement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorven {
namespace {

struct BesideCase {
  std::string name;
  QRect owner;
  QSize size;
  std::vector<QRect> taken;
  QPoint spot;
};

class BesideSpots : public testing::TestWithParam<BesideCase> {};

TEST_P(BesideSpots, KeepClearOfTheOwnerAndTheOtherWindows) {
  const QRect screen(0, 0, 1600, 1000);
  const BesideCase& c = GetParam();
  const QPoint spot = BesideSpot(c.owner, c.size, screen, c.taken);
  EXPECT_EQ(spot, c.spot);
  EXPECT_TRUE(screen.contains(QRect(spot, c.size)));
}

// For example, an owner from x 0 to 699 puts the right column at 699+1+8=708. When both columns
// fail, the right spot is clamped, so 1508 becomes 1600-400=1200 over the owner.
INSTANTIATE_TEST_SUITE_P(
    Places, BesideSpots,
    testing::Values(
        BesideCase{"right_of_the_owner", {0, 0, 700, 400}, {300, 200}, {}, {708, 0}},
        BesideCase{"below_a_window_already_there", {0, 0, 700, 400}, {300, 200}, {{708, 0, 300, 250}}, {708, 258}},
        BesideCase{"left_when_the_right_is_short", {1000, 100, 500, 400}, {300, 200}, {}, {692, 100}},
        BesideCase{"over_the_owner_held_inside_the_screen", {0, 0, 1500, 900}, {400, 300}, {}, {1200, 0}},
        BesideCase{"overlapping_when_both_columns_are_full", {0, 0, 700, 400}, {300, 600},
                   {{708, 0, 300, 600}}, {708, 0}}),
    [](const testing::TestParamInfo<BesideCase>& p) { return p.param.name; });

}  // namespace
}  // namespace qorven
