/*
 * Tests for PropertyTables, which keeps object-level keyed Variant entries plus a vector of
 * numbered item sets, each with its own entries. Index 0 of each entry vector and of the set
 * vector is a spare slot, so real entries and sets start at 1. Writing to an item index grows the
 * sets up to it. Purging flagged sets shifts later sets down. The tables write to and read back
 * from a record stream.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "surface/geometry/property_tables.h"
#include "surface/support/automation_error.h"

namespace qorven {
namespace {

// With IgnoreCase, "NAME" updates the entry made by "Name" and keeps the first spelling, so an
// Exact "name" neither finds it nor replaces it and adds a second entry instead.
TEST(PropertyTables, ObjectKeysIgnoringCaseKeepFirstSpelling) {
  PropertyTables tables;
  tables.SetObjectProperty("Name", Variant(std::int32_t{5}), KeyMatch::IgnoreCase);
  tables.SetObjectProperty("NAME", Variant(std::int32_t{6}), KeyMatch::IgnoreCase);
  EXPECT_EQ(tables.EntryCount, 1);
  EXPECT_EQ(tables.Entries[1].Key, "Name");
  EXPECT_EQ(tables.ObjectProperty("name", KeyMatch::IgnoreCase), Variant(std::int32_t{6}));
  EXPECT_TRUE(tables.ObjectProperty("name", KeyMatch::Exact).IsEmpty());
  tables.SetObjectProperty("name", Variant(1.5), KeyMatch::Exact);
  EXPECT_EQ(tables.EntryCount, 2);
}

TEST(PropertyTables, ItemSetsGrowToTheIndex) {
  PropertyTables tables;
  // Reading before any set exists throws, but once sets exist, out-of-range reads return an empty
  // Variant (see below). A negative index always throws.
  EXPECT_THROW(tables.ItemProperty(0, "k", KeyMatch::IgnoreCase), AutomationError);  // no table yet
  EXPECT_THROW(tables.SetItemProperty(-1, "k", Variant(), KeyMatch::IgnoreCase), AutomationError);
  // Writing to set 7 creates sets 1 to 6 empty along the way, and the vector holds 8 because of
  // spare slot 0.
  tables.SetItemProperty(7, "k", Variant(std::int32_t{1}), KeyMatch::IgnoreCase);
  EXPECT_EQ(tables.SetCount, 7);
  ASSERT_EQ(tables.Sets.size(), 8u);
  EXPECT_TRUE(tables.Sets[3].Entries.empty());
  EXPECT_EQ(tables.ItemProperty(7, "K", KeyMatch::IgnoreCase), Variant(std::int32_t{1}));
  EXPECT_TRUE(tables.ItemProperty(8, "k", KeyMatch::IgnoreCase).IsEmpty());
  EXPECT_TRUE(tables.ItemProperty(0, "k", KeyMatch::IgnoreCase).IsEmpty());
  // The same key, matched ignoring case, replaces the value, so the count stays 1.
  tables.SetItemProperty(7, "k", Variant("two"), KeyMatch::IgnoreCase);
  EXPECT_EQ(tables.Sets[7].EntryCount, 1);
  EXPECT_EQ(tables.Sets[7].Entries.size(), 2u);  // spare entry 0 and one entry
}

TEST(PropertyTables, PurgeRemovesFlaggedSetsAndMovesLaterOnesDown) {
  PropertyTables tables;
  for (std::int32_t i = 1; i <= 5; ++i) tables.SetItemProperty(i, "id", Variant(i), KeyMatch::Exact);
  tables.Sets[2].Deleted = true;
  tables.Sets[3].Deleted = true;  // moves into place 2 and is examined there
  tables.Sets[5].Deleted = true;
  // Trace: removing 2 shifts ids 3,4,5 into places 2,3,4, and place 2 is checked again, so id 3
  // also goes. Ids 4 and 5 now sit at 2 and 3, and id 5 is removed, leaving two sets with id 4 at
  // index 2.
  tables.PurgeDeletedSets();
  EXPECT_EQ(tables.SetCount, 2);
  EXPECT_EQ(tables.ItemProperty(2, "id", KeyMatch::Exact), Variant(std::int32_t{4}));
  // An index above SetCount is ignored rather than rejected.
  tables.RemoveSet(3);  // beyond the sets: nothing
  EXPECT_EQ(tables.SetCount, 2);
}

TEST(PropertyTables, FileOfNoPropertiesIsTwentyBytesAndRoundTrips) {
  std::ostringstream empty;
  RecordWriter emptyWriter(empty);
  // Empty tables still write a fixed 20-byte header of zeros.
  WritePropertiesFile(emptyWriter, PropertyTables{});
  EXPECT_EQ(empty.str(), std::string(20, '\0'));

  PropertyTables tables;
  tables.SetItemProperty(2, "colour", Variant("red"), KeyMatch::Exact);
  // The Deleted flag is not purged by writing: the read tables still hold both sets created for
  // item 2.
  tables.Sets[1].Deleted = true;
  tables.SetObjectProperty("owner", Variant(std::int16_t{3}), KeyMatch::Exact);
  std::ostringstream out;
  RecordWriter writer(out);
  WritePropertiesFile(writer, tables);
  std::istringstream in(out.str());
  RecordReader reader(in);
  const PropertyTables read = ReadPropertiesFile(reader);
  EXPECT_EQ(read.SetCount, 2);
  EXPECT_EQ(read.Sets, tables.Sets);
  EXPECT_EQ(read.Entries, tables.Entries);
  // The reader must consume exactly what the writer produced.
  EXPECT_EQ(reader.BytesLeft(), 0u);
}

struct PurgeCase {
  const char* name;
  std::int32_t setCount;
  // held may be smaller or larger than setCount + 1, to cover vectors out of step with the count.
  std::size_t held;  // sets the vector holds
  std::vector<std::size_t> flagged;
};

class PurgeDeletedSets : public testing::TestWithParam<PurgeCase> {};

// The flagged sets leave as if removed one at a time: later sets move down, the count
// shrinks, and after each removal the vector is cut to the count.
TEST_P(PurgeDeletedSets, EqualsRemovingTheSetsOneAtATime) {
  const PurgeCase& c = GetParam();
  PropertyTables tables;
  tables.SetCount = c.setCount;
  tables.Sets.resize(c.held);
  // EntryCount tags each set with its starting index, so the final comparison shows which set
  // ended up where.
  for (std::size_t i = 0; i < c.held; ++i) tables.Sets[i].EntryCount = static_cast<std::int32_t>(i);  // identity
  for (const std::size_t i : c.flagged) tables.Sets[i].Deleted = true;

  // Reference model: scan 1..SetCount, skip indexes the vector lacks, erase a flagged set, shrink
  // the count, cut the vector to count + 1, and recheck the same index because a later set moved
  // into it.
  PropertyTables expected = tables;
  for (std::int32_t i = 1; i <= expected.SetCount; ++i) {
    auto& sets = expected.Sets;
    if (static_cast<std::size_t>(i) >= sets.size() || !sets[static_cast<std::size_t>(i)].Deleted) continue;
    sets.erase(sets.begin() + i);
    --expected.SetCount;
    const auto end = static_cast<std::size_t>(expected.SetCount) + 1;
    if (sets.size() > end) sets.resize(end);
    --i;
  }

  tables.PurgeDeletedSets();
  EXPECT_EQ(tables.SetCount, expected.SetCount);
  EXPECT_EQ(tables.Sets, expected.Sets);
}

// Index 0 is never examined because the scan starts at 1, so a flagged spare set survives.
INSTANTIATE_TEST_SUITE_P(PropertyTables, PurgeDeletedSets,
                         testing::Values(PurgeCase{"none_flagged", 5, 6, {}},
                                         PurgeCase{"runs_of_flags", 6, 7, {1, 2, 4, 6}},
                                         PurgeCase{"vector_shorter_than_the_count", 9, 5, {2, 4}},
                                         PurgeCase{"vector_longer_than_the_count", 4, 9, {3, 6}},
                                         PurgeCase{"spare_set_never_purged", 3, 4, {0}}),
                         [](const testing::TestParamInfo<PurgeCase>& p) { return p.param.name; });

}  // namespace
}  // namespace qorven
