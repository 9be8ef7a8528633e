/*
 * Checks the thinning operations of PointList (Decimate, CheckForDuplicates and Reduce) against
 * hand-worked examples and against plain pairwise reference scans written here. Tables keep a
 * spare element 0 so that their indices match the 1-based vertex indices, and listOf and tableOf
 * convert between tables and lists. A probe reaches the list's property tables, to show that
 * per-vertex sets move with their vertices as thinning shifts them. Fixtures hold a Status with
 * recording handlers and a fake host, to count message-loop passes, progress and Escape events for
 * pacing and cancel. Random near-bound inputs, including non-finite and huge coordinates, compare
 * the cell hash with the reference scan bit for bit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "surface/geometry/plane_geometry.h"
#include "surface/geometry/point_list.h"
#include "surface/support/automation_error.h"
#include "surface/support/host_services.h"
#include "surface/support/status.h"
#include "tests/support/fake_host.h"

namespace qorven {

// Reaches the property sets of a list, which only the property operations fill otherwise.
struct PointListThinningProbe {
  // Gives tests a reference to the list's property tables, so they can seed per-vertex sets before
  // thinning and read them afterwards.
  static PropertyTables& Properties(PointList& list) { return list.properties_; }
};

namespace {

using Table = std::vector<VertexRecord>;  // element 0 is the spare element

// Adds elements 1 onward as vertices, skipping the spare element 0; AddVertex would replace a T of
// 0 by the ordinal.
PointList listOf(const Table& vertices) {
  PointList list;
  for (std::size_t i = 1; i < vertices.size(); ++i) {
    const VertexRecord& v = vertices[i];
    list.AddVertex(v.X, v.Y, v.Z, v.T);
  }
  return list;
}

// Reads vertices 1 to count behind a default element 0, so the table's indices match the list's.
Table tableOf(const PointList& list) {
  Table table(1);
  for (std::int32_t i = 1; i <= list.count; ++i) {
    VertexRecord v;
    list.GetPoint(i, v.X, v.Y, v.Z, v.T);
    table.push_back(v);
  }
  return table;
}

ExtentsRecord extentsOf(const PointList& list) {
  ExtentsRecord e;
  list.GetExtents(e.Min.X, e.Min.Y, e.Min.Z, e.Max.X, e.Max.Y, e.Max.Z);
  return e;
}

// Bit for bit, so that NaN coordinates compare too.
bool sameBits(const VertexRecord& a, const VertexRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Compares sizes first, then each vertex bit for bit, printing both versions of any vertex that
// differs.
void expectSameVertices(const PointList& list, const Table& expected) {
  const Table actual = tableOf(list);
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 1; i < expected.size(); ++i) {
    const VertexRecord& a = actual[i];
    const VertexRecord& e = expected[i];
    EXPECT_TRUE(sameBits(a, e)) << "vertex " << i << ": (" << a.X << ", " << a.Y << ", " << a.Z << ", " << a.T
                                << ") instead of (" << e.X << ", " << e.Y << ", " << e.Z << ", " << e.T << ")";
  }
}

// Reports go to a Status of the test's own, which nobody listens to, and no cancel is pending.
class QuietStatus : public testing::Test {
 protected:
  // Making a fresh Status listen replaces whichever one an earlier test left listening, handlers
  // included.
  void SetUp() override {
    std::make_shared<Status>()->Listen();
    // CancelRequested is shared state; a flag left set would stop Reduce at once.
    CancelRequested = false;
  }
};

// ---- Reference: every vertex against every later vertex, step by step ----

bool refNear(const VertexRecord& a, const VertexRecord& b, double R, bool verifyZ) {
  // Nearness is a box test with strict bounds on each axis: a pair exactly R apart in X is not
  // near, and a NaN difference makes any pair not near. Z counts only with verifyZ.
  return std::fabs(a.X - b.X) < R && std::fabs(a.Y - b.Y) < R && (!verifyZ || std::fabs(a.Z - b.Z) < R);
}

// Copies the spare element and every vertex whose T is not the mark, then returns how many were
// dropped, including vertices that carried the mark before the scan.
std::int32_t refKeepUnmarked(Table& table, double mark) {
  Table kept{table[0]};
  for (std::size_t i = 1; i < table.size(); ++i) {
    if (table[i].T != mark) kept.push_back(table[i]);
  }
  const auto removed = static_cast<std::int32_t>(table.size() - kept.size());
  table = kept;
  return removed;
}

// Each unmarked vertex, in index order, takes every later unmarked vertex near it into its group
// and marks it -1; a vertex marked here never becomes a centre. With keepsAverage, the centre gets
// the mean X, Y and Z, summed in index order, and keeps its T. Example: (0, 0, 0), (0.5, 0, 2) and
// (0.9, 0, 4) with R 1 leave one vertex at X 0.4666... and Z 2.
std::int32_t refDecimate(Table& t, double R, bool verifyZ, bool keepsAverage) {
  const std::size_t n = t.size() - 1;
  for (std::size_t i = 1; i <= n; ++i) {
    if (t[i].T == -1) continue;
    // A copy, so the near test keeps using the centre's position from before averaging.
    const VertexRecord vi = t[i];
    double sx = vi.X, sy = vi.Y, sz = vi.Z;
    std::int32_t group = 1;
    for (std::size_t j = i + 1; j <= n; ++j) {
      if (t[j].T == -1 || !refNear(vi, t[j], R, verifyZ)) continue;
      t[j].T = -1;
      if (keepsAverage) {
        sx += t[j].X;
        sy += t[j].Y;
        sz += t[j].Z;
        ++group;
      }
    }
    if (keepsAverage && group > 1) {
      t[i].X = sx / group;
      t[i].Y = sy / group;
      t[i].Z = sz / group;
    }
  }
  // Drops every vertex marked -1, including those marked before the call, and returns their
  // number.
  return refKeepUnmarked(t, -1);
}

// Without checkAll, the first near pair found, marked or not, gives 1 at once, and dup is left
// untouched.
std::int32_t refCheckForDuplicates(const Table& t, double R, bool verifyZ, bool checkAll, std::string& dup) {
  const std::size_t n = t.size() - 1;
  if (!checkAll) {
    for (std::size_t i = 1; i <= n; ++i) {
      for (std::size_t j = i + 1; j <= n; ++j) {
        if (refNear(t[i], t[j], R, verifyZ)) return 1;
      }
    }
    return 0;
  }
  // With checkAll, marks are made on a copy, as refDecimate does without averaging, and only those
  // marks are counted. The text then names every vertex carrying -1, including any marked on
  // entry.
  Table copy = t;
  std::int32_t marked = 0;
  for (std::size_t i = 1; i <= n; ++i) {
    if (copy[i].T == -1) continue;
    for (std::size_t j = i + 1; j <= n; ++j) {
      if (copy[j].T != -1 && refNear(copy[i], copy[j], R, verifyZ)) {
        copy[j].T = -1;
        ++marked;
      }
    }
  }
  // Cleared first, so checkAll with no pair leaves the text empty rather than unchanged.
  dup.clear();
  for (std::size_t i = 1; i <= n; ++i) {
    if (copy[i].T == -1) dup += std::to_string(i) + "|";
  }
  return marked;
}

// Returns the result; sets error as LastErrorCode would be. No progress, no cancel.
std::int32_t refReduce(Table& t, std::int32_t mode, double xTol, double yTol, double radius, const ExtentsRecord& e,
                       cExitCodes& error) {
  // Reset first, so each path below leaves ecNoErrors unless it refuses.
  error = ecNoErrors;
  const std::size_t n = t.size() - 1;
  if (mode == 1) {
    // Mode 1 needs both tolerances above zero; because the test is written as a negation, a NaN
    // tolerance is refused too.
    if (!(xTol > 0 && yTol > 0)) {
      error = ecMissingData;
      return 0;
    }
    // Each unmarked vertex marks every later unmarked vertex strictly within xTol in X and yTol in
    // Y. The returned count includes vertices that came in marked -1.
    for (std::size_t i = 1; i <= n; ++i) {
      if (t[i].T == -1) continue;
      for (std::size_t j = i + 1; j <= n; ++j) {
        if (t[j].T != -1 && std::fabs(t[i].X - t[j].X) < xTol && std::fabs(t[i].Y - t[j].Y) < yTol) t[j].T = -1;
      }
    }
    return refKeepUnmarked(t, -1);
  }
  // Modes 2 and 3 round the radius half to even under the default rounding mode, so 2.5 gives 2
  // and 0.4 gives 0. The rounded radius must be at least 1 and no wider than the stored extents in
  // X or in Y, and any mode other than 1, 2 or 3 is refused here.
  const double r = std::nearbyint(radius);
  if (!(mode == 2 || mode == 3) || !(r >= 1 && r <= e.Max.X - e.Min.X && r <= e.Max.Y - e.Min.Y)) {
    error = ecMissingData;
    return 0;
  }
  // These modes mark with 1E+30 and count only the marks they make, so a vertex marked on entry is
  // skipped and dropped but not counted.
  std::int32_t removed = 0;
  for (std::size_t i = 1; i <= n; ++i) {
    if (t[i].T == 1E+30) continue;
    double best = 1E+30;
    for (std::size_t j = i + 1; j <= n; ++j) {
      if (t[j].T == 1E+30) continue;
      const double d = Distance2D(t[i].X, t[i].Y, t[j].X, t[j].Y);
      // Mode 2 marks each later vertex that is strictly closer than r in the plane.
      if (mode == 2 && d < r) {
        t[j].T = 1E+30;
        ++removed;
      }
      if (mode == 3 && d < best) best = d;
    }
    // Mode 3 removes a vertex whose nearest later unmarked vertex lies farther than r. The last
    // unmarked vertex has no later one, keeps best at 1E+30 and is removed.
    if (mode == 3 && best > r) {
      t[i].T = 1E+30;
      ++removed;
    }
  }
  refKeepUnmarked(t, 1E+30);
  return removed;
}

// ---- Examples ----

struct DecimateCase {
  const char* name;
  Table input;
  // Half-width of the near box on each axis.
  double radius;
  bool verifyZ;
  bool keepsAverage;
  // Expected return value: the number of vertices removed.
  std::int32_t removed;
  // Vertices expected afterwards, behind a spare element 0.
  Table kept;
};

class DecimateExamples : public testing::TestWithParam<DecimateCase> {};

// Decimate recomputes the extents: they must equal those grown from the kept vertices alone.
TEST_P(DecimateExamples, KeepsTheFirstOfEachGroup) {
  const DecimateCase& c = GetParam();
  PointList list = listOf(c.input);
  EXPECT_EQ(list.Decimate(c.radius, c.verifyZ, c.keepsAverage), c.removed);
  expectSameVertices(list, c.kept);
  ExtentsRecord recomputed;
  InitExtents(recomputed);
  for (std::size_t i = 1; i < c.kept.size(); ++i) GrowExtents(recomputed, c.kept[i]);
  EXPECT_EQ(extentsOf(list), recomputed);
}

const double averageX = (0.0 + 0.5 + 0.9) / 3;  // 0.4666..., summed in index order

// With radius 0.001, a companion exactly 0.001 away stays and one 0.0005 away goes. With
// averaging, the three vertices within 1 become one at X 0.4666... and Z (0 + 2 + 4) / 3 = 2,
// keeping T 1. Radius 0 finds no pair even among coincident vertices.
INSTANTIATE_TEST_SUITE_P(
    Decimate, DecimateExamples,
    testing::Values(
        DecimateCase{"bound_itself_is_not_near",
                     {{}, {0, 0, 5, 1}, {0.0005, 0, 7, 2}, {0.001, 0, 9, 3}}, 0.001, false, false, 1,
                     {{}, {0, 0, 5, 1}, {0.001, 0, 9, 3}}},
        DecimateCase{"first_of_two_points_0_0009_apart_stays",
                     {{}, {10, 20, 1, 1}, {10.0009, 20.0009, 2, 2}}, 0.001, false, false, 1, {{}, {10, 20, 1, 1}}},
        DecimateCase{"two_points_0_0011_apart_both_stay",
                     {{}, {10, 20, 1, 1}, {10.0011, 20, 2, 2}}, 0.001, false, false, 0,
                     {{}, {10, 20, 1, 1}, {10.0011, 20, 2, 2}}},
        DecimateCase{"keeps_average_of_the_group",
                     {{}, {0, 0, 0, 1}, {0.5, 0, 2, 2}, {0.9, 0, 4, 3}}, 1, false, true, 2, {{}, {averageX, 0, 2, 1}}},
        DecimateCase{"without_average_the_first_stays_as_it_was",
                     {{}, {0, 0, 0, 1}, {0.5, 0, 2, 2}, {0.9, 0, 4, 3}}, 1, false, false, 2, {{}, {0, 0, 0, 1}}},
        DecimateCase{"verify_z_keeps_a_pair_far_apart_in_z",
                     {{}, {0, 0, 0, 1}, {0.5, 0, 3, 2}}, 1, true, false, 0, {{}, {0, 0, 0, 1}, {0.5, 0, 3, 2}}},
        DecimateCase{"without_verify_z_the_same_pair_is_thinned",
                     {{}, {0, 0, 0, 1}, {0.5, 0, 3, 2}}, 1, false, false, 1, {{}, {0, 0, 0, 1}}},
        // A removed vertex marks nothing: the third is near the second only.
        DecimateCase{"removed_vertex_does_not_remove_its_neighbours",
                     {{}, {0, 0, 0, 1}, {0.0008, 0, 0, 2}, {0.0016, 0, 0, 3}}, 0.001, false, false, 1,
                     {{}, {0, 0, 0, 1}, {0.0016, 0, 0, 3}}},
        DecimateCase{"vertex_marked_before_the_call_is_removed_and_counted",
                     {{}, {0, 0, 0, 1}, {5, 5, 5, -1}, {9, 9, 9, 3}}, 0.001, false, false, 1,
                     {{}, {0, 0, 0, 1}, {9, 9, 9, 3}}},
        DecimateCase{"radius_zero_finds_nothing",
                     {{}, {1, 1, 1, 1}, {1, 1, 1, 2}}, 0, false, false, 0, {{}, {1, 1, 1, 1}, {1, 1, 1, 2}}}),
    [](const testing::TestParamInfo<DecimateCase>& p) { return p.param.name; });

struct DuplicatesCase {
  const char* name;
  Table input;
  // Without it, the call stops at the first pair found.
  bool checkAll;
  std::int32_t result;
  std::string indexes;  // DupIndexes after the call; it starts as "before"
};

class DuplicateExamples : public testing::TestWithParam<DuplicatesCase> {};

// Each case runs with and without the DupIndexes argument and expects the same count; comparing
// the vertices afterwards shows that nothing changed.
TEST_P(DuplicateExamples, CountsAndListsWithoutChangingTheList) {
  const DuplicatesCase& c = GetParam();
  const PointList list = listOf(c.input);
  std::string indexes = "before";
  EXPECT_EQ(list.CheckForDuplicates(0.01, false, c.checkAll, indexes), c.result);
  EXPECT_EQ(indexes, c.indexes);
  EXPECT_EQ(list.CheckForDuplicates(0.01, false, c.checkAll), c.result);
  expectSameVertices(list, c.input);
}

// Vertex 3 is 0.005 from vertex 1 and vertex 4 is 0.001 from vertex 2, both within the 0.01 used
// below, while vertices 1 and 2 are 1 apart on each axis.
const Table twoNearPairs{{}, {0, 0, 0, 1}, {1, 1, 0, 2}, {0, 0.005, 0, 3}, {1, 1.001, 0, 4}};

// In the last case vertex 2 enters marked, so its partner, vertex 4, is never marked, and only
// vertex 3 is counted.
INSTANTIATE_TEST_SUITE_P(
    CheckForDuplicates, DuplicateExamples,
    testing::Values(DuplicatesCase{"check_all_lists_the_later_of_each_pair", twoNearPairs, true, 2, "3|4|"},
                    DuplicatesCase{"first_pair_only_leaves_the_text", twoNearPairs, false, 1, "before"},
                    DuplicatesCase{"no_pair_found", {{}, {0, 0, 0, 1}, {1, 1, 0, 2}}, false, 0, "before"},
                    DuplicatesCase{"check_all_without_pairs_empties_the_text", {{}, {0, 0, 0, 1}, {1, 1, 0, 2}}, true,
                                   0, ""},
                    // Vertex 2 is listed but not counted, and compares with nothing.
                    DuplicatesCase{"vertex_marked_before_is_listed_not_counted",
                                   {{}, {0, 0, 0, 1}, {1, 1, 0, -1}, {0, 0.005, 0, 3}, {1, 1.001, 0, 4}}, true, 1,
                                   "2|3|"}),
    [](const testing::TestParamInfo<DuplicatesCase>& p) { return p.param.name; });

// A 3 x 3 grid of unit spacing: 2 wide in X and in Y.
const Table unitGrid{{},        {0, 0, 0, 1}, {1, 0, 0, 2}, {2, 0, 0, 3}, {0, 1, 0, 4}, {1, 1, 0, 5},
                     {2, 1, 0, 6}, {0, 2, 0, 7}, {1, 2, 0, 8}, {2, 2, 0, 9}};
// All three vertices share Y 5, so the Y extent is 0 and any radius that rounds to at least 1 is
// wider than it.
const Table flatRow{{}, {0, 5, 0, 1}, {3, 5, 0, 2}, {9, 5, 0, 3}};

struct ReduceCase {
  const char* name;
  Table input;
  // 1 thins by box tolerances, 2 by radius, and 3 removes isolated vertices; any other mode is
  // refused.
  std::int32_t mode;
  double xTol;
  double yTol;
  // Used by modes 2 and 3 only.
  double radius;
  cExitCodes error;
  std::int32_t result;
  std::vector<double> keptTags;  // T of the vertices left, in order
};

class ReduceExamples : public QuietStatus, public testing::WithParamInterface<ReduceCase> {};

TEST_P(ReduceExamples, ChecksItsArgumentsAndThins) {
  const ReduceCase& c = GetParam();
  PointList list = listOf(c.input);
  // Preset to a failure, so each case shows Reduce writing LastErrorCode, ecNoErrors included.
  list.LastErrorCode = ecGeneralFailure;
  EXPECT_EQ(list.Reduce(c.mode, c.xTol, c.yTol, c.radius), c.result);
  EXPECT_EQ(list.LastErrorCode, c.error);
  std::vector<double> tags;
  for (const VertexRecord& v : tableOf(list)) tags.push_back(v.T);
  // Drops the spare element's T.
  tags.erase(tags.begin());
  EXPECT_EQ(tags, c.keptTags);
  EXPECT_EQ(extentsOf(list), extentsOf(listOf(c.input)));  // never recomputed
}

const std::vector<double> allNine{1, 2, 3, 4, 5, 6, 7, 8, 9};

// In the box case each row keeps X 0, which removes X 1 (1 < 1.5) but not X 2 (2 is not < 1.5), so
// X 2 stays. With radius 2 from 2.5, (0, 0) removes the three vertices within sqrt 2, (2, 0)
// removes (2, 1), and (0, 2) removes (1, 2), leaving the corners. In the isolation case, (5, 0) is
// over 100 from its only later vertex and goes.
INSTANTIATE_TEST_SUITE_P(
    Reduce, ReduceExamples,
    testing::Values(
        ReduceCase{"mode_0_is_refused", unitGrid, 0, 1, 1, 1, ecMissingData, 0, allNine},
        ReduceCase{"mode_4_is_refused", unitGrid, 4, 1, 1, 1, ecMissingData, 0, allNine},
        ReduceCase{"box_needs_x_tolerance", unitGrid, 1, 0, 1, 0, ecMissingData, 0, allNine},
        ReduceCase{"box_needs_y_tolerance", unitGrid, 1, 1, -1, 0, ecMissingData, 0, allNine},
        ReduceCase{"box_refuses_nan_tolerance", unitGrid, 1, std::nan(""), 1, 0, ecMissingData, 0, allNine},
        // Rows apart by 1 are outside the 0.5 tolerance in Y; the middle column goes.
        ReduceCase{"box_returns_the_number_removed", unitGrid, 1, 1.5, 0.5, 0, ecNoErrors, 3, {1, 3, 4, 6, 7, 9}},
        ReduceCase{"radius_rounding_to_zero_is_refused", unitGrid, 2, 0, 0, 0.4, ecMissingData, 0, allNine},
        // 2.5 rounds to 2 (half to even); 3 would also remove the corners.
        ReduceCase{"radius_rounds_half_to_even", unitGrid, 2, 0, 0, 2.5, ecNoErrors, 5, {1, 3, 7, 9}},
        ReduceCase{"radius_wider_than_the_extents_is_refused", unitGrid, 2, 0, 0, 3.5, ecMissingData, 0, allNine},
        ReduceCase{"list_without_y_width_is_refused", flatRow, 3, 0, 0, 1, ecMissingData, 0, {1, 2, 3}},
        ReduceCase{"single_vertex_is_refused", {{}, {4, 4, 4, 1}}, 2, 0, 0, 1, ecMissingData, 0, {1}},
        ReduceCase{"isolated_vertices_go_and_so_does_the_last",
                   {{}, {0, 0, 0, 1}, {5, 0, 0, 2}, {100, 100, 0, 3}}, 3, 0, 0, 10, ecNoErrors, 2, {1}},
        ReduceCase{"radius_cluster_keeps_its_first_vertex",
                   {{}, {0, 0, 0, 1}, {3, 0, 0, 2}, {0.5, 0.5, 0, 3}, {0, 3, 0, 4}, {2.9, 0.1, 0, 5}}, 2, 0, 0, 1,
                   ecNoErrors, 2, {1, 2, 4}},
        // Marked on entry: removed without being counted.
        ReduceCase{"vertex_marked_before_is_removed_uncounted",
                   {{}, {0, 0, 0, 1}, {5, 0, 0, 1E+30}, {0, 5, 0, 3}, {5, 5, 0, 4}}, 2, 0, 0, 1, ecNoErrors, 0,
                   {1, 3, 4}}),
    [](const testing::TestParamInfo<ReduceCase>& p) { return p.param.name; });

// A radius of 3e9 does not fit 32 bits and raises errOverflow rather than being refused with
// ecMissingData; no vertex is removed.
TEST_F(QuietStatus, ReduceRadiusBeyond32BitsRaisesOverflow) {
  PointList list = listOf(unitGrid);
  try {
    list.Reduce(2, 0, 0, 3e9);
    FAIL();
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.Number(), errOverflow);
  }
  EXPECT_EQ(list.count, 9);
}

// A count of 6 exceeds the four stored vertices. Each operation raises, and setting the count back
// to 4 shows that none of them changed a vertex first.
TEST(Thinning, CountBeyondTheTableRaisesBeforeAnyChange) {
  PointList list = listOf(twoNearPairs);
  list.count = 6;
  EXPECT_THROW(list.Decimate(0.01), AutomationError);
  EXPECT_THROW(list.CheckForDuplicates(0.01), AutomationError);
  EXPECT_THROW(list.Reduce(1, 0.01, 0.01, 0), AutomationError);
  list.count = 4;
  expectSameVertices(list, twoNearPairs);
}

// ---- Property sets ----

struct PropertyCase {
  const char* name;
  // Runs one thinning call and checks its return value inside.
  std::function<void(PointList&)> thin;
  std::int32_t setsGiven;          // vertices 1..setsGiven carry their own ordinal as "id"
  bool purgedWithoutUpdateBounds;  // else flagged until UpdateBounds
};

class ThinningPropertySets : public QuietStatus, public testing::WithParamInterface<PropertyCase> {};

// Vertex i carries T = i and property id = i; after thinning, each vertex left must still
// find its own id.
TEST_P(ThinningPropertySets, FollowTheirVertices) {
  const PropertyCase& c = GetParam();
  // Vertices 2 and 4 lie 0.5 above vertices 1 and 3, and vertex 5 is far from all. Decimate(1), a
  // 1 by 1 box and radius 1 each remove 2 and 4. Isolation with radius 1 removes 2 and 4, whose
  // nearest later vertex is about 9 away, and the last vertex, 5.
  PointList list = listOf({{}, {0, 0, 0, 1}, {0, 0.5, 0, 2}, {9, 0, 0, 3}, {9, 0.5, 0, 4}, {30, 30, 0, 5}});
  PropertyTables& properties = PointListThinningProbe::Properties(list);
  for (std::int32_t i = 1; i <= c.setsGiven; ++i) {
    properties.SetItemProperty(i, "id", Variant(i), KeyMatch::IgnoreCase);
  }
  c.thin(list);
  // After box reduction the set count still equals the number given; UpdateBounds must then bring
  // the sets in line with the vertices.
  if (!c.purgedWithoutUpdateBounds) {
    EXPECT_EQ(properties.SetCount, c.setsGiven);
    list.UpdateBounds();
  }
  const Table left = tableOf(list);
  for (std::size_t i = 1; i < left.size(); ++i) {
    const auto index = static_cast<std::int32_t>(i);
    // A vertex that started at ordinal k keeps T k, so its id must read k if a set was given for
    // it, and be empty otherwise.
    const Variant expected = left[i].T <= c.setsGiven ? Variant(static_cast<std::int32_t>(left[i].T)) : Variant();
    EXPECT_EQ(properties.ItemProperty(index, "id", KeyMatch::IgnoreCase), expected) << "vertex " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Thinning, ThinningPropertySets,
    testing::Values(
        PropertyCase{"decimate", [](PointList& l) { EXPECT_EQ(l.Decimate(1), 2); }, 5, true},
        // Sets only on vertices 1 and 2: the removed vertices 2 and 4 flag only set 2.
        PropertyCase{"decimate_with_fewer_sets", [](PointList& l) { EXPECT_EQ(l.Decimate(1), 2); }, 2, true},
        PropertyCase{"box_reduction_flags_for_update_bounds",
                     [](PointList& l) { EXPECT_EQ(l.Reduce(1, 1, 1, 0), 2); }, 5, false},
        PropertyCase{"radius_reduction", [](PointList& l) { EXPECT_EQ(l.Reduce(2, 0, 0, 1), 2); }, 5, true},
        PropertyCase{"isolation_reduction", [](PointList& l) { EXPECT_EQ(l.Reduce(3, 0, 0, 1), 3); }, 5, true}),
    [](const testing::TestParamInfo<PropertyCase>& p) { return p.param.name; });

// ---- Message loop, progress and cancel ----

class ThinningEvents : public testing::Test {
 protected:
  void SetUp() override {
    // Installs the fake host, whose message-loop passes and clock the tests control and count.
    SetHostServices(&host_);
    CancelRequested = false;
    status_ = std::make_shared<Status>();
    status_->Delay = 0;  // with a still clock, every report acts
    // Records each reported percent in order.
    status_->OnProgress([this](std::int32_t& percent) { progress_.push_back(percent); });
    // Counts Escape events and answers Cancel only on the one numbered cancelAt_; with the default
    // of 0 no event cancels, since counting starts at 1.
    status_->OnEscKeyPressed([this](bool& cancel) { cancel = ++escapeEvents_ == cancelAt_; });
    status_->Listen();
  }
  void TearDown() override {
    // Uninstalls the host before the fixture and its host_ are destroyed.
    SetHostServices(nullptr);
    CancelRequested = false;
    std::make_shared<Status>()->Listen();  // drops the handlers that reach into this fixture
  }

  test::FakeHost host_;
  std::shared_ptr<Status> status_;
  std::vector<std::int32_t> progress_;
  int escapeEvents_ = 0;
  int cancelAt_ = 0;  // the report whose Escape event answers Cancel
};

// Vertices 2 and 4 lie within 1 of vertex 1 on both axes, while vertex 3 at (7, 7) is alone, so
// Decimate(1) removes two.
const Table groupOfThree{{}, {0, 0, 0, 1}, {0.5, 0, 2, 2}, {7, 7, 7, 3}, {0.9, 0, 4, 4}};

TEST_F(ThinningEvents, DecimateLetsTheMessageLoopSeeTheMarksOnce) {
  PointList list = listOf(groupOfThree);
  // Runs inside the message-loop pass that Decimate makes between marking and copying. The count
  // is still 4, vertex 1 already holds the average, and the vertices to be removed carry -1.
  host_.onDoEvents = [&] {
    const Table seen = tableOf(list);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[1], (VertexRecord{averageX, 0, 2, 1}));
    EXPECT_EQ(seen[2].T, -1);
    EXPECT_EQ(seen[3].T, 3);
    EXPECT_EQ(seen[4].T, -1);
  };
  EXPECT_EQ(list.Decimate(1, false, true), 2);
  EXPECT_EQ(host_.messageLoopPasses, 1);  // the clock stood still: no paced pass
}

TEST_F(ThinningEvents, DecimatePacesTheMessageLoopWhileCopying) {
  host_.tick = 1;  // every pass is due
  PointList list = listOf(groupOfThree);
  EXPECT_EQ(list.Decimate(1), 2);
  EXPECT_EQ(host_.messageLoopPasses, 1 + 2);  // after the marking, then after each vertex kept
}

TEST_F(ThinningEvents, ListEmptiedByTheMessageLoopRaisesInsteadOfReadingFreedMemory) {
  PointList list = listOf(groupOfThree);
  // Removes every vertex while Decimate is between passes; the call must raise instead of copying
  // from the old table.
  host_.onDoEvents = [&] {
    while (list.count > 0) list.RemovePoint(1);
  };
  EXPECT_THROW(list.Decimate(1), AutomationError);
}

TEST_F(ThinningEvents, ReduceReportsEachStepOfBothPasses) {
  PointList list = listOf({{}, {0, 0, 0, 1}, {5, 0, 0, 2}, {100, 100, 0, 3}});
  // Mode 3 with radius 10 removes (5, 0), whose only later vertex is over 100 away, and (100,
  // 100), the last vertex.
  EXPECT_EQ(list.Reduce(3, 0, 0, 10), 2);
  // Marking: i of 3. Removal: kept so far of the vertices left, then 100.
  EXPECT_EQ(progress_, (std::vector<std::int32_t>{33, 67, 100, 0, 33, 50, 100}));
}

struct CancelCase {
  const char* name;
  int cancelAt;
  std::vector<double> tagsLeft;
};

class ReduceCancel : public ThinningEvents, public testing::WithParamInterface<CancelCase> {};

// Mode 2 with r = 1 marks vertices 2, 4 and 6; the marking pass reports 7 times, then the
// removal pass once per vertex.
TEST_P(ReduceCancel, StopsWithEveryVertexLeftKeepingItsOwnTag) {
  const CancelCase& c = GetParam();
  // Turns on the host's escape key, so that reports produce the Escape events counted by the
  // handler set in SetUp.
  host_.escape = true;
  cancelAt_ = c.cancelAt;
  PointList list = listOf({{}, {0, 0, 0, 1}, {0.5, 0, 0, 2}, {10, 0, 0, 3}, {10.5, 0, 0, 4}, {20, 0, 0, 5},
                           {20.5, 0, 0, 6}, {30, 30, 0, 7}});
  PropertyTables& properties = PointListThinningProbe::Properties(list);
  for (std::int32_t i = 1; i <= 7; ++i) properties.SetItemProperty(i, "id", Variant(i), KeyMatch::IgnoreCase);

  // A cancelled Reduce returns 0, sets ecInterruptByUser and clears CancelRequested before
  // returning.
  EXPECT_EQ(list.Reduce(2, 0, 0, 1), 0);
  EXPECT_EQ(list.LastErrorCode, ecInterruptByUser);
  EXPECT_FALSE(CancelRequested);
  std::vector<double> tags;
  const Table left = tableOf(list);
  // Each vertex left must still find the id equal to its tag, so the property sets moved exactly
  // with the vertices removed before the cancel.
  for (std::size_t i = 1; i < left.size(); ++i) {
    tags.push_back(left[i].T);
    EXPECT_EQ(properties.ItemProperty(static_cast<std::int32_t>(i), "id", KeyMatch::IgnoreCase),
              Variant(static_cast<std::int32_t>(left[i].T)));
  }
  EXPECT_EQ(tags, c.tagsLeft);
}

// Report 11 is the fourth of the removal pass, after the seven of the marking pass.
INSTANTIATE_TEST_SUITE_P(
    Reduce, ReduceCancel,
    testing::Values(CancelCase{"at_the_first_report", 1, {1, 2, 3, 4, 5, 6, 7}},
                    CancelCase{"during_marking_after_a_mark", 3, {1, 2, 3, 4, 5, 6, 7}},
                    // Vertices 1 to 3 are done: 2 is gone, the rest is untouched.
                    CancelCase{"during_removal", 7 + 4, {1, 3, 4, 5, 6, 7}}),
    [](const testing::TestParamInfo<CancelCase>& p) { return p.param.name; });

TEST_F(ThinningEvents, CancelRequestedBeforeTheCallStopsItAtOnce) {
  // Set before the call: Reduce stops at once with ecInterruptByUser, clears the flag and leaves
  // the grid untouched.
  CancelRequested = true;
  PointList list = listOf(unitGrid);
  EXPECT_EQ(list.Reduce(2, 0, 0, 1), 0);
  EXPECT_EQ(list.LastErrorCode, ecInterruptByUser);
  EXPECT_FALSE(CancelRequested);
  expectSameVertices(list, unitGrid);
}

// ---- The cell hash against the pairwise scan ----

// Clusters of points whose companions lie at the bound, one rounding step either side of
// it, at half of it, inside it, or on the circle of that radius, on every axis, in a
// shuffled order; a few vertices carry the marks -1 or 1E+30 on entry.
Table nearCoincident(std::uint32_t seed, double bound, double origin, int clusters) {
  // A fixed seed makes each table the same on every run.
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  const double inf = std::numeric_limits<double>::infinity();
  // The bases spread over a square whose area is 16 bound² per cluster, so the density of clusters
  // does not depend on their number.
  const double side = 4 * bound * std::sqrt(static_cast<double>(clusters));
  const auto offset = [&](void) {
    const double sign = unit(rng) < 0.5 ? -1 : 1;
    // Six equal choices with a sign drawn first: no offset, exactly the bound, one representable
    // step inside or outside it, half of it, or a random fraction of it.
    switch (static_cast<int>(unit(rng) * 6)) {
      case 0: return 0.0;
      case 1: return sign * bound;
      case 2: return sign * std::nextafter(bound, 0.0);
      case 3: return sign * std::nextafter(bound, inf);
      case 4: return sign * bound / 2;
      default: return sign * bound * unit(rng);
    }
  };
  Table points;
  for (int k = 0; k < clusters; ++k) {
    // Base Z is 0, bound or 2 × bound, so clusters can also differ in Z.
    const VertexRecord base{origin + side * unit(rng), origin - side * unit(rng), bound * std::floor(unit(rng) * 3), 0};
    points.push_back(base);
    const int companions = 1 + static_cast<int>(unit(rng) * 5);
    for (int m = 0; m < companions; ++m) {
      VertexRecord p{base.X + offset(), base.Y + offset(), base.Z + offset(), 0};
      // About 30% of companions are placed on the circle of radius bound around the base instead,
      // with the radius varied by a relative amount of at most 2e-16.
      if (unit(rng) < 0.3) {
        const double angle = unit(rng) * 6.283185307179586;
        const double r = bound * (1 + (unit(rng) - 0.5) * 4e-16);
        p.X = base.X + r * std::cos(angle);
        p.Y = base.Y + r * std::sin(angle);
      }
      points.push_back(p);
    }
  }
  // Shuffling interleaves the clusters, so near companions end up far apart in index order.
  std::shuffle(points.begin(), points.end(), rng);
  Table table(1);
  for (VertexRecord& p : points) {
    const double mark = unit(rng);
    // About 3% of vertices enter marked -1 and 3% marked 1E+30; the rest carry their own index as
    // T.
    p.T = mark < 0.03 ? -1 : mark < 0.06 ? 1E+30 : static_cast<double>(table.size());
    table.push_back(p);
  }
  return table;
}

// A side by side grid in row order. Z alternates between 0 and spacing like a checkerboard, so
// neighbours also differ in Z by one spacing, and a spacing of 0 makes every vertex coincide.
Table lattice(double spacing, double origin, int side) {
  Table table(1);
  for (int j = 0; j < side; ++j) {
    for (int i = 0; i < side; ++i) {
      const double z = (i + j) % 2 * spacing;
      table.push_back({origin + i * spacing, origin + j * spacing, z, static_cast<double>(table.size())});
    }
  }
  return table;
}

Table withNonFinite(Table table) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Every seventh vertex from index 5 gets one non-finite coordinate. Indices 5, 12, 19 and 26
  // give remainders 1, 0, 3 and 2, so all four kinds recur.
  for (std::size_t i = 5; i < table.size(); i += 7) {
    switch (i % 4) {
      case 0: table[i].X = nan; break;
      case 1: table[i].Y = inf; break;
      case 2: table[i].Z = nan; break;
      default: table[i].X = -inf; break;
    }
  }
  return table;
}

Table withFarPoints(Table table) {
  // Three vertices at ±1e300 with repeated tags 1, 2 and 3; the first two coincide, so there is a
  // pair to find even that far out.
  table.push_back({1e300, 0, 0, 1});
  table.push_back({1e300, 0, 0, 2});
  table.push_back({-1e300, 1e300, 0, 3});
  return table;
}

struct DifferentialCase {
  const char* name;
  // Builds the input table afresh for each test.
  std::function<Table()> make;
  // Used as the radius and the X tolerance, and halved for the Y tolerance.
  double bound;
};

class ThinningMatchesPairwiseScan : public QuietStatus, public testing::WithParamInterface<DifferentialCase> {};

// All four combinations of verifyZ and averaging must return the reference count and leave the
// same vertices bit for bit, NaN coordinates included.
TEST_P(ThinningMatchesPairwiseScan, Decimate) {
  const Table input = GetParam().make();
  const double R = GetParam().bound;
  for (const bool verifyZ : {false, true}) {
    for (const bool average : {false, true}) {
      SCOPED_TRACE(testing::Message() << "VerifyZ " << verifyZ << ", KeepsAverage " << average);
      PointList list = listOf(input);
      Table expected = input;
      EXPECT_EQ(list.Decimate(R, verifyZ, average), refDecimate(expected, R, verifyZ, average));
      expectSameVertices(list, expected);
    }
  }
}

// The list is built once, since checking does not change it. Both texts start as "unchanged", so a
// call that must leave the text alone is checked too.
TEST_P(ThinningMatchesPairwiseScan, CheckForDuplicates) {
  const Table input = GetParam().make();
  const double R = GetParam().bound;
  const PointList list = listOf(input);
  for (const bool verifyZ : {false, true}) {
    for (const bool checkAll : {false, true}) {
      SCOPED_TRACE(testing::Message() << "VerifyZ " << verifyZ << ", CheckAll " << checkAll);
      std::string expected = "unchanged";
      std::string actual = "unchanged";
      EXPECT_EQ(list.CheckForDuplicates(R, verifyZ, checkAll, actual),
                refCheckForDuplicates(input, R, verifyZ, checkAll, expected));
      EXPECT_EQ(actual, expected);
    }
  }
}

TEST_P(ThinningMatchesPairwiseScan, Reduce) {
  const Table input = GetParam().make();
  const double R = GetParam().bound;
  for (const std::int32_t mode : {1, 2, 3}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    PointList list = listOf(input);
    Table expected = input;
    cExitCodes error = ecNoErrors;
    // The reference reads the list's own stored extents. With bound 0.001 the radius rounds to 0,
    // so modes 2 and 3 must both refuse and leave the table alone.
    EXPECT_EQ(list.Reduce(mode, R, R / 2, R), refReduce(expected, mode, R, R / 2, R, extentsOf(list), error));
    EXPECT_EQ(list.LastErrorCode, error);
    expectSameVertices(list, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Random, ThinningMatchesPairwiseScan,
    testing::Values(
        DifferentialCase{"millimetre_near_origin", [] { return nearCoincident(1, 0.001, 0, 150); }, 0.001},
        DifferentialCase{"millimetre_far_from_origin", [] { return nearCoincident(2, 0.001, 5e6 + 0.123, 150); },
                         0.001},
        DifferentialCase{"unit_radius", [] { return nearCoincident(3, 1, 0, 150); }, 1},
        DifferentialCase{"radius_two_far_from_origin", [] { return nearCoincident(4, 2, -3e5, 150); }, 2},
        DifferentialCase{"dense_unit_radius", [] { return nearCoincident(5, 1, 100, 30); }, 1},
        DifferentialCase{"lattice_at_the_bound", [] { return lattice(0.001, 7e5, 20); }, 0.001},
        DifferentialCase{"lattice_at_unit_radius", [] { return lattice(1, -40.5, 20); }, 1},
        DifferentialCase{"lattice_inside_the_bound", [] { return lattice(0.7, 3, 20); }, 1},
        DifferentialCase{"all_coincident", [] { return lattice(0, 12.5, 15); }, 1},
        DifferentialCase{"non_finite_coordinates", [] { return withNonFinite(nearCoincident(6, 1, 0, 100)); }, 1},
        DifferentialCase{"coordinates_too_large_for_cells", [] { return withFarPoints(nearCoincident(7, 1, 0, 60)); },
                         1}),
    [](const testing::TestParamInfo<DifferentialCase>& p) { return p.param.name; });

// Box tolerances with cells that cannot be finite on one axis or both (above about
// 2.2E+307): the thinning still keeps and drops what the pairwise scan does.
TEST_F(QuietStatus, ReduceInBoxesBeyondTheDoublesMatchesThePairwiseScan) {
  const double inf = std::numeric_limits<double>::infinity();
  // Non-finite and far coordinates join the random clusters, so that infinite and NaN differences
  // meet huge tolerances.
  const Table input = withFarPoints(withNonFinite(nearCoincident(8, 1, 0, 150)));
  const std::vector<std::pair<double, double>> tolerances = {
      {1e308, 1}, {1, inf}, {3e307, 0.5}, {inf, inf}, {1e308, 1e308}};
  for (const auto& [xTol, yTol] : tolerances) {
    SCOPED_TRACE(testing::Message() << xTol << " by " << yTol);
    PointList list = listOf(input);
    Table expected = input;
    cExitCodes error = ecNoErrors;
    // Mode 1 does not use the radius, so 0 is passed.
    EXPECT_EQ(list.Reduce(1, xTol, yTol, 0), refReduce(expected, 1, xTol, yTol, 0, extentsOf(list), error));
    expectSameVertices(list, expected);
  }
}

// 100,000 points in 1,000 rows 1 apart, shuffled: a box as wide as the doubles (or wider)
// and under one row high keeps the first point of each row. One bucket for all the kept
// points made every search read up to 1,000 of them.
TEST_F(QuietStatus, ReduceInBoxesAsWideAsTheDoublesKeepsTheFirstOfEachRow) {
  Table points(1);
  // Row i / 100 holds 100 points 3.5 apart in X, so each row spans 346.5.
  for (int i = 0; i < 100'000; ++i) points.push_back({(i % 100) * 3.5, static_cast<double>(i / 100), 0, 0});
  // Element 0 stays in place; only the vertices are shuffled, with a fixed seed.
  std::shuffle(points.begin() + 1, points.end(), std::mt19937(9));
  Table firstOfRow(1);
  std::vector<bool> seen(1000, false);
  for (std::size_t i = 1; i < points.size(); ++i) {
    // Tags are indices after the shuffle; the first vertex met in each row is the one the thinning
    // keeps.
    points[i].T = static_cast<double>(i);
    const auto row = static_cast<std::size_t>(points[i].Y);
    if (!seen[row]) firstOfRow.push_back(points[i]);
    seen[row] = true;
  }
  for (const double wide : {1e308, std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(wide);
    PointList list = listOf(points);
    // A Y tolerance of 0.5 keeps rows 1 apart separate, while the wide X tolerance joins each
    // whole row to its first vertex: 100,000 − 1,000 = 99,000 removed.
    EXPECT_EQ(list.Reduce(1, wide, 0.5, 0), 99'000);
    expectSameVertices(list, firstOfRow);
  }
}

}  // namespace
}  // namespace qorven
