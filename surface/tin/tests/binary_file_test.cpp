/*
 * Checks the binary surface file: the bytes the writer produces, loading them back, refusal of
 * corrupt or truncated input, saving to disk, property files, and Clone. Expected files are built
 * by hand with Bytes and compared byte for byte with what WriteBinary writes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "surface/support/automation_error.h"
#include "surface/support/status.h"
#include "surface/tin/tests/test_surfaces.h"
#include "surface/tin/triangle_mesh.h"

namespace qorven {
namespace {

using testing_support::extentsOf;
using testing_support::pointOf;
using testing_support::savedIndexes;
using testing_support::triangleOf;
using testing_support::unindexedSquare;

// Little-endian bytes, value by value.
class Bytes {
 public:
  template <class Value>
  Bytes& put(Value value) {
    char raw[sizeof value];
    std::memcpy(raw, &value, sizeof value);
    text_.append(raw, sizeof value);
    return *this;
  }
  Bytes& i16(std::int16_t v) { return put(v); }
  Bytes& i32(std::int32_t v) { return put(v); }
  Bytes& f32(float v) { return put(v); }
  Bytes& f64(double v) { return put(v); }
  Bytes& vertex(double x, double y, double z, double t) { return f64(x).f64(y).f64(z).f64(t); }
  // A 2-byte length comes before the raw bytes, so "abc" takes 5 bytes.
  Bytes& text(const std::string& raw) {
    i16(static_cast<std::int16_t>(raw.size()));
    text_ += raw;
    return *this;
  }
  Bytes& zeros(std::size_t n) {
    text_.append(n, '\0');
    return *this;
  }
  const std::string& str() const { return text_; }

 private:
  std::string text_;
};

std::string savedBytes(TriangleMesh& mesh) {
  std::stringstream out;
  // The write's own result is checked here, so every caller that saves also fails on a refused
  // write.
  EXPECT_TRUE(mesh.WriteBinary(out));
  return out.str();
}

bool load(TriangleMesh& mesh, const std::string& bytes) {
  std::stringstream in(bytes);
  return mesh.ReadBinary(in);
}

// ---- Layout ----

TEST(BinarySurfaceFile, EmptySurfaceIs154Bytes) {
  TriangleMesh mesh;
  const std::string plusHuge("\xEA\x8C\xA0\x39\x59\x3E\x29\x46", 8);   // +1E+30
  const std::string minusHuge("\xEA\x8C\xA0\x39\x59\x3E\x29\xC6", 8);  // -1E+30
  // The 154 bytes are 4 model bytes, a 2-byte empty tag type, 32 bytes of colours and counts, two
  // extent vertices of 32 bytes each, the spare point's 32 bytes and the spare index record's 20.
  const std::string expected = std::string("\x1E\0\0\0", 4) + std::string(2, '\0') + std::string(32, '\0') + plusHuge +
                               plusHuge + plusHuge + std::string(8, '\0') + minusHuge + minusHuge + minusHuge +
                               std::string(8, '\0') + std::string(32 + 20, '\0');
  EXPECT_EQ(expected.size(), 154u);
  EXPECT_EQ(savedBytes(mesh), expected);

  mesh.Tag = Variant("abc");
  const std::string tagged = savedBytes(mesh);
  // A text tag adds a 2-byte length and its 3 characters after the type, 5 bytes more than the
  // empty tag.
  EXPECT_EQ(tagged.size(), 159u);
  EXPECT_EQ(tagged.substr(4, 7), std::string("\x08\0\x03\0abc", 7));
}

// A small surface: tag, colours, two triangles on four points, a property of triangle 2
// and one of the object, and `labels` labels after the spare one.
std::string smallSurfaceFile(std::int32_t labels) {
  Bytes b;
  // This tag takes 6 bytes (type, length and 2 characters), so it ends at byte 10 and the triangle
  // count starts at byte 22.
  b.i32(30).i16(8).text("\xD1u").i32(5).i32(-1).i32(3);  // Model, Tag "Ñu", EdgeColor, FillColor, GroupCount
  b.i32(2).i32(4).i32(2).i32(1).i32(labels);             // n, p, s, c, l
  b.vertex(0, 0, 1, 0).vertex(10, 10, 4, 0);             // extents
  b.vertex(0, 0, 0, 0).vertex(0, 0, 1, 1).vertex(10, 0, 2, 2).vertex(0, 10, 3, 3).vertex(10, 10, 4, 4);
  // The spare index record is 20 zero bytes. Each triangle then takes five 4-byte values: its
  // three point indexes, its colour and its group.
  b.zeros(20).i32(1).i32(2).i32(3).i32(0).i32(3).i32(2).i32(4).i32(3).i32(0xFF00).i32(0);
  b.i16(0).i32(0).i16(0).i16(0).i32(0).i16(0);                                 // sets 0 and 1: no entries
  b.i16(1).i32(2).i32(0).i16(0).i16(0).text("k").i16(2).i16(7).i32(1).i16(0);  // set 2: k = 7
  b.i16(0).i16(0).text("by").i16(8).text("me");                                // entries 0 and 1: by = "me"
  if (labels > 0) {
    // The 44 zero bytes are the spare label 0. Every label has that same size: five doubles and
    // one float.
    b.zeros(44);
    for (std::int32_t i = 1; i <= labels; ++i) b.f64(12.5 * i).f64(1).f64(2).f64(3).f64(4).f32(45.5f);
  }
  return b.str();
}

TEST(BinarySurfaceFile, SmallSurfaceLayout) {
  TriangleMesh mesh;
  mesh.AddPoint(0, 0, 1);
  mesh.AddPoint(10, 0, 2);
  mesh.AddPoint(0, 10, 3);
  mesh.AddPoint(10, 10, 4);
  mesh.AddTriangle(0, 0, 1, 1, 10, 0, 2, 2, 0, 10, 3, 3);
  mesh.AddTriangle(10, 0, 2, 2, 10, 10, 4, 4, 0, 10, 3, 3);
  mesh.SetColor(2, 0xFF00);
  mesh.SetGroup(1, 3);
  // The selection is set but never written: the expected file holds none, and a load leaves it
  // false.
  mesh.SetSelected(1, true);
  mesh.Tag = Variant("\u00d1u");
  mesh.EdgeColor = 5;
  mesh.FillColor = -1;
  mesh.GroupCount = 3;
  mesh.SetTriProperty(2, "k", Variant(std::int16_t{7}));
  mesh.SetClassProperty("by", Variant("me"));
  EXPECT_EQ(savedBytes(mesh), smallSurfaceFile(0));
}

TEST(BinarySurfaceFile, LoadGivesBackWhatWasSaved) {
  const std::string file = smallSurfaceFile(2);
  TriangleMesh mesh;
  mesh.EdgeCount = 9;  // the edge list is not part of the file
  ASSERT_TRUE(load(mesh, file));
  EXPECT_EQ(mesh.Tag, Variant("\u00d1u"));
  EXPECT_EQ(mesh.EdgeColor, 5);
  EXPECT_EQ(mesh.FillColor, -1);
  EXPECT_EQ(mesh.GroupCount, 3);
  EXPECT_EQ(mesh.EdgeCount, 9);
  EXPECT_EQ(mesh.LabelCount, 2);
  EXPECT_EQ(pointOf(mesh, 4), (std::array<double, 4>{10, 10, 4, 4}));
  EXPECT_EQ(triangleOf(mesh, 2), (std::array<double, 9>{10, 0, 2, 10, 10, 4, 0, 10, 3}));
  EXPECT_EQ(extentsOf(mesh), (std::array<double, 6>{0, 0, 1, 10, 10, 4}));
  EXPECT_EQ(mesh.Group(1), 3);
  EXPECT_EQ(mesh.Color(2), 0xFF00);
  EXPECT_FALSE(mesh.Selected(1));
  EXPECT_EQ(mesh.TriProperty(2, "k"), Variant(std::int16_t{7}));
  EXPECT_EQ(mesh.ClassProperty("by"), Variant("me"));
  EXPECT_EQ(savedBytes(mesh), file);
}

TEST(BinarySurfaceFile, SurfaceOfManyTrianglesLoadsBackWhole) {
  // More index records than the writer sends in one block.
  const auto mesh = testing_support::gridSurface(80, 80, 1, 0.3, 4);
  ASSERT_GT(mesh->TriangleCount, 3 * 4096);
  // Each triangle's colour is its own index, so a record read into the wrong slot shows up as a
  // wrong colour at the indexes checked below.
  for (std::int32_t i = 1; i <= mesh->TriangleCount; ++i) mesh->SetColor(i, i);
  const std::string file = savedBytes(*mesh);
  TriangleMesh loaded;
  ASSERT_TRUE(load(loaded, file));
  EXPECT_EQ(savedIndexes(loaded), savedIndexes(*mesh));
  for (const std::int32_t i : {1, 4095, 4096, 4097, 8193, mesh->TriangleCount}) EXPECT_EQ(loaded.Color(i), i);
  EXPECT_EQ(savedBytes(loaded), file);
}

TEST(BinarySurfaceFile, TrianglesAreRebuiltFromThePointsTheirIndexesName) {
  TriangleMesh mesh;
  mesh.AddPoint(0, 0, 0);
  mesh.AddPoint(10, 0, 0, 2.5);
  mesh.AddPoint(0, 10, 0, 3.5);
  mesh.AddPoint(10, 10, 0);
  // The first vertex's coordinates differ from point 1, but only index 1 reaches the file, so the
  // loaded vertex is point 1's (0, 0, 0).
  mesh.AddTriangle(0.4, 0, 9, 1, 10, 0, 0, 2, 0, 10, 0, 3);
  TriangleMesh loaded;
  ASSERT_TRUE(load(loaded, savedBytes(mesh)));
  EXPECT_EQ(triangleOf(loaded, 1), (std::array<double, 9>{0, 0, 0, 10, 0, 0, 0, 10, 0}));
  // The vertices carry the indexes read, not the points' tags 2.5 and 3.5.
  EXPECT_EQ(savedIndexes(loaded), (std::vector<std::int32_t>{1, 2, 3}));
}

// ---- Loading bad input ----

void patchInt32(std::string& bytes, std::size_t offset, std::int32_t value) {
  std::memcpy(&bytes[offset], &value, sizeof value);
}

void patchInt16(std::string& bytes, std::size_t offset, std::int16_t value) {
  std::memcpy(&bytes[offset], &value, sizeof value);
}

// Offsets in smallSurfaceFile(1).
constexpr std::size_t triangleCountAt = 22;
// The 4 model bytes, 6 tag bytes and 12 bytes of EdgeColor, FillColor and GroupCount put the
// triangle count at 22. The point, set, entry and label counts follow at 4-byte steps.
constexpr std::size_t pointCountAt = 26;
constexpr std::size_t setCountAt = 30;
constexpr std::size_t entryCountAt = 34;
constexpr std::size_t labelCountAt = 38;
// 106 is the 42 header bytes plus the two extent vertices. Then come the spare point and four
// points at 32 bytes each, and the spare index record.
constexpr std::size_t firstIndexAt = 106 + 5 * 32 + 20;
constexpr std::size_t firstSetAt = firstIndexAt + 2 * 20;
// Sets 0 and 1 hold no entries and take 8 bytes each.
constexpr std::size_t thirdSetAt = firstSetAt + 2 * 8;
// That is set 2's 10-byte head, entry 0's 4 bytes and entry 1's 7 bytes (name "k", then its 2-byte
// type and value).
constexpr std::size_t thirdSetCountAt = thirdSetAt + 10 + 4 + 7;  // after entries 0 and 1

// A triangle may use the spare point 0, which a file may fill with values of its own:
// such a file loads, and saves back byte for byte.
TEST(BinarySurfaceFile, TriangleOnTheSparePointSavesBackAsLoaded) {
  std::string bytes = smallSurfaceFile(0);
  const double spare[4] = {5, 6, 7, 9};  // T 9 names no point
  // The spare point 0 lies at byte 106, right after the extents.
  std::memcpy(&bytes[firstIndexAt - 20 - 5 * 32], spare, sizeof spare);
  // The second triangle's first index, 20 bytes past the first record, now names the spare point.
  patchInt32(bytes, firstIndexAt + 20, 0);
  TriangleMesh mesh;
  ASSERT_TRUE(load(mesh, bytes));
  EXPECT_EQ(triangleOf(mesh, 2), (std::array<double, 9>{5, 6, 7, 10, 10, 4, 0, 10, 3}));
  EXPECT_EQ(savedBytes(mesh), bytes);
  EXPECT_EQ(mesh.LastErrorCode, ecNoErrors);
}

void expectFailedLoadLeavesNoSurface(const TriangleMesh& mesh) {
  EXPECT_EQ(mesh.LastErrorCode, ecWrongFormat);
  EXPECT_EQ(mesh.PointCount, 0);
  EXPECT_EQ(mesh.TriangleCount, 0);
  EXPECT_EQ(mesh.LabelCount, 0);
  // Empty extents read as minimum 1e30 and maximum -1e30.
  EXPECT_EQ(extentsOf(mesh), (std::array<double, 6>{1e30, 1e30, 1e30, -1e30, -1e30, -1e30}));
  EXPECT_TRUE(mesh.TriProperty(1, "k").IsEmpty());
  EXPECT_TRUE(mesh.ClassProperty("by").IsEmpty());
}

// A surface that already holds points, triangles and properties.
std::shared_ptr<TriangleMesh> filledSurface() {
  auto mesh = unindexedSquare();
  mesh->Reindex();
  mesh->SetTriProperty(1, "k", Variant(1.0));
  mesh->SetClassProperty("by", Variant("old"));
  return mesh;
}

struct CorruptCase {
  const char* name;
  std::function<void(std::string&)> corrupt;
};

class CorruptFiles : public testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptFiles, FailWithWrongFormatAndNoSurface) {
  std::string bytes = smallSurfaceFile(1);
  GetParam().corrupt(bytes);
  // Loading into a surface that already has content shows that a failure clears it rather than
  // leaving part old, part new.
  auto mesh = filledSurface();
  EXPECT_FALSE(load(*mesh, bytes));
  expectFailedLoadLeavesNoSurface(*mesh);
}

// Every case corrupts smallSurfaceFile(1) at the offsets above: negative counts, counts past the
// end of the file, indexes outside 1 to 4, the tag type patched to 99 or 9, an entry array given 2
// dimensions, and an empty file.
INSTANTIATE_TEST_SUITE_P(
    Cases, CorruptFiles,
    testing::Values(
        CorruptCase{"negative_point_count", [](std::string& b) { patchInt32(b, pointCountAt, -1); }},
        CorruptCase{"negative_triangle_count", [](std::string& b) { patchInt32(b, triangleCountAt, -1); }},
        CorruptCase{"negative_set_count", [](std::string& b) { patchInt32(b, setCountAt, -1); }},
        CorruptCase{"negative_class_entry_count", [](std::string& b) { patchInt32(b, entryCountAt, -1); }},
        CorruptCase{"negative_entry_count_of_a_set", [](std::string& b) { patchInt32(b, thirdSetCountAt, -2); }},
        CorruptCase{"entry_count_of_a_set_beyond_its_entries",
                    [](std::string& b) { patchInt32(b, thirdSetCountAt, 30000000); }},
        CorruptCase{"negative_label_count", [](std::string& b) { patchInt32(b, labelCountAt, -5); }},
        CorruptCase{"points_beyond_file", [](std::string& b) { patchInt32(b, pointCountAt, 1000000); }},
        CorruptCase{"triangles_beyond_file", [](std::string& b) { patchInt32(b, triangleCountAt, 2000000000); }},
        CorruptCase{"property_sets_beyond_file", [](std::string& b) { patchInt32(b, setCountAt, 0x7FFFFFFF); }},
        CorruptCase{"class_properties_beyond_file", [](std::string& b) { patchInt32(b, entryCountAt, 0x7FFFFFFF); }},
        CorruptCase{"labels_beyond_file", [](std::string& b) { patchInt32(b, labelCountAt, 2); }},
        CorruptCase{"index_past_points", [](std::string& b) { patchInt32(b, firstIndexAt, 5); }},
        CorruptCase{"negative_index", [](std::string& b) { patchInt32(b, firstIndexAt + 4, -1); }},
        CorruptCase{"unknown_tag_type", [](std::string& b) { patchInt16(b, 4, 99); }},
        CorruptCase{"object_tag", [](std::string& b) { patchInt16(b, 4, 9); }},
        CorruptCase{"two_dimensional_entry_array", [](std::string& b) { patchInt16(b, firstSetAt, 2); }},
        CorruptCase{"entries_beyond_file", [](std::string& b) { patchInt32(b, thirdSetAt + 2, 100000); }},
        CorruptCase{"empty_file", [](std::string& b) { b.clear(); }}),
    [](const testing::TestParamInfo<CorruptCase>& p) { return p.param.name; });

TEST(BinarySurfaceFile, EveryTruncationFailsCleanly) {
  const std::string whole = smallSurfaceFile(1);
  // Every prefix, from 0 bytes up to one byte short of the whole file, must fail.
  for (std::size_t length = 0; length < whole.size(); ++length) {
    SCOPED_TRACE(length);
    auto mesh = filledSurface();
    ASSERT_FALSE(load(*mesh, whole.substr(0, length)));
    expectFailedLoadLeavesNoSurface(*mesh);
    // What was read before the failure stays, so that the surface can still be named.
    EXPECT_EQ(mesh->Tag, length >= 10 ? Variant("\u00d1u") : Variant());
  }
  TriangleMesh mesh;
  EXPECT_TRUE(load(mesh, whole + "trailing bytes are ignored"));
}

TEST(BinarySurfaceFile, HugeCountInATinyFileFailsBeforeAllocating) {
  TriangleMesh empty;
  // The empty surface's 154 bytes plus 46 zeros make 200. With an empty tag, the triangle count
  // sits at 4 + 2 + 12 = 18.
  std::string bytes = savedBytes(empty) + std::string(46, '\0');
  ASSERT_EQ(bytes.size(), 200u);
  patchInt32(bytes, 18, 2000000000);  // triangle count, after an empty tag
  TriangleMesh mesh;
  EXPECT_FALSE(load(mesh, bytes));
  EXPECT_EQ(mesh.LastErrorCode, ecWrongFormat);
}

// ---- Files ----

class SurfaceFiles : public testing_support::TempFolderTest {};

TEST_F(SurfaceFiles, SaveReplacesAndLoadReadsTheFile) {
  const std::string file = path("survey.dsp");
  // The old content is longer than the new file, so comparing the whole content shows that none of
  // its tail remains.
  writeFile(file, "an older, longer file that the save replaces whole");
  TriangleMesh source;
  ASSERT_TRUE(load(source, smallSurfaceFile(1)));
  source.SaveToBinary(file);
  EXPECT_EQ(contentOf(file), smallSurfaceFile(1));
  TriangleMesh mesh;
  EXPECT_TRUE(mesh.LoadFromBinary(file));
  EXPECT_EQ(mesh.LabelCount, 1);
}

TEST_F(SurfaceFiles, MissingFileFailsAndIsNotCreated) {
  const std::string file = path("missing.dsp");
  TriangleMesh mesh;
  // A missing file gives false and ecWrongFormat, whereas ReadProperties on a missing file raises.
  EXPECT_FALSE(mesh.LoadFromBinary(file));
  EXPECT_EQ(mesh.LastErrorCode, ecWrongFormat);
  EXPECT_FALSE(std::filesystem::exists(file));
}

struct RefusalCase {
  const char* name;
  std::function<void(TriangleMesh&)> build;
  bool saved;
};

class SaveRefusals : public testing_support::TempFolderTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(SaveRefusals, RefusedSurfaceLeavesTheFileAlone) {
  TriangleMesh mesh;
  // The points are (i, i², 0) for i from 1 to 5, so indexes 1 to 5 name points and 6 does not.
  for (int i = 1; i <= 5; ++i) mesh.AddPoint(i, i * i, 0);
  GetParam().build(mesh);
  const std::string file = path("surface.dsp");
  writeFile(file, "old");
  mesh.SaveToBinary(file);
  if (GetParam().saved) {
    EXPECT_EQ(mesh.LastErrorCode, ecNoErrors);
    EXPECT_TRUE(TriangleMesh().LoadFromBinary(file));
  } else {
    EXPECT_EQ(mesh.LastErrorCode, ecMissingData);
    EXPECT_EQ(contentOf(file), "old");
  }
}

// In these cases a save is refused with ecMissingData, and the file is left untouched, when all
// three indexes of the first triangle are 0, or an index is negative or past the points. A
// triangle with only some indexes 0, or a surface with no triangles, is saved.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveRefusals,
    testing::Values(RefusalCase{"first_triangle_never_indexed",
                                [](TriangleMesh& m) { m.AddTriangle(1, 1, 0, 0, 2, 4, 0, 0, 3, 9, 0, 0); }, false},
                    RefusalCase{"index_past_points",
                                [](TriangleMesh& m) {
                                  m.AddTriangle(1, 1, 0, 1, 2, 4, 0, 2, 3, 9, 0, 3);
                                  // The first triangle is well indexed, so only this triangle's
                                  // index 6 causes the refusal.
                                  m.AddTriangle(1, 1, 0, 1, 2, 4, 0, 2, 3, 9, 0, 6);
                                },
                                false},
                    RefusalCase{"negative_index",
                                [](TriangleMesh& m) { m.AddTriangle(1, 1, 0, -1, 2, 4, 0, 2, 3, 9, 0, 3); }, false},
                    RefusalCase{"some_indexes_zero",
                                [](TriangleMesh& m) { m.AddTriangle(1, 1, 0, 0, 5, 25, 0, 5, 3, 9, 0, 0); }, true},
                    RefusalCase{"no_triangles", [](TriangleMesh&) {}, true}),
    [](const testing::TestParamInfo<RefusalCase>& p) { return p.param.name; });

TEST_F(SurfaceFiles, FailedSaveLeavesTheOldFileAndNoTemporaryFile) {
  const std::string file = path("surface.dsp");
  writeFile(file, "old");
  TriangleMesh mesh;
  mesh.Tag = Variant(std::make_shared<TriangleMesh>());  // an object has no file form
  // An object tag raises an AutomationError instead of setting an error code.
  EXPECT_THROW(mesh.SaveToBinary(file), AutomationError);
  mesh.Tag = Variant("ok");
  mesh.PointCount = 3;  // more points than the table holds
  EXPECT_THROW(mesh.SaveToBinary(file), AutomationError);
  EXPECT_EQ(contentOf(file), "old");
  // One entry in the folder means the failed saves left no temporary file beside the old one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator()), 1);
  EXPECT_THROW(mesh.SaveToBinary(path("no/such/folder/x.dsp")), AutomationError);
}

TEST_F(SurfaceFiles, PropertiesFileRoundTripsAndBadFilesChangeNothing) {
  TriangleMesh source;
  source.SetTriProperty(3, "k", Variant("v"));
  source.SetClassProperty("by", Variant(2.5));
  const std::string file = path("surface.prp");
  writeFile(file, std::string(500, 'x'));
  source.WriteProperties(file);
  // Counts, three empty sets, set 3 with "k" = "v", the spare entry, "by" = 2.5: the
  // older file's tail is gone.
  EXPECT_EQ(contentOf(file).size(), 8u + 3 * 8 + (10 + 4 + 3 + 5 + 4 + 2) + 4 + (4 + 10));

  TriangleMesh mesh;
  mesh.ReadProperties(file);
  EXPECT_EQ(mesh.TriProperty(3, "k"), Variant("v"));
  EXPECT_EQ(mesh.ClassProperty("by"), Variant(2.5));

  // A 30-byte cut raises, and so does a missing file, which is not created. The properties read
  // before both failures stay, so a failed read changes nothing.
  writeFile(file, contentOf(file).substr(0, 30));
  EXPECT_THROW(mesh.ReadProperties(file), AutomationError);
  EXPECT_THROW(mesh.ReadProperties(path("missing.prp")), AutomationError);
  EXPECT_FALSE(std::filesystem::exists(path("missing.prp")));
  EXPECT_EQ(mesh.TriProperty(3, "k"), Variant("v"));
}

// ---- Clone ----

TEST(Clone, CopiesTheStoredSurfaceReindexed) {
  TriangleMesh source;
  ASSERT_TRUE(load(source, smallSurfaceFile(1)));
  // No triangle uses the extra point, so the re-indexed copy has 4 points, not 5.
  source.AddPoint(50, 50, 50);  // used by no triangle
  // Selection, EdgeCount and LastErrorCode do not reach the copy: it has no selection, no edges
  // and no error.
  source.SetSelected(1, true);
  source.EdgeCount = 4;
  source.LastErrorCode = ecGeneralFailure;
  // The bytes saved before and after Clone match, so cloning changes nothing in the source that
  // its file holds.
  const std::string before = savedBytes(source);

  const std::shared_ptr<TriangleMesh> copy = source.Clone();
  EXPECT_EQ(copy->PointCount, 4);
  EXPECT_EQ(copy->TriangleCount, 2);
  EXPECT_EQ(copy->LabelCount, 1);
  EXPECT_EQ(copy->EdgeCount, 0);
  EXPECT_EQ(copy->LastErrorCode, ecNoErrors);
  EXPECT_FALSE(copy->Selected(1));
  EXPECT_EQ(copy->Tag, Variant("\u00d1u"));
  EXPECT_EQ(copy->TriProperty(2, "k"), Variant(std::int16_t{7}));
  EXPECT_EQ(copy->Color(2), 0xFF00);
  EXPECT_EQ(extentsOf(*copy), (std::array<double, 6>{0, 0, 1, 10, 10, 4}));
  EXPECT_EQ(savedBytes(source), before);
  EXPECT_TRUE(source.Selected(1));
}

TEST(Clone, SurfaceThatCannotBeSavedGivesAnEmptyCopy) {
  auto source = unindexedSquare();
  source->Tag = Variant("name");
  // Enabled is set first to check that Clone leaves the status display as it found it.
  ActiveStatus().Enabled = true;
  const std::shared_ptr<TriangleMesh> copy = source->Clone();
  EXPECT_TRUE(ActiveStatus().Enabled);
  // The failure is reported on the source as ecMissingData. The copy reports no error and is
  // empty, tag included.
  EXPECT_EQ(source->LastErrorCode, ecMissingData);
  EXPECT_EQ(copy->TriangleCount, 0);
  EXPECT_EQ(copy->PointCount, 0);
  EXPECT_TRUE(copy->Tag.IsEmpty());
  EXPECT_EQ(copy->LastErrorCode, ecNoErrors);
}

}  // namespace
}  // namespace qorven
