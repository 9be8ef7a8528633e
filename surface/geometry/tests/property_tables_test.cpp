#include <gtest/gtest.h>

#include <sstream>

#include "surface/geometry/automation_error.h"
#include "surface/geometry/property_tables.h"

namespace qorven {
namespace {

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
  EXPECT_THROW(tables.ItemProperty(0, "k", KeyMatch::IgnoreCase), AutomationError);  // no table yet
  EXPECT_THROW(tables.SetItemProperty(-1, "k", Variant(), KeyMatch::IgnoreCase), AutomationError);
  tables.SetItemProperty(7, "k", Variant(std::int32_t{1}), KeyMatch::IgnoreCase);
  EXPECT_EQ(tables.SetCount, 7);
  ASSERT_EQ(tables.Sets.size(), 8u);
  EXPECT_TRUE(tables.Sets[3].Entries.empty());
  EXPECT_EQ(tables.ItemProperty(7, "K", KeyMatch::IgnoreCase), Variant(std::int32_t{1}));
  EXPECT_TRUE(tables.ItemProperty(8, "k", KeyMatch::IgnoreCase).IsEmpty());
  EXPECT_TRUE(tables.ItemProperty(0, "k", KeyMatch::IgnoreCase).IsEmpty());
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
  tables.PurgeDeletedSets();
  EXPECT_EQ(tables.SetCount, 2);
  EXPECT_EQ(tables.ItemProperty(2, "id", KeyMatch::Exact), Variant(std::int32_t{4}));
  tables.RemoveSet(3);  // beyond the sets: nothing
  EXPECT_EQ(tables.SetCount, 2);
}

TEST(PropertyTables, FileOfNoPropertiesIsTwentyBytesAndRoundTrips) {
  std::ostringstream empty;
  RecordWriter emptyWriter(empty);
  WritePropertiesFile(emptyWriter, PropertyTables{});
  EXPECT_EQ(empty.str(), std::string(20, '\0'));

  PropertyTables tables;
  tables.SetItemProperty(2, "colour", Variant("red"), KeyMatch::Exact);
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
  EXPECT_EQ(reader.BytesLeft(), 0u);
}

}  // namespace
}  // namespace qorven
