/*
 * Pins the point list's binary file and its properties file byte for byte against golden files,
 * then checks that every truncated or damaged file raises a given error and leaves the list as it
 * was. The helpers turn hexadecimal text into bytes and run the readers and writers over string
 * streams, so each test compares whole saved images; a fixture repeats the round trip through a
 * temporary folder. The last tests cover property keys, which ignore case, copies that own their
 * tables, and Clone, which keeps vertices, kind and tables only.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "surface/geometry/point_list.h"
#include "surface/geometry/tests/point_list_builders.h"
#include "surface/support/automation_error.h"
#include "tests/support/error_number.h"

namespace qorven {
namespace {

namespace fs = std::filesystem;
using testing_support::makeList;

using test::ErrorNumberOf;

// Bytes from hexadecimal digits; blanks are ignored.
std::string hexBytes(std::string_view hex) {
  // Blanks are dropped first so groups can be spaced freely; the digits are then read in pairs,
  // and a trailing odd digit is ignored.
  std::string digits;
  for (const char c : hex) {
    if (c != ' ') digits += c;
  }
  std::string bytes;
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

std::string savedBytes(const PointList& list) {
  std::ostringstream out;
  list.SaveToBinary(out);
  return out.str();
}

std::string propertyBytes(const PointList& list) {
  std::ostringstream out;
  list.WriteProperties(out);
  return out.str();
}

// Reads from a stream over the bytes, so a short string shows up as end of input to the reader.
void load(PointList& list, const std::string& bytes) {
  std::istringstream in(bytes);
  list.LoadFromBinary(in);
}

void readProperties(PointList& list, const std::string& bytes) {
  std::istringstream in(bytes);
  list.ReadProperties(in);
}

// ---- Golden files ----

const std::string emptyListFile = hexBytes(
    "01000000"                                                               // Model tdPoint
    "ea8ca039593e2946 ea8ca039593e2946 ea8ca039593e2946 0000000000000000"    // extents minimum
    "ea8ca039593e29c6 ea8ca039593e29c6 ea8ca039593e29c6 0000000000000000"    // extents maximum
    "0000"                                                                   // Tag: empty
    "00000000 0000000000000000"                                              // Color, Elevation
    "00000000 00000000 00000000"                                             // count, n, m
    "0000000000000000 0000000000000000 0000000000000000 0000000000000000");  // vertex 0

// A two-vertex polyline tagged "R\u00edo" (Windows-1252 on disk) with one vertex property
// and one object property.
const std::string taggedListFile = hexBytes(
    "06000000"                                                             // Model tdPolyline
    "000000000000f03f 0000000000000040 0000000000000840 0000000000000000"  // extents minimum
    "0000000000001040 0000000000001440 0000000000001840 0000000000000000"  // extents maximum
    "0800 0300 52ed6f"                                                     // Tag: string "R\u00edo"
    "ff000000 0000000000002940"                                            // Color 255, Elevation 12.5
    "02000000 01000000 01000000"                                           // count 2, n 1, m 1
    "0000000000000000 0000000000000000 0000000000000000 0000000000000000"  // vertex 0
    "000000000000f03f 0000000000000040 0000000000000840 000000000000f03f"  // vertex 1
    "0000000000001040 0000000000001440 0000000000001840 0000000000000040"  // vertex 2
    "0000 00000000 0000"                                                   // set 0: no entries
    "0100 02000000 00000000"                                               // set 1: entries 0..1
    "0000 0000"                                                            //   spare entry
    "0400 436f6465 0800 0200 504b"                                         //   Code = "PK"
    "01000000 0000"                                                        //   EntryCount 1, not deleted
    "0000 0000"                                                            // spare object entry
    "0500 4f776e6572 0300 07000000");                                      // Owner = 7 (Long)

// Built through the public setters, this list must save to exactly taggedListFile; makeList gives
// the vertices T values 1 and 2, and the vertex property brings sets 0 and 1.
PointList taggedList() {
  PointList list = makeList(tdPolyline, {{1, 2, 3}, {4, 5, 6}});
  list.Tag = Variant("R\u00edo");
  list.Color = 255;
  list.Elevation = 12.5;
  list.SetPointProperty(1, "Code", Variant("PK"));
  list.SetClassProperty("Owner", Variant(std::int32_t{7}));
  return list;
}

// Model 4, two extents of 32, empty tag 2, colour 4, elevation 8, three counts 12 and the spare
// vertex 32 make 126 bytes.
TEST(PointListBinaryFile, NewListIs126Bytes) {
  ASSERT_EQ(emptyListFile.size(), 126u);
  EXPECT_EQ(savedBytes(PointList()), emptyListFile);
}

TEST(PointListBinaryFile, TaggedListWithPropertiesMatchesGoldenBytes) {
  EXPECT_EQ(savedBytes(taggedList()), taggedListFile);

  // LastErrorCode and Selected are set beforehand to show that loading leaves them alone.
  PointList loaded;
  loaded.LastErrorCode = ecWrongFormat;
  loaded.Selected = true;
  load(loaded, taggedListFile);
  EXPECT_EQ(loaded.Model, tdPolyline);
  EXPECT_EQ(loaded.Tag, Variant("R\u00edo"));
  EXPECT_EQ(loaded.Color, 255);
  EXPECT_EQ(loaded.Elevation, 12.5);
  EXPECT_EQ(VerticesOf(loaded), (std::vector<VertexRecord>{{1, 2, 3, 1}, {4, 5, 6, 2}}));
  EXPECT_EQ(loaded.PointProperty(1, "code"), Variant("PK"));
  EXPECT_EQ(loaded.ClassProperty("OWNER"), Variant(std::int32_t{7}));
  EXPECT_EQ(loaded.LastErrorCode, ecWrongFormat);  // not part of the file
  EXPECT_TRUE(loaded.Selected);
  EXPECT_EQ(savedBytes(loaded), taggedListFile);
}

TEST(PointListBinaryFile, StoredExtentsAndSpareVertexAreKept) {
  // Vertex 0 and extents that differ from the vertices come back as stored.
  std::string bytes = taggedListFile;
  // Vertex 0 starts at 99: model 4, extents 64, the seven-byte tag, colour 4, elevation 8 and
  // three counts 12.
  bytes.replace(99, 8, hexBytes("0000000000002240"));  // vertex 0 X = 9
  bytes.replace(4, 8, hexBytes("00000000000024c0"));   // minimum X = -10
  PointList loaded;
  load(loaded, bytes);
  EXPECT_EQ(savedBytes(loaded), bytes);
  double xmin = 0, ymin = 0, zmin = 0, xmax = 0, ymax = 0, zmax = 0;
  loaded.GetExtents(xmin, ymin, zmin, xmax, ymax, zmax);
  EXPECT_EQ(xmin, -10);
  // The stored minimum is reported until UpdateBounds recomputes it from the vertices, whose least
  // X is 1.
  loaded.UpdateBounds();
  loaded.GetExtents(xmin, ymin, zmin, xmax, ymax, zmax);
  EXPECT_EQ(xmin, 1);
}

// ---- Damaged files ----

TEST(PointListBinaryFile, EveryTruncationRaisesAndLeavesTheListAsItWas) {
  // Every prefix shorter than the file, the empty one included, must raise errInputPastEndOfFile
  // and leave the target's saved image unchanged, so nothing of a partial read may reach the list.
  PointList target = makeList(csHole, {{7, 7, 7}});
  target.SetClassProperty("keep", Variant("me"));
  const std::string before = savedBytes(target);
  for (std::size_t length = 0; length < taggedListFile.size(); ++length) {
    EXPECT_EQ(ErrorNumberOf([&] { load(target, taggedListFile.substr(0, length)); }), errInputPastEndOfFile) << length;
    ASSERT_EQ(savedBytes(target), before) << length;
  }
}

TEST(PropertiesFile, EveryTruncationRaisesAndLeavesThePropertiesAsTheyWere) {
  // The properties file comes from the writer rather than a golden image; the target holds a
  // property of its own so any partial replacement would show.
  const std::string file = propertyBytes(taggedList());
  PointList target = makeList(tdPoint, {{1, 1, 1}});
  target.SetPointProperty(1, "keep", Variant(1.5));
  const std::string before = savedBytes(target);
  for (std::size_t length = 0; length < file.size(); ++length) {
    EXPECT_EQ(ErrorNumberOf([&] { readProperties(target, file.substr(0, length)); }), errInputPastEndOfFile) << length;
    ASSERT_EQ(savedBytes(target), before) << length;
  }
}

// A set's EntryCount is where the setters append: a file whose count is negative or
// beyond the entries it holds is refused, and setting a property afterwards works on
// the tables kept.
TEST(PropertiesFile, EntryCountsBeyondTheEntriesReadAreRefused) {
  const std::string header = hexBytes("01000000 00000000 0000 00000000 0000");  // n 1, m 0, set 0
  const std::string withEntries = hexBytes("0100 02000000 00000000 0000 0000 0100 6b 0000");  // entries 0..1
  const std::string trailer = hexBytes("0000 0000 0000");  // not deleted; object entry 0
  const std::string counts[] = {hexBytes("feffffff"), hexBytes("80c3c901"), hexBytes("feffff7f")};
  // Each count is tried after a set with no entries and after one with two, and matches neither.
  for (const std::string& count : counts) {
    for (const std::string& entries : {hexBytes("0000"), withEntries}) {
      PointList target = makeList(tdPoint, {{1, 1, 1}});
      target.SetPointProperty(1, "keep", Variant(1.5));
      const std::string file = header + entries + count + trailer;
      EXPECT_EQ(ErrorNumberOf([&] { readProperties(target, file); }), errInputPastEndOfFile) << file.size();
      // After the refusal the target keeps its old property and the setters still work on its
      // tables.
      target.SetPointProperty(1, "k", Variant(2.5));
      EXPECT_EQ(target.PointProperty(1, "keep"), Variant(1.5));
      EXPECT_EQ(target.PointProperty(1, "k"), Variant(2.5));
    }
  }
}

struct DamageCase {
  const char* name;
  std::size_t offset;
  std::string bytes;
  int error;
};

class DamagedFiles : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFiles, RaiseWithoutAllocatingOrChanging) {
  std::string file = taggedListFile;
  file.replace(GetParam().offset, GetParam().bytes.size(), GetParam().bytes);
  PointList target = taggedList();
  // Colour 1 makes the target differ from the file, so any field the failed load wrote would
  // change the saved image.
  target.Color = 1;
  const std::string before = savedBytes(target);
  EXPECT_EQ(ErrorNumberOf([&] { load(target, file); }), GetParam().error);
  EXPECT_EQ(savedBytes(target), before);
}

// Offsets in the tagged file: the tag at 68, count at 87, n at 91, set 1's entry array at
// 205 and its EntryCount at 231.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFiles,
    testing::Values(DamageCase{"two_billion_vertices", 87, hexBytes("00943577"), errInputPastEndOfFile},
                    DamageCase{"negative_vertex_count", 87, hexBytes("ffffffff"), errInputPastEndOfFile},
                    DamageCase{"negative_set_count", 91, hexBytes("feffffff"), errInputPastEndOfFile},
                    DamageCase{"two_billion_entries", 205, hexBytes("00943577"), errInputPastEndOfFile},
                    DamageCase{"negative_entry_count", 231, hexBytes("feffffff"), errInputPastEndOfFile},
                    DamageCase{"entry_count_beyond_entries", 231, hexBytes("02000000"), errInputPastEndOfFile},
                    DamageCase{"object_type_code", 68, hexBytes("0900"), errTypeMismatch}),
    [](const testing::TestParamInfo<DamageCase>& p) { return p.param.name; });

// ---- Files on disk ----

class PointListFiles : public testing::Test {
 protected:
  // A folder named by process id keeps parallel test processes apart; TearDown removes it with
  // everything in it.
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("qorven-point-list-files-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string path(const char* name) const { return (folder_ / name).string(); }
  static std::string contents(const std::string& path) {
    // Binary mode, so the bytes compare exactly with the golden image.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path folder_;
};

TEST_F(PointListFiles, RoundTripThroughDisk) {
  taggedList().SaveToBinary(path("list.bin"));
  EXPECT_EQ(contents(path("list.bin")), taggedListFile);
  PointList loaded;
  loaded.LoadFromBinary(path("list.bin"));
  EXPECT_EQ(savedBytes(loaded), taggedListFile);
}

TEST_F(PointListFiles, ReadingAMissingFileRaisesAndCreatesNothing) {
  PointList list;
  // Neither reader creates the file it failed to open.
  EXPECT_EQ(ErrorNumberOf([&] { list.LoadFromBinary(path("missing.bin")); }), errFileNotFound);
  EXPECT_EQ(ErrorNumberOf([&] { list.ReadProperties(path("missing.ttt")); }), errFileNotFound);
  EXPECT_FALSE(fs::exists(path("missing.bin")));
  EXPECT_FALSE(fs::exists(path("missing.ttt")));
}

TEST_F(PointListFiles, FailedSaveLeavesTheOldFile) {
  taggedList().SaveToBinary(path("list.bin"));
  PointList unsaveable = taggedList();
  // An object tag has no file form, so the save raises errTypeMismatch; the old file must keep its
  // bytes and stay the only entry in the folder, so the failed save leaves no second file behind.
  unsaveable.Tag = Variant(std::make_shared<PointList>());  // an object has no file form
  EXPECT_EQ(ErrorNumberOf([&] { unsaveable.SaveToBinary(path("list.bin")); }), errTypeMismatch);
  EXPECT_EQ(contents(path("list.bin")), taggedListFile);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

TEST_F(PointListFiles, PropertiesFileIsReplacedWhole) {
  // Written over a longer file, the file is the new content alone.
  taggedList().WriteProperties(path("props.ttt"));
  // A list with no properties writes 20 zero bytes, shorter than the tagged list's file, so
  // leftover bytes would show.
  PointList plain;
  plain.WriteProperties(path("props.ttt"));
  EXPECT_EQ(contents(path("props.ttt")), std::string(20, '\0'));

  // Reading replaces both tables: Code and Owner are gone, and set 0 now exists, so reading it
  // gives Empty rather than raising.
  PointList target = taggedList();
  target.ReadProperties(path("props.ttt"));
  EXPECT_TRUE(target.PointProperty(1, "Code").IsEmpty());
  EXPECT_TRUE(target.PointProperty(0, "Code").IsEmpty());  // the spare set now exists
  EXPECT_TRUE(target.ClassProperty("Owner").IsEmpty());
  EXPECT_EQ(target.count, 2);  // vertices untouched
}

// ---- Properties ----

TEST(PointProperties, KeysIgnoreCaseAndKeepTheFirstSpelling) {
  PointList list = makeList(tdPoint, {{0, 0}, {1, 1}, {2, 2}});
  // Setting NAME after Name replaces the value under one key still spelled Name, as the file bytes
  // show; the fold also matches an accented capital with its small letter.
  list.SetClassProperty("Name", Variant(std::int32_t{5}));
  list.SetClassProperty("NAME", Variant(std::int32_t{6}));
  EXPECT_EQ(list.ClassProperty("name"), Variant(std::int32_t{6}));
  list.SetClassProperty("\u00c1rea", Variant(1.0));  // the fold covers accented capitals
  EXPECT_EQ(list.ClassProperty("\u00e1REA"), Variant(1.0));
  // Name is one entry under its first spelling.
  EXPECT_EQ(propertyBytes(list), hexBytes("00000000 02000000 0000 00000000 0000 0000 0000"
                                          "0400 4e616d65 0300 06000000"
                                          "0400 c1726561 0500 000000000000f03f"));

  // Index 7 lies beyond the three vertices yet is accepted; after it, 6 and 8 read as Empty, while
  // -1 raises, and so does index 0 on a new list.
  list.SetPointProperty(7, "k", Variant(std::int32_t{1}));
  EXPECT_EQ(list.PointProperty(7, "K"), Variant(std::int32_t{1}));
  EXPECT_TRUE(list.PointProperty(8, "k").IsEmpty());
  EXPECT_TRUE(list.PointProperty(6, "k").IsEmpty());
  EXPECT_EQ(ErrorNumberOf([&] { list.PointProperty(-1, "k"); }), errSubscriptOutOfRange);
  EXPECT_EQ(ErrorNumberOf([] { PointList().PointProperty(0, "k"); }), errSubscriptOutOfRange);
}

// A copy owns its tables, made on first change or not: changing one list's properties
// leaves the other's as they were, and a copy of a list that never had any reads as such.
TEST(PointProperties, CopiesHaveTablesOfTheirOwn) {
  PointList list = makeList(tdPoint, {{1, 1, 1}});
  list.SetPointProperty(1, "k", Variant(1.5));
  PointList copy = list;
  // Changes made after the copy, on either side, stay on that side.
  copy.SetPointProperty(1, "k", Variant(2.5));
  list.SetClassProperty("n", Variant(1.0));
  EXPECT_EQ(list.PointProperty(1, "k"), Variant(1.5));
  EXPECT_EQ(copy.PointProperty(1, "k"), Variant(2.5));
  EXPECT_TRUE(copy.ClassProperty("n").IsEmpty());

  // A copy of a list that never had tables raises on reading too, and assigning from list gives
  // tables that a later change to list does not reach.
  const PointList bare;
  PointList bareCopy = bare;
  EXPECT_EQ(ErrorNumberOf([&] { bareCopy.PointProperty(0, "k"); }), errSubscriptOutOfRange);
  bareCopy = list;
  list.SetPointProperty(1, "k", Variant(3.5));
  EXPECT_EQ(bareCopy.PointProperty(1, "k"), Variant(1.5));
  copy = bareCopy;
  EXPECT_EQ(propertyBytes(copy), propertyBytes(bareCopy));
}

// ---- Clone ----

TEST(Clone, CopiesVerticesKindAndBothTablesOnly) {
  PointList list = makeList(tdPolyline, {{1, 1, 1, 5}, {2, 2, 2}});
  // Vertex 2's T is set to 0 through ChangePoint, the other arguments left empty.
  list.ChangePoint(2, std::nullopt, std::nullopt, std::nullopt, Variant(0.0));
  // Sets 0..1 with set 1 flagged deleted, and one object entry.
  const std::string properties =
      hexBytes("01000000 01000000 0000 00000000 0000 0000 00000000 ffff 0000 0000 0100 61 0200 0900");
  readProperties(list, properties);
  // Tag, colour, elevation, selection and error code are all set so the clone can be shown to
  // start them from defaults.
  list.Tag = Variant("t");
  list.Color = 3;
  list.Elevation = 4;
  list.Selected = true;
  list.LastErrorCode = ecGeneralFailure;

  const auto clone = list.Clone();
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->Model, tdPolyline);
  EXPECT_EQ(VerticesOf(*clone), (std::vector<VertexRecord>{{1, 1, 1, 5}, {2, 2, 2, 2}}));  // T 0 renumbered
  // The deleted flag of set 1 and the object entry come through byte for byte.
  EXPECT_EQ(propertyBytes(*clone), properties);
  EXPECT_TRUE(clone->Tag.IsEmpty());
  EXPECT_EQ(clone->Color, 0);
  EXPECT_EQ(clone->Elevation, 0);
  EXPECT_FALSE(clone->Selected);
  EXPECT_EQ(clone->LastErrorCode, ecNoErrors);
}

TEST(Clone, SharesObjectValuesInTablesOfItsOwn) {
  PointList list = makeList(tdPoint, {{1, 1, 1}});
  const auto shared = std::make_shared<PointList>();
  list.SetPointProperty(1, "owner", Variant(shared));
  // The clone holds the same object pointer, but clearing the entry there leaves the original's
  // entry in place.
  const auto clone = list.Clone();
  EXPECT_EQ(clone->PointProperty(1, "OWNER").ObjectValue(), shared);
  clone->SetPointProperty(1, "owner", Variant());
  EXPECT_EQ(list.PointProperty(1, "owner").ObjectValue(), shared);
}

}  // namespace
}  // namespace qorven
