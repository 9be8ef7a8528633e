#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "surface/geometry/plane_geometry.h"
#include "surface/geometry/point_list.h"
#include "surface/support/automation_error.h"
#include "surface/triangulation/overlay_lines.h"
#include "surface/triangulation/plan_box_grid.h"

// The indexes of the overlay and the cut and fill, each against the scan it replaces.
namespace qorven {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// ---- Boxes that meet ----

std::vector<std::int32_t> meetingByScan(const std::vector<PlanBox>& boxes, const PlanBox& query) {
  const auto filed = [](const PlanBox& b) {
    const auto ok = [](double v) { return std::fabs(v) <= 1E+150; };
    return ok(b.MinX) && ok(b.MinY) && ok(b.MaxX) && ok(b.MaxY) && b.MinX <= b.MaxX && b.MinY <= b.MaxY;
  };
  std::vector<std::int32_t> items;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if (!filed(query) || !filed(boxes[i]) || boxes[i].Meets(query)) items.push_back(static_cast<std::int32_t>(i) + 1);
  }
  return items;
}

struct BoxCase {
  std::string name;
  std::uint32_t seed;
  double spread;     // the boxes' corners lie within +-spread
  double largest;    // box sizes up to this, most much smaller
  bool oddBoxes;     // with boxes that cannot be filed, huge ones and points
};

class PlanBoxGridMatchesScan : public testing::TestWithParam<BoxCase> {};

TEST_P(PlanBoxGridMatchesScan, OnRandomBoxes) {
  const BoxCase& c = GetParam();
  std::mt19937 random(c.seed);
  std::uniform_real_distribution<double> position(-c.spread, c.spread);
  std::exponential_distribution<double> size(20 / c.largest);
  const auto randomBox = [&]() {
    const double x = position(random);
    const double y = position(random);
    return PlanBox{x, y, x + std::min(size(random), c.largest), y + std::min(size(random), c.largest)};
  };
  std::vector<PlanBox> boxes;
  for (int i = 0; i < 3000; ++i) boxes.push_back(randomBox());
  if (c.oddBoxes) {
    boxes[10] = PlanBox{nan, 0, 1, 1};
    boxes[20] = PlanBox{0, 0, inf, 1};
    boxes[30] = PlanBox{5, 5, 4, 6};  // minimum beyond maximum
    boxes[40] = PlanBox{-1E+200, -1, 1, 1};
    boxes[50] = PlanBox{-c.spread * 10, -c.spread * 10, c.spread * 10, c.spread * 10};
    boxes[60] = PlanBox{1, 1, 1, 1};
    boxes[61] = PlanBox{1, 1, 1, 1};
    boxes[62] = PlanBox{boxes[100].MaxX, boxes[100].MaxY, boxes[100].MaxX + 1, boxes[100].MaxY};  // touching
  }
  const PlanBoxGrid grid(boxes);
  std::vector<PlanBox> queries;
  for (int i = 0; i < 500; ++i) queries.push_back(randomBox());
  queries.push_back(boxes[100]);
  queries.push_back(PlanBox{1, 1, 1, 1});
  queries.push_back(PlanBox{nan, 0, 0, 0});
  queries.push_back(PlanBox{-1E+300, -1E+300, 1E+300, 1E+300});
  queries.push_back(PlanBox{c.spread * 3, c.spread * 3, c.spread * 4, c.spread * 4});  // beyond every box
  std::vector<std::int32_t> items;
  for (const PlanBox& q : queries) {
    grid.Meeting(q, items);
    ASSERT_EQ(items, meetingByScan(boxes, q)) << q.MinX << " " << q.MinY << " " << q.MaxX << " " << q.MaxY;
  }
}

INSTANTIATE_TEST_SUITE_P(Boxes, PlanBoxGridMatchesScan,
                         testing::Values(BoxCase{"small_boxes", 1, 100, 2, false},
                                         BoxCase{"mixed_sizes_and_odd_boxes", 2, 100, 150, true},
                                         BoxCase{"survey_coordinates", 3, 1E+6, 30, true},
                                         BoxCase{"tiny_boxes_far_out", 4, 1E+9, 1E-3, true}),
                         [](const testing::TestParamInfo<BoxCase>& p) { return p.param.name; });

TEST(PlanBoxGrid, NothingFiledListsOnlyTheOddBoxes) {
  const PlanBoxGrid none(std::vector<PlanBox>{});
  std::vector<std::int32_t> items{7};
  none.Meeting(PlanBox{0, 0, 1, 1}, items);
  EXPECT_TRUE(items.empty());
  const PlanBoxGrid odd({PlanBox{nan, nan, nan, nan}, PlanBox{2, 2, 1, 1}});
  odd.Meeting(PlanBox{0, 0, 1, 1}, items);
  EXPECT_EQ(items, (std::vector<std::int32_t>{1, 2}));
}

// ---- Repeated overlay lines ----

struct Line {
  VertexRecord start, end;
};

// The duplicate pass itself: each line, dropped or not, drops the first later line not
// yet dropped that joins the same points.
std::vector<bool> keptByPass(const std::vector<Line>& lines) {
  const auto join = [](const Line& a, const Line& b) {
    return (SamePoint2D(a.start, b.start) && SamePoint2D(a.end, b.end)) ||
           (SamePoint2D(a.end, b.start) && SamePoint2D(a.start, b.end));
  };
  std::vector<bool> dropped(lines.size(), false);
  for (std::size_t a = 0; a < lines.size(); ++a) {
    for (std::size_t b = a + 1; b < lines.size(); ++b) {
      if (!dropped[b] && join(lines[a], lines[b])) {
        dropped[b] = true;
        break;
      }
    }
  }
  std::vector<bool> kept;
  for (const bool d : dropped) kept.push_back(!d);
  return kept;
}

std::vector<bool> keptByList(const std::vector<Line>& lines) {
  OverlayLineList list;
  std::vector<bool> kept;
  for (const Line& line : lines) kept.push_back(list.Add(line.start, line.end));
  return kept;
}

struct LineCase {
  std::string name;
  std::uint32_t seed;
  double origin;  // the points lie near (origin, origin)
  double jitter;  // each end moves by up to this from one of a few points
};

class OverlayLineListMatchesPass : public testing::TestWithParam<LineCase> {};

// Ends drawn from a few points, each moved by up to the jitter: with a jitter near the
// tolerance, "joins the same points" is not transitive and the order of the pass shows.
TEST_P(OverlayLineListMatchesPass, OnLinesAmongFewPoints) {
  const LineCase& c = GetParam();
  std::mt19937 random(c.seed);
  std::uniform_int_distribution<int> pick(0, 5);
  std::uniform_real_distribution<double> move(-c.jitter, c.jitter);
  const auto end = [&]() {
    const int k = pick(random);
    return VertexRecord{c.origin + k % 3 + move(random), c.origin + k / 3 * 0.0015 + move(random), 0, 0};
  };
  std::vector<Line> lines;
  for (int i = 0; i < 1500; ++i) lines.push_back(Line{end(), end()});
  EXPECT_EQ(keptByList(lines), keptByPass(lines));
}

INSTANTIATE_TEST_SUITE_P(Lines, OverlayLineListMatchesPass,
                         testing::Values(LineCase{"exact_points", 1, 0, 0}, LineCase{"near_the_tolerance", 2, 0, 0.0006},
                                         LineCase{"across_cell_edges", 3, -0.001, 0.001},
                                         LineCase{"survey_coordinates", 4, 4.5E+6, 0.0006},
                                         LineCase{"beyond_the_cells", 5, 5E+10, 0.0006}),
                         [](const testing::TestParamInfo<LineCase>& p) { return p.param.name; });

TEST(OverlayLineList, FirstLineDropsOneRepeatOnlyAndADroppedLineStillDrops) {
  const VertexRecord a{0, 0, 0, 0}, b{10, 0, 0, 0}, c{0, 10, 0, 0};
  const VertexRecord bNear{10.0008, 0, 5, 0};
  // The first line drops the second (reversed, elevations ignored); the dropped second
  // drops the third; the fourth repeats the first again and the first has dropped once.
  // A line with an end that is not a number is never a repeat.
  const std::vector<Line> lines = {{a, b}, {bNear, a}, {a, b}, {b, a}, {a, c}, {a, VertexRecord{nan, 0, 0, 0}},
                                   {a, VertexRecord{nan, 0, 0, 0}}};
  EXPECT_EQ(keptByList(lines), (std::vector<bool>{true, false, false, false, true, true, true}));
  EXPECT_EQ(keptByList(lines), keptByPass(lines));
}

}  // namespace
}  // namespace qorven
