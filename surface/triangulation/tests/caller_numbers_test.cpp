// The library members whose work a caller's number sizes or places, each given 0, -0,
// 1E-320, 1E+308, NaN and infinity and a number past its budget: each either works within
// its bound or refuses before it starts, in the form its contract gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "surface/geometry/point_list.h"
#include "surface/support/automation_error.h"
#include "surface/support/work_budget.h"
#include "surface/tin/quad_mesh.h"
#include "surface/tin/triangle_mesh.h"
#include "tests/support/error_number.h"
#include "tests/support/memory_limit.h"
#include "tests/support/mesh_checks.h"

namespace qorven {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// What a member gave back.
struct Outcome {
  enum class Kind { Result, NoResult, Raised };
  Kind kind = Kind::Result;
  std::int32_t code = 0;  // LastErrorCode after no result; the error number raised

  friend bool operator==(const Outcome&, const Outcome&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    const char* kinds[] = {"result", "no result, LastErrorCode", "raised"};
    return out << kinds[static_cast<int>(o.kind)] << " " << o.code;
  }
};

const Outcome kResult{Outcome::Kind::Result, 0};
Outcome NoResult(std::int32_t lastErrorCode) { return {Outcome::Kind::NoResult, lastErrorCode}; }
Outcome Raised(std::int32_t number) { return {Outcome::Kind::Raised, number}; }

// A result or its absence with the surface's LastErrorCode, or the error raised.
template <class Call>
Outcome OutcomeOf(const TriangleMesh& mesh, Call&& call) {
  try {
    return call() ? kResult : NoResult(mesh.LastErrorCode);
  } catch (const AutomationError& e) {
    return Raised(e.Number());
  }
}

// A triangle in projected coordinates, 10 m across and 15 m high.
std::shared_ptr<TriangleMesh> SurveyTriangle() {
  auto mesh = std::make_shared<TriangleMesh>();
  const VertexRecord a{500000, 4100000, 100, 0}, b{500010, 4100000, 115, 0}, c{500000, 4100010, 115, 0};
  for (const VertexRecord& v : {a, b, c}) mesh->AddPoint(v.X, v.Y, v.Z);
  mesh->AddTriangle(a.X, a.Y, a.Z, 1, b.X, b.Y, b.Z, 2, c.X, c.Y, c.Z, 3);
  return mesh;
}

Outcome Contours(double OffSet, double zStart = NoElevation) {
  const auto mesh = SurveyTriangle();
  mesh->LastErrorCode = ecWrongFormat;
  return OutcomeOf(*mesh, [&] { return mesh->InterpolateCurveLevel(OffSet, zStart); });
}

Outcome SquareGrid(const std::shared_ptr<TriangleMesh>& mesh, std::int32_t side) {
  mesh->LastErrorCode = ecWrongFormat;
  return OutcomeOf(*mesh, [&] { return mesh->GetSquareQuadMesh(side); });
}

// A sliver along the diagonal of a square of `size`: its squared extents, and its
// triangle's box, hold (size / side + 1)^2 grid points, few of them on the surface.
std::shared_ptr<TriangleMesh> Sliver(double size) {
  auto mesh = std::make_shared<TriangleMesh>();
  mesh->AddPoint(0, 0, 1);
  mesh->AddPoint(size, size, 2);
  mesh->AddPoint(0, 1, 3);
  mesh->AddTriangle(0, 0, 1, 1, size, size, 2, 2, 0, 1, 3, 3);
  return mesh;
}

// The section along the line from (x, the triangle's middle) across the triangle.
Outcome Section(double x) {
  const auto mesh = SurveyTriangle();
  PointList line;
  line.AddVertex(x, 4100005, 0);
  line.AddVertex(500020, 4100005, 0);
  mesh->LastErrorCode = ecWrongFormat;
  return OutcomeOf(*mesh, [&] { return mesh->GetCrossSection(line); });
}

// The survey triangle split at Elevation: a result when both arguments were replaced,
// none when both kept what they held.
Outcome Split(double Elevation, bool simple) {
  const auto mesh = SurveyTriangle();
  const auto held = std::make_shared<TriangleMesh>();
  std::shared_ptr<TriangleMesh> lower = held, upper = held;
  const Outcome outcome = OutcomeOf(*mesh, [&] {
    if (simple) {
      mesh->HorizontalSplitSimple(Elevation, lower, upper);
    } else {
      mesh->HorizontalSplit(Elevation, lower, upper);
    }
    EXPECT_EQ(lower == held, upper == held) << "one argument replaced alone";
    return lower != held;
  });
  for (const auto& part : {lower, upper}) {
    if (part) {
      EXPECT_TRUE(test::OnlyNumbers(*part));
    }
  }
  return outcome;
}

struct MemberCase {
  const char* name;
  std::function<Outcome()> call;
  Outcome expected;
};

void PrintTo(const MemberCase& c, std::ostream* out) { *out << c.name; }

class CallerNumbers : public testing::TestWithParam<MemberCase> {};

TEST_P(CallerNumbers, WorkWithinTheirBoundOrRefuseBeforeTheyStart) {
  EXPECT_EQ(GetParam().call(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    InterpolateCurveLevel, CallerNumbers,
    testing::Values(
        MemberCase{"offset_5", [] { return Contours(5); }, kResult},
        MemberCase{"offset_0", [] { return Contours(0); }, NoResult(ecGeneralFailure)},
        MemberCase{"offset_minus_0", [] { return Contours(-0.0); }, NoResult(ecGeneralFailure)},
        // 15 m / 1E-320 is beyond the doubles: more levels than any budget.
        MemberCase{"offset_1e_minus_320", [] { return Contours(1e-320); }, NoResult(ecGeneralFailure)},
        // 15 m / 1E+308 rounds to no level: nothing to cut, and nothing wrong.
        MemberCase{"offset_1e308", [] { return Contours(1e308); }, NoResult(ecNoErrors)},
        MemberCase{"offset_nan", [] { return Contours(kNaN); }, NoResult(ecGeneralFailure)},
        MemberCase{"offset_infinite", [] { return Contours(kInf); }, NoResult(ecGeneralFailure)},
        MemberCase{"offset_minus_infinite", [] { return Contours(-kInf); }, NoResult(ecGeneralFailure)},
        // 1.5E+12 levels, which would take some 144 TB: more than the memory available.
        MemberCase{"offset_past_what_fits", [] { return Contours(1e-11); }, NoResult(ecGeneralFailure)},
        MemberCase{"start_0", [] { return Contours(1, 0); }, kResult},
        MemberCase{"start_1e_minus_320", [] { return Contours(1, 1e-320); }, kResult},
        MemberCase{"start_nan", [] { return Contours(1, kNaN); }, NoResult(ecGeneralFailure)},
        MemberCase{"start_minus_infinite", [] { return Contours(1, -kInf); }, NoResult(ecGeneralFailure)},
        MemberCase{"start_minus_1e308", [] { return Contours(1, -1e308); }, NoResult(ecGeneralFailure)},
        // A start above the top climbs to no level, however far above it lies.
        MemberCase{"start_1e308", [] { return Contours(1, 1e308); }, NoResult(ecNoErrors)},
        MemberCase{"start_infinite", [] { return Contours(1, kInf); }, NoResult(ecNoErrors)}),
    [](const testing::TestParamInfo<MemberCase>& p) { return p.param.name; });

INSTANTIATE_TEST_SUITE_P(
    GetSquareQuadMesh, CallerNumbers,
    testing::Values(MemberCase{"side_2", [] { return SquareGrid(SurveyTriangle(), 2); }, kResult},
                    MemberCase{"side_0", [] { return SquareGrid(SurveyTriangle(), 0); }, Raised(errDivisionByZero)},
                    MemberCase{"side_negative", [] { return SquareGrid(SurveyTriangle(), -2); },
                               NoResult(ecGeneralFailure)},
                    // 46342 x 46342 grid points: past a 32-bit count.
                    MemberCase{"grid_past_a_32_bit_count", [] { return SquareGrid(Sliver(46341), 1); },
                               Raised(errOverflow)},
                    // A sliver's box of 1501 x 1501 grid points would take about 290 MB.
                    MemberCase{"grid_past_the_memory",
                               [] {
                                 const auto mesh = Sliver(1500);
                                 const testing_support::MemoryLimit limit(RLIMIT_AS, 64'000'000);
                                 return SquareGrid(mesh, 1);
                               },
                               NoResult(ecGeneralFailure)},
                    MemberCase{"extents_of_1e308",
                               [] {
                                 const auto mesh = Sliver(10);
                                 mesh->AddPoint(1e308, -1e308, 0);
                                 return SquareGrid(mesh, 1);
                               },
                               Raised(errOverflow)}),
    [](const testing::TestParamInfo<MemberCase>& p) { return p.param.name; });

INSTANTIATE_TEST_SUITE_P(
    GetCrossSection, CallerNumbers,
    testing::Values(MemberCase{"vertex_at_0", [] { return Section(0); }, kResult},
                    MemberCase{"vertex_at_minus_0", [] { return Section(-0.0); }, kResult},
                    MemberCase{"vertex_at_1e_minus_320", [] { return Section(1e-320); }, kResult},
                    // Its distances would overflow: no order could be given to the points.
                    MemberCase{"vertex_at_1e308", [] { return Section(1e308); }, Raised(errOverflow)},
                    MemberCase{"vertex_at_nan", [] { return Section(kNaN); }, Raised(errOverflow)},
                    MemberCase{"vertex_at_infinity", [] { return Section(kInf); }, Raised(errOverflow)},
                    MemberCase{"vertex_at_2_to_the_31", [] { return Section(LargestCoordinate); },
                               Raised(errOverflow)}),
    [](const testing::TestParamInfo<MemberCase>& p) { return p.param.name; });

// An elevation that is not a finite number has no side: a split there is refused, as
// each split refuses, before any triangle is read; any other splits the triangle, or
// hands it whole to one part. HorizontalSplit read past an empty piece at NaN.
std::vector<MemberCase> SplitCases(bool simple, Outcome refused) {
  std::vector<MemberCase> cases;
  const auto add = [&](const char* name, double Elevation, Outcome expected) {
    cases.push_back(MemberCase{name, [=] { return Split(Elevation, simple); }, expected});
  };
  add("elevation_105", 105, kResult);
  add("elevation_0", 0, kResult);
  add("elevation_minus_0", -0.0, kResult);
  add("elevation_1e_minus_320", 1e-320, kResult);
  add("elevation_1e308", 1e308, kResult);
  add("elevation_nan", kNaN, refused);
  add("elevation_infinite", kInf, refused);
  add("elevation_minus_infinite", -kInf, refused);
  return cases;
}

INSTANTIATE_TEST_SUITE_P(HorizontalSplit, CallerNumbers,
                         testing::ValuesIn(SplitCases(false, Raised(errInvalidProcedureCall))),
                         [](const testing::TestParamInfo<MemberCase>& p) { return p.param.name; });

INSTANTIATE_TEST_SUITE_P(HorizontalSplitSimple, CallerNumbers,
                         testing::ValuesIn(SplitCases(true, NoResult(ecGeneralFailure))),
                         [](const testing::TestParamInfo<MemberCase>& p) { return p.param.name; });

// A thinning radius sizes the cells that the candidates are looked up in: whatever it
// is, each point reads few of them.
struct RadiusCase {
  const char* name;
  double radius;
  std::int32_t removed;
};

class ThinningRadius : public testing::TestWithParam<RadiusCase> {};

TEST_P(ThinningRadius, RemovesWhatItsBoxHolds) {
  // 1000 places of a survey in projected coordinates, each measured twice.
  PointList points;
  for (int copy = 0; copy < 2; ++copy) {
    for (int i = 0; i < 1000; ++i) points.AddVertex(500000 + i * 0.37, 4100000 + (i % 7) * 0.5, 100);
  }
  EXPECT_EQ(points.Decimate(GetParam().radius), GetParam().removed);
}

INSTANTIATE_TEST_SUITE_P(Decimate, ThinningRadius,
                         testing::Values(RadiusCase{"radius_0", 0, 0}, RadiusCase{"radius_minus_0", -0.0, 0},
                                         RadiusCase{"radius_1e_minus_320", 1e-320, 1000},
                                         RadiusCase{"radius_1e308", 1e308, 1999}, RadiusCase{"radius_nan", kNaN, 0},
                                         RadiusCase{"radius_infinite", kInf, 1999}),
                         [](const testing::TestParamInfo<RadiusCase>& p) { return p.param.name; });

// A count field is a client's to write, and an append then grows the table to it; a
// property's item index grows the property sets to it. A number far past the table
// made one call allocate gigabytes.
TEST(TableGrowth, FarPastTheTableRaisesOutOfMemoryAndChangesNothing) {
  const auto past = static_cast<std::int32_t>(TableGrowthBudget + 2'000'000);
  PointList list;
  list.count = past;
  EXPECT_EQ(test::ErrorNumberOf([&] { list.AddVertex(1, 2, 3); }), errOutOfMemory);
  EXPECT_EQ(list.count, past);
  TriangleMesh mesh;
  mesh.PointCount = past;
  mesh.TriangleCount = past;
  EXPECT_EQ(test::ErrorNumberOf([&] { mesh.AddPoint(1, 2, 3); }), errOutOfMemory);
  EXPECT_EQ(test::ErrorNumberOf([&] { mesh.AddTriangle(0, 0, 0, 1, 1, 0, 0, 2, 0, 1, 0, 3); }), errOutOfMemory);
  EXPECT_EQ(mesh.PointCount, past);
  EXPECT_EQ(mesh.TriangleCount, past);
  QuadMesh quads;
  quads.QuadCount = past;
  EXPECT_EQ(test::ErrorNumberOf([&] { quads.AddQuad(0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0); }), errOutOfMemory);
  EXPECT_EQ(quads.QuadCount, past);

  // A property's item index grows the property sets likewise.
  EXPECT_EQ(test::ErrorNumberOf([&] { list.SetPointProperty(past, "k", Variant(1)); }), errOutOfMemory);
  EXPECT_EQ(test::ErrorNumberOf([&] { mesh.SetTriProperty(past, "k", Variant(1)); }), errOutOfMemory);
  EXPECT_TRUE(mesh.TriProperty(past, "k").IsEmpty());

  // Within the budget the table grows to the count written, as it always has.
  list.count = 1000;
  list.AddVertex(1, 2, 3);
  EXPECT_EQ(list.count, 1001);
}

// A line that runs to and fro along the diagonal of a 100 x 100 grid of 1 m cells: every
// leg meets the same few hundred triangles, so the legs past the pair budget are refused
// before the section is built.
TEST(GetCrossSection, ALineThatMeetsTrianglesMoreTimesThanTheBudgetIsRefused) {
  auto mesh = std::make_shared<TriangleMesh>();
  for (int i = 0; i < 100; ++i) {
    for (int j = 0; j < 100; ++j) {
      const double x = i, y = j;
      mesh->AddTriangle(x, y, 0, 0, x, y + 1, 0, 0, x + 1, y + 1, 0, 0);
      mesh->AddTriangle(x, y, 0, 0, x + 1, y + 1, 0, 0, x + 1, y, 0, 0);
    }
  }
  mesh->Reindex();
  PointList line;
  const auto legs = static_cast<std::int32_t>(SectionPairBudget / 100);
  for (std::int32_t k = 0; k <= legs; ++k) line.AddVertex(k % 2 == 0 ? 0.5 : 99.5, k % 2 == 0 ? 0.25 : 99.25, 0);
  EXPECT_EQ(test::ErrorNumberOf([&] { mesh->GetCrossSection(line); }), errOverflow);
}

}  // namespace
}  // namespace qorven
