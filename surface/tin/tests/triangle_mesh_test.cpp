/*
 * Covers TriangleMesh's tables and bookkeeping: the empty state, how AddPoint tags points and
 * widens the extents, which reads of a bad index stay silent and which raise, and how triangle and
 * class properties are keyed. Silent reads are checked by parameterised cases that prove the
 * caller's variables keep their -7 fill. Raising reads are checked for errSubscriptOutOfRange or
 * errOverflow, including after a count field has been set beyond what its table holds.
 */
#include "surface/tin/triangle_mesh.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "surface/support/automation_error.h"
#include "surface/tin/tests/test_surfaces.h"
#include "tests/support/error_number.h"

namespace qorven {
namespace {

using testing_support::extentsOf;
using testing_support::pointOf;
using testing_support::triangleOf;

TEST(TriangleMesh, StartsEmpty) {
  const TriangleMesh mesh;
  EXPECT_EQ(mesh.Model, tdTriangleMesh);
  EXPECT_EQ(mesh.PointCount, 0);
  EXPECT_EQ(mesh.TriangleCount, 0);
  EXPECT_EQ(mesh.EdgeCount, 0);
  EXPECT_EQ(mesh.LabelCount, 0);
  EXPECT_EQ(mesh.LastErrorCode, ecNoErrors);
  EXPECT_TRUE(mesh.Tag.IsEmpty());
  // Empty extents are inverted, with minimums at 1e30 and maximums at -1e30, so the first point
  // sets all six.
  EXPECT_EQ(extentsOf(mesh), (std::array<double, 6>{1e30, 1e30, 1e30, -1e30, -1e30, -1e30}));
}

TEST(TriangleMesh, AddPointTagsAndGrowsExtentsButAddTriangleDoesNot) {
  TriangleMesh mesh;
  mesh.AddPoint(1, 2, 3);
  mesh.AddPoint(4, 5, 6, 7);
  mesh.AddPoint(8, 9, 10, 0);
  EXPECT_EQ(pointOf(mesh, 1), (std::array<double, 4>{1, 2, 3, 1}));
  EXPECT_EQ(pointOf(mesh, 2), (std::array<double, 4>{4, 5, 6, 7}));
  // A point added without a tag, or with tag 0, takes its own index as its tag; tag 7 is kept as
  // given.
  EXPECT_EQ(pointOf(mesh, 3), (std::array<double, 4>{8, 9, 10, 3}));
  mesh.AddTriangle(-50, 0, 0, 1, 0, 50, 0, 2, 0, 0, 99, 3);
  // The triangle's far-off corners leave the extents at the points' box from (1, 2, 3) to (8, 9,
  // 10).
  EXPECT_EQ(extentsOf(mesh), (std::array<double, 6>{1, 2, 3, 8, 9, 10}));
  EXPECT_EQ(triangleOf(mesh, 1), (std::array<double, 9>{-50, 0, 0, 0, 50, 0, 0, 0, 99}));
  EXPECT_EQ(triangleOf(mesh, 0), (std::array<double, 9>{}));  // the spare triangle
}

// Reads that must leave the caller's variables as they were.
struct SilentReadCase {
  const char* name;
  // read gets the mesh and the nine-slot array whose slots it passes as outputs.
  std::function<void(const TriangleMesh&, std::array<double, 9>&)> read;
};

class SilentReads : public testing::TestWithParam<SilentReadCase> {};

TEST_P(SilentReads, WriteNothing) {
  TriangleMesh mesh;
  mesh.AddPoint(1, 1, 1);
  // One point and one triangle make 1 the only valid index of each, so 0, 2 and -1 probe both
  // ends.
  mesh.AddTriangle(1, 1, 1, 1, 2, 2, 2, 1, 3, 3, 3, 1);
  std::array<double, 9> out;
  out.fill(-7);
  GetParam().read(mesh, out);
  // Every slot is checked, including those the read never passes.
  for (const double value : out) EXPECT_EQ(value, -7);
}

INSTANTIATE_TEST_SUITE_P(
    OutOfRange, SilentReads,
    testing::Values(
        SilentReadCase{"point_zero", [](const TriangleMesh& m, auto& o) { m.GetPoint(0, o[0], o[1], o[2], o[3]); }},
        SilentReadCase{"point_past_count", [](const TriangleMesh& m, auto& o) { m.GetPoint(2, o[0], o[1], o[2]); }},
        SilentReadCase{"point_negative", [](const TriangleMesh& m, auto& o) { m.GetPoint(-1, o[0], o[1], o[2]); }},
        SilentReadCase{"triangle_past_count",
                       [](const TriangleMesh& m, auto& o) {
                         m.GetTriangle(2, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8]);
                       }},
        SilentReadCase{
            "triangle_extents_zero",
            [](const TriangleMesh& m, auto& o) { m.GetTriangleExtents(0, o[0], o[1], o[2], o[3], o[4], o[5]); }},
        SilentReadCase{
            "triangle_extents_past_count",
            [](const TriangleMesh& m, auto& o) { m.GetTriangleExtents(2, o[0], o[1], o[2], o[3], o[4], o[5]); }}),
    [](const testing::TestParamInfo<SilentReadCase>& p) { return p.param.name; });

TEST(TriangleMesh, IndexesBeyondTheTablesRaise) {
  TriangleMesh mesh;
  mesh.AddTriangle(1, 1, 1, 1, 2, 2, 2, 1, 3, 3, 3, 1);
  double x = 0;
  // A negative triangle index raises, although a negative point index is read silently.
  EXPECT_EQ(test::ErrorNumberOf([&] { mesh.GetTriangle(-1, x, x, x, x, x, x, x, x, x); }), errSubscriptOutOfRange);
  EXPECT_EQ(test::ErrorNumberOf([&] { mesh.GetTriangleExtents(-1, x, x, x, x, x, x); }), errSubscriptOutOfRange);
  EXPECT_EQ(test::ErrorNumberOf([&] { mesh.Color(2); }), errSubscriptOutOfRange);
  EXPECT_EQ(test::ErrorNumberOf([&] { mesh.SetGroup(-1, 4); }), errSubscriptOutOfRange);
  // Colours accept index 0.
  mesh.SetColor(0, 5);  // the spare triangle is part of the table
  EXPECT_EQ(mesh.Color(0), 5);
  // Counts are plain fields: one that claims more than the table never reads past it.
  mesh.TriangleCount = 3;
  EXPECT_EQ(test::ErrorNumberOf([&] { mesh.GetTriangle(3, x, x, x, x, x, x, x, x, x); }), errSubscriptOutOfRange);
  mesh.PointCount = 2;
  EXPECT_EQ(test::ErrorNumberOf([&] { mesh.GetPoint(2, x, x, x); }), errSubscriptOutOfRange);
  mesh.PointCount = std::numeric_limits<std::int32_t>::max();
  // With the count at the Int32 maximum one more point would overflow it; AddPoint raises and the
  // count stays as it was.
  EXPECT_EQ(test::ErrorNumberOf([&] { mesh.AddPoint(0, 0, 0); }), errOverflow);
  EXPECT_EQ(mesh.PointCount, std::numeric_limits<std::int32_t>::max());
}

TEST(TriangleMesh, TrianglePropertiesAttachToAnyIndexWithExactKeys) {
  TriangleMesh mesh;
  for (int i = 0; i < 3; ++i) mesh.AddTriangle(0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0);
  // Triangle 5 does not exist among the three triangles, yet the property is kept under that
  // index.
  mesh.SetTriProperty(5, "Soil", Variant("clay"));
  EXPECT_EQ(mesh.TriProperty(5, "Soil"), Variant("clay"));
  // Keys match exactly: "soil" does not find "Soil".
  EXPECT_TRUE(mesh.TriProperty(5, "soil").IsEmpty());
  EXPECT_TRUE(mesh.TriProperty(6, "Soil").IsEmpty());
  EXPECT_TRUE(mesh.TriProperty(2, "Soil").IsEmpty());
  // Setting an existing key replaces its value, here with a value of another type.
  mesh.SetTriProperty(5, "Soil", Variant(std::int32_t{3}));
  EXPECT_EQ(mesh.TriProperty(5, "Soil"), Variant(std::int32_t{3}));
  EXPECT_EQ(test::ErrorNumberOf([&] { mesh.TriProperty(-1, "Soil"); }), errSubscriptOutOfRange);
}

TEST(TriangleMesh, ClassPropertiesCompareKeysExactlyAndEnumerate) {
  TriangleMesh mesh;
  std::string key = "stale";
  Variant value("stale");
  // Entry 0 gives an empty key and an empty value.
  mesh.ClassProperties(0, key, value);  // the spare entry, also before any property
  EXPECT_EQ(key, "");
  EXPECT_TRUE(value.IsEmpty());

  mesh.SetClassProperty("OWNER", Variant("ann"));
  // Class keys are matched case by case too.
  EXPECT_TRUE(mesh.ClassProperty("owner").IsEmpty());
  mesh.SetClassProperty("OWNER", Variant("bob"));
  mesh.ClassProperties(1, key, value);
  EXPECT_EQ(key, "OWNER");
  EXPECT_EQ(value, Variant("bob"));
  mesh.ClassProperties(2, key, value);  // one past the count: the replacement added nothing
  EXPECT_EQ(key, "");
  EXPECT_TRUE(value.IsEmpty());

  key = "stale";
  value = Variant("stale");
  // A negative index raises and still clears both outputs.
  EXPECT_EQ(test::ErrorNumberOf([&] { mesh.ClassProperties(-1, key, value); }), errSubscriptOutOfRange);
  EXPECT_EQ(key, "");
  EXPECT_TRUE(value.IsEmpty());
}

}  // namespace
}  // namespace qorven
