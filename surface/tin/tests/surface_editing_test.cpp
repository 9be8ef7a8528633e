/*
 * Tests TriangleMesh's editing operations: welding triangle vertices into numbered points with
 * Reindex, removing triangles, merging one mesh into another, and moving, translating, flipping
 * and pruning points. Most tests build a small square or a four-triangle fan with the shared
 * test-surface helpers, apply one edit, then read back point rows, saved vertex indexes and stored
 * extents. Several tests check that the extents change only on Reindex, and they use LastErrorCode
 * to show whether a re-index ran. Others check that property sets, colors and groups stay with
 * their triangles through an edit, and that merge progress and cancellation are reported.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "surface/geometry/property_tables.h"
#include "surface/support/automation_error.h"
#include "surface/support/file_access.h"
#include "surface/support/host_services.h"
#include "surface/support/status.h"
#include "surface/tin/tests/test_surfaces.h"
#include "surface/tin/triangle_mesh.h"
#include "tests/support/fake_host.h"
#include "tests/support/progress_recorder.h"

namespace qorven {
namespace {

using testing_support::extentsOf;
using testing_support::pointOf;
using testing_support::savedIndexes;
using testing_support::triangleOf;
using testing_support::unindexedSquare;

using Point = std::array<double, 4>;

// ---- Reindex ----

TEST(Reindex, WeldsSharedVerticesIntoNumberedPoints) {
  // The square's triangles carry coordinates but no point indexes. The extra point at (50, 50, 50)
  // is gone afterwards, so Reindex builds the point list from triangle vertices alone.
  auto mesh = unindexedSquare();
  mesh->AddPoint(50, 50, 50);  // used by no triangle
  // A failure code set beforehand shows that a successful Reindex resets LastErrorCode to
  // ecNoErrors.
  mesh->LastErrorCode = ecGeneralFailure;
  mesh->Reindex();
  EXPECT_EQ(mesh->LastErrorCode, ecNoErrors);
  ASSERT_EQ(mesh->PointCount, 4);
  // The fourth value of a point row is the point's own 1-based number.
  EXPECT_EQ(pointOf(*mesh, 1), (Point{0, 0, 0, 1}));
  EXPECT_EQ(pointOf(*mesh, 2), (Point{10, 0, 0, 2}));
  EXPECT_EQ(pointOf(*mesh, 3), (Point{0, 10, 0, 3}));
  EXPECT_EQ(pointOf(*mesh, 4), (Point{10, 10, 0, 4}));
  // There are three indexes per triangle, and the shared corners (10,0) and (0,10) become points 2
  // and 3 in both triangles.
  EXPECT_EQ(savedIndexes(*mesh), (std::vector<std::int32_t>{1, 2, 3, 2, 4, 3}));
  // Extents are min X, Y, Z followed by max X, Y, Z, taken from the welded points.
  EXPECT_EQ(extentsOf(*mesh), (std::array<double, 6>{0, 0, 0, 10, 10, 0}));
}

TEST(Reindex, TrianglesKeepTheirOwnCoordinates) {
  TriangleMesh mesh;
  // Each vertex is given as X, Y, Z and a point index, here 0 for none.
  mesh.AddTriangle(0, 0, 0, 0, 10, 0, 0, 0, 0, 10, 0, 0);
  // The first vertex is 0.0005 off (10,0,0) on every axis, close enough to weld into point 2.
  mesh.AddTriangle(10.0005, 0.0005, 0.0005, 0, 10, 10, 0, 0, 0, 10, 0, 0);
  mesh.Reindex();
  EXPECT_EQ(mesh.PointCount, 4);
  EXPECT_EQ(savedIndexes(mesh), (std::vector<std::int32_t>{1, 2, 3, 2, 4, 3}));
  // The triangle keeps its own 10.0005, while point 2 keeps the first-seen (10, 0, 0).
  EXPECT_EQ(triangleOf(mesh, 2)[0], 10.0005);
  EXPECT_EQ(pointOf(mesh, 2)[0], 10);
}

TEST(Reindex, SurfaceOnOneVerticalPlaneIsIndexed) {
  TriangleMesh mesh;
  // All four points share X = 3, and the test shows that a zero X range still indexes.
  mesh.AddTriangle(3, 0, 0, 0, 3, 10, 0, 0, 3, 5, 4, 0);
  mesh.AddTriangle(3, 10, 0, 0, 3, 20, 0, 0, 3, 5, 4, 0);
  mesh.Reindex();
  EXPECT_EQ(mesh.PointCount, 4);
  EXPECT_EQ(extentsOf(mesh), (std::array<double, 6>{3, 0, 0, 3, 20, 4}));
}

class ReindexFiles : public testing_support::TempFolderTest {};

TEST_F(ReindexFiles, PurgesPropertySetsMarkedDeleted) {
  // Sets 1..5 named after their triangle, 2 and 4 marked as belonging to removed triangles.
  PropertyTables tables;
  // Set i holds an id equal to i, so the ids that survive show which set moved to which triangle.
  for (std::int32_t i = 1; i <= 5; ++i) tables.SetItemProperty(i, "id", Variant(i), KeyMatch::Exact);
  tables.Sets[2].Deleted = true;
  tables.Sets[4].Deleted = true;
  const std::string file = path("marked.prp");
  WriteFileAtomically(file, [&](std::ostream& out) {
    RecordWriter writer(out);
    WritePropertiesFile(writer, tables);
  });
  auto mesh = unindexedSquare();
  mesh->ReadProperties(file);
  // The marked sets 2 and 4 are purged here, and the survivors close up: sets 1, 3 and 5 land on
  // triangles 1 to 3.
  mesh->Reindex();
  EXPECT_EQ(mesh->TriProperty(1, "id"), Variant(std::int32_t{1}));
  EXPECT_EQ(mesh->TriProperty(2, "id"), Variant(std::int32_t{3}));
  EXPECT_EQ(mesh->TriProperty(3, "id"), Variant(std::int32_t{5}));
  // Only three sets remain, so index 4 reads as an empty Variant.
  EXPECT_TRUE(mesh->TriProperty(4, "id").IsEmpty());
}

// ---- RemoveTriangle ----

// Four triangles around the centre (5, 5) of the square 0..10, each tagged with its number.
std::shared_ptr<TriangleMesh> tiledFan() {
  auto mesh = std::make_shared<TriangleMesh>();
  // The first corner is repeated so that corners[i + 1] closes the loop when i is 3.
  const double corners[5][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  for (int i = 0; i < 4; ++i) {
    // Each triangle runs from one corner to the next and ends at the raised centre (5, 5, 1).
    mesh->AddTriangle(corners[i][0], corners[i][1], 0, 0, corners[i + 1][0], corners[i + 1][1], 0, 0, 5, 5, 1, 0);
    mesh->SetTriProperty(i + 1, "id", Variant(std::int32_t{i + 1}));
  }
  // Points are numbered in first-seen order: (0,0)=1, (10,0)=2, centre=3, (10,10)=4, (0,10)=5.
  mesh->Reindex();
  return mesh;
}

TEST(RemoveTriangle, SharedVerticesStayAndNoReindexRuns) {
  auto mesh = tiledFan();
  mesh->LastErrorCode = ecGeneralFailure;  // a re-index would reset it
  mesh->RemoveTriangle(1);
  EXPECT_EQ(mesh->TriangleCount, 3);
  EXPECT_EQ(mesh->PointCount, 5);
  EXPECT_EQ(mesh->LastErrorCode, ecGeneralFailure);
  // Triangle 1's indexes are gone and the others keep their numbers, because every point is still
  // in use.
  EXPECT_EQ(savedIndexes(*mesh), (std::vector<std::int32_t>{2, 4, 3, 4, 5, 3, 5, 1, 3}));
}

TEST(RemoveTriangle, PointOfItsOwnIsDroppedAndTheRestRenumbered) {
  auto mesh = tiledFan();
  mesh->RemoveTriangle(1);
  mesh->RemoveTriangle(1);  // (10,0)-(10,10)-centre: (10,0) is used by nothing else now
  EXPECT_EQ(mesh->TriangleCount, 2);
  EXPECT_EQ(mesh->PointCount, 4);
  // The remaining points are renumbered in first-seen order over the remaining triangles:
  // (10,10)=1, (0,10)=2, centre=3, (0,0)=4.
  EXPECT_EQ(pointOf(*mesh, 1), (Point{10, 10, 0, 1}));
  EXPECT_EQ(savedIndexes(*mesh), (std::vector<std::int32_t>{1, 2, 3, 2, 4, 3}));
  // The extents are recomputed, and the max Z of 1 comes from the centre.
  EXPECT_EQ(extentsOf(*mesh), (std::array<double, 6>{0, 0, 0, 10, 10, 1}));
}

TEST(RemoveTriangle, IndexOutsideTheTrianglesChangesNothing) {
  auto mesh = tiledFan();
  // Indexes 0, 5 and -1 lie outside 1..4 and are ignored without raising.
  mesh->RemoveTriangle(0);
  mesh->RemoveTriangle(5);
  mesh->RemoveTriangle(-1);
  EXPECT_EQ(mesh->TriangleCount, 4);
  EXPECT_EQ(mesh->TriProperty(1, "id"), Variant(std::int32_t{1}));
}

// Regression: a removed triangle's property set used to stay in place, only marked, so
// until the next re-index every later triangle read its predecessor's properties, and
// two removals in a row marked the same set twice, leaving a set with the wrong triangle.
TEST(RemoveTriangle, LaterTrianglesKeepTheirOwnProperties) {
  auto mesh = tiledFan();
  mesh->RemoveTriangle(2);  // no re-index: every vertex is shared
  // Old triangle 3 moved down to index 2, and its set moved with it.
  EXPECT_EQ(mesh->TriProperty(2, "id"), Variant(std::int32_t{3}));
  mesh->RemoveTriangle(2);
  EXPECT_EQ(mesh->TriProperty(2, "id"), Variant(std::int32_t{4}));
  mesh->Reindex();
  EXPECT_EQ(mesh->TriProperty(1, "id"), Variant(std::int32_t{1}));
  EXPECT_EQ(mesh->TriProperty(2, "id"), Variant(std::int32_t{4}));
  // Two sets remain after the re-index, so index 3 is empty.
  EXPECT_TRUE(mesh->TriProperty(3, "id").IsEmpty());
}

// ---- MergeTriangleMesh ----

std::shared_ptr<TriangleMesh> shiftedSquare(double dx) {
  auto mesh = unindexedSquare();
  // The square is indexed before the shift, so Translate moves its points while its extents stay
  // at 0..10.
  mesh->Reindex();
  mesh->Translate(dx, 0, 0);
  // Triangle 2 gets a color, a group and a selection so that merges show which of these carry
  // over.
  mesh->SetColor(2, 0xFF);
  mesh->SetGroup(2, 7);
  mesh->SetSelected(2, true);
  return mesh;
}

struct MergeCase {
  const char* name;
  double shift;  // of the merged copy of the square, in X
  // This is the number of points the merge should append to the four already present.
  std::int32_t addedPoints;
};

class MergeMatching : public testing::TestWithParam<MergeCase> {};

TEST_P(MergeMatching, AppendsOnlyPointsNotAlreadyPresent) {
  auto mesh = shiftedSquare(0);
  mesh->MergeTriangleMesh(shiftedSquare(GetParam().shift), false);
  EXPECT_EQ(mesh->PointCount, 4 + GetParam().addedPoints);
  ASSERT_EQ(mesh->TriangleCount, 4);
  // Triangle 4 is the copy's triangle 2: its color and group carry over, but its selection does
  // not.
  EXPECT_EQ(mesh->Color(4), 0xFF);
  EXPECT_EQ(mesh->Group(4), 7);
  EXPECT_FALSE(mesh->Selected(4));
  // Without a re-index, the appended triangles' indexes stay at 0.
  EXPECT_EQ(savedIndexes(*mesh), (std::vector<std::int32_t>{1, 2, 3, 2, 4, 3, 0, 0, 0, 0, 0, 0}));
}

// Each case is named after itself in test output. A shift of 0.0009 matches all four points, and
// shifts of 0.0011 and 20 match none.
INSTANTIATE_TEST_SUITE_P(Tolerance, MergeMatching,
                         testing::Values(MergeCase{"same_points", 0, 0}, MergeCase{"within_tolerance", 0.0009, 0},
                                         // 0.001 - 0 is the bound itself and excluded; 10.001 - 10
                                         // falls just short of it in binary.
                                         MergeCase{"at_tolerance", 0.001, 2}, MergeCase{"beyond_tolerance", 0.0011, 4},
                                         MergeCase{"apart", 20, 4}),
                         [](const testing::TestParamInfo<MergeCase>& p) { return p.param.name; });

TEST(MergeTriangleMesh, IntoAnEmptySurfaceWithAndWithoutReindex) {
  TriangleMesh unindexed;
  // The points are copied, but the triangles keep no indexes because no re-index runs.
  unindexed.MergeTriangleMesh(shiftedSquare(0), false);
  EXPECT_EQ(unindexed.PointCount, 4);
  std::stringstream ignored;
  EXPECT_FALSE(unindexed.WriteBinary(ignored));  // triangle 1 has no point indexes
  EXPECT_EQ(unindexed.LastErrorCode, ecMissingData);

  TriangleMesh indexed;
  // The default merge re-indexes afterwards, which gives the square's own numbering.
  indexed.MergeTriangleMesh(shiftedSquare(0));
  EXPECT_EQ(indexed.LastErrorCode, ecNoErrors);
  EXPECT_EQ(savedIndexes(indexed), (std::vector<std::int32_t>{1, 2, 3, 2, 4, 3}));
}

TEST(MergeTriangleMesh, IntoItselfAppendsTrianglesOnly) {
  auto mesh = shiftedSquare(0);
  // Every point matches itself, so only the triangles are appended, and the re-index gives the
  // copies the same indexes.
  mesh->MergeTriangleMesh(mesh);
  EXPECT_EQ(mesh->PointCount, 4);
  EXPECT_EQ(mesh->TriangleCount, 4);
  EXPECT_EQ(savedIndexes(*mesh), (std::vector<std::int32_t>{1, 2, 3, 2, 4, 3, 1, 2, 3, 2, 4, 3}));
}

TEST(MergeTriangleMesh, NoSurfaceOnlyResetsTheErrorCode) {
  auto mesh = shiftedSquare(0);
  mesh->LastErrorCode = ecMissingData;
  mesh->MergeTriangleMesh(nullptr);
  EXPECT_EQ(mesh->LastErrorCode, ecNoErrors);
  EXPECT_EQ(mesh->TriangleCount, 2);
}

class MergeProgress : public test::ProgressRecorder {};

TEST_F(MergeProgress, ReportsEachPointAsAPercentage) {
  auto mesh = shiftedSquare(0);
  mesh->MergeTriangleMesh(shiftedSquare(20));
  // The copy at X + 20 matches nothing, and each of its four points produces one report in 25
  // percent steps.
  EXPECT_EQ(reported_, (std::vector<std::int32_t>{25, 50, 75, 100}));
}

TEST_F(MergeProgress, CancelKeepsThePointsAppendedSoFar) {
  // The cancel is requested once a report of 50 or more arrives.
  cancelWhen_ = [](const std::vector<std::int32_t>& reported) { return reported.back() >= 50; };
  auto mesh = shiftedSquare(0);
  mesh->MergeTriangleMesh(shiftedSquare(20));
  EXPECT_EQ(mesh->LastErrorCode, ecInterruptByUser);
  // The cancel request is cleared again once the merge stops.
  EXPECT_FALSE(CancelRequested);
  // One point of the copy was appended before the cancel took effect, and none of the copy's
  // triangles were added.
  EXPECT_EQ(mesh->PointCount, 5);
  EXPECT_EQ(mesh->TriangleCount, 2);
}

// ---- ChangePoint, Translate, InvertTriangleOrientation, RemoveUnusedPoints ----

TEST(ChangePoint, MovesThePointAndEveryVertexOnItButNotTheExtents) {
  auto mesh = shiftedSquare(0);
  mesh->ChangePoint(2, 12, 1, 3);
  EXPECT_EQ(pointOf(*mesh, 2), (Point{12, 1, 3, 2}));
  // Triangle 1's second vertex and triangle 2's first vertex both named point 2, and both now read
  // (12, 1, 3).
  EXPECT_EQ(triangleOf(*mesh, 1), (std::array<double, 9>{0, 0, 0, 12, 1, 3, 0, 10, 0}));
  EXPECT_EQ(triangleOf(*mesh, 2), (std::array<double, 9>{12, 1, 3, 10, 10, 0, 0, 10, 0}));
  // The extents still describe the unmoved square until a re-index.
  EXPECT_EQ(extentsOf(*mesh), (std::array<double, 6>{0, 0, 0, 10, 10, 0}));
}

TEST(ChangePoint, Guards) {
  TriangleMesh pointsOnly;
  pointsOnly.AddPoint(1, 1, 1);
  // With no triangles, ChangePoint leaves the point as it was.
  pointsOnly.ChangePoint(1, 5, 5, 5);
  EXPECT_EQ(pointOf(pointsOnly, 1), (Point{1, 1, 1, 1}));

  auto unindexed = unindexedSquare();
  unindexed->ChangePoint(4, 11, 11, 1);  // indexed first, so point 4 is (10, 10)
  // Value 3 is the X of triangle 2's second vertex.
  EXPECT_EQ(triangleOf(*unindexed, 2)[3], 11);

  auto mesh = shiftedSquare(0);
  // A missing point 5 only sets ecMissingData, whereas a negative number raises.
  mesh->ChangePoint(5, 0, 0, 0);
  EXPECT_EQ(mesh->LastErrorCode, ecMissingData);
  EXPECT_THROW(mesh->ChangePoint(-1, 0, 0, 0), AutomationError);
}

// The one-pass change must leave exactly what ChangePoint on every point leaves,
// vertices whose index names no point (9, 2.5) included.
TEST(ChangeElevations, LeavesWhatChangePointOnEachPointLeaves) {
  const auto withStrayIndexes = [] {
    auto mesh = shiftedSquare(0);
    mesh->AddTriangle(1, 1, 7, 2.5, 10, 0, 0, 2, 20, 20, 5, 9);
    return mesh;
  };
  // The map changes every Z, turning the square's 0 into -2.
  const auto scaled = [](double z) { return z * 1.5 - 2; };
  auto literal = withStrayIndexes();
  // This builds the reference result by calling ChangePoint once per point.
  for (std::int32_t i = 1; i <= literal->PointCount; ++i) {
    literal->ChangePoint(i, pointOf(*literal, i)[0], pointOf(*literal, i)[1], scaled(pointOf(*literal, i)[2]));
  }
  auto bulk = withStrayIndexes();
  bulk->ChangeElevations(scaled);
  ASSERT_EQ(bulk->PointCount, literal->PointCount);
  // The loop starts at 0, so row 0 is compared as well.
  for (std::int32_t i = 0; i <= literal->PointCount; ++i) EXPECT_EQ(pointOf(*bulk, i), pointOf(*literal, i)) << i;
  for (std::int32_t t = 1; t <= literal->TriangleCount; ++t) EXPECT_EQ(triangleOf(*bulk, t), triangleOf(*literal, t)) << t;
  EXPECT_EQ(extentsOf(*bulk), extentsOf(*literal));

  TriangleMesh pointsOnly;
  pointsOnly.AddPoint(1, 1, 1);
  pointsOnly.ChangeElevations(scaled);
  EXPECT_EQ(pointOf(pointsOnly, 1), (Point{1, 1, 1, 1}));
  auto unindexed = unindexedSquare();
  unindexed->ChangeElevations([](double z) { return z + 4; });
  // Value 5 is the Z of triangle 2's second vertex, which the indexing done first links to point
  // 4: 0 + 4 gives 4.
  EXPECT_EQ(triangleOf(*unindexed, 2)[5], 4);
}

TEST(Translate, ShiftsPointsAndTrianglesButNotTheExtents) {
  auto mesh = shiftedSquare(0);
  mesh->Translate(1, 2, 3);
  // Point 4, at (10, 10, 0), moves by (1, 2, 3).
  EXPECT_EQ(pointOf(*mesh, 4), (Point{11, 12, 3, 4}));
  EXPECT_EQ(triangleOf(*mesh, 2), (std::array<double, 9>{11, 2, 3, 11, 12, 3, 1, 12, 3}));
  EXPECT_EQ(extentsOf(*mesh), (std::array<double, 6>{0, 0, 0, 10, 10, 0}));
  mesh->Reindex();
  // Only Reindex brings the extents to the moved points.
  EXPECT_EQ(extentsOf(*mesh), (std::array<double, 6>{1, 2, 3, 11, 12, 3}));
}

// Regression: an index beyond the points used to fail half way, after every point had
// moved and some triangles had been rebuilt.
TEST(Translate, IndexBeyondThePointsRaisesAndChangesNothing) {
  auto mesh = shiftedSquare(0);
  // The last vertex names point 9, which does not exist.
  mesh->AddTriangle(0, 0, 0, 1, 10, 0, 0, 2, 20, 20, 0, 9);
  try {
    mesh->Translate(1, 1, 1);
    FAIL();
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.Number(), errSubscriptOutOfRange);
  }
  // Both the point and the triangle are checked against their values before the call.
  EXPECT_EQ(pointOf(*mesh, 1), (Point{0, 0, 0, 1}));
  EXPECT_EQ(triangleOf(*mesh, 1)[0], 0);
}

TEST(InvertTriangleOrientation, SwapsFirstAndThirdVertices) {
  auto mesh = shiftedSquare(0);
  mesh->InvertTriangleOrientation(1);
  // The first and third vertices swap, in both coordinates and indexes.
  EXPECT_EQ(triangleOf(*mesh, 1), (std::array<double, 9>{0, 10, 0, 10, 0, 0, 0, 0, 0}));
  EXPECT_EQ(savedIndexes(*mesh), (std::vector<std::int32_t>{3, 2, 1, 2, 4, 3}));
  // Triangle 3 does not exist, so the call raises.
  EXPECT_THROW(mesh->InvertTriangleOrientation(3), AutomationError);
}

TEST(RemoveUnusedPoints, KeepsPointsNearAVertexWithoutRenumbering) {
  auto mesh = shiftedSquare(0);
  mesh->AddPoint(5, 5, 0);              // far from every vertex
  mesh->AddPoint(10.0009, 10, 0.0009);  // within the tolerance of (10, 10, 0)
  mesh->AddPoint(0.001, 10, 0);         // at the tolerance from (0, 10, 0): not near
  mesh->RemoveUnusedPoints();
  ASSERT_EQ(mesh->PointCount, 5);
  // The kept point moves up to row 5 but still carries its old number 6, and the triangle indexes
  // are untouched.
  EXPECT_EQ(pointOf(*mesh, 5), (Point{10.0009, 10, 0.0009, 6}));
  EXPECT_EQ(savedIndexes(*mesh), (std::vector<std::int32_t>{1, 2, 3, 2, 4, 3}));
}

}  // namespace
}  // namespace qorven
