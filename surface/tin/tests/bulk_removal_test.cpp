#include "surface/tin/bulk_removal.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "surface/tin/tests/test_surfaces.h"

namespace qorven {
namespace {

using testing_support::extentsOf;
using testing_support::gridSurface;
using testing_support::triangleOf;

std::string fileOf(TriangleMesh& mesh) {
  std::ostringstream out;
  mesh.WriteBinary(out);
  return out.str();
}

struct RemovalCase {
  const char* name;
  std::shared_ptr<TriangleMesh> (*surface)();
};

class BulkRemoval : public testing::TestWithParam<RemovalCase> {};

// Points at centroids (most removals), on shared sides and corners (the first
// triangle in index order takes them), off the surface, and twice at one place.
TEST_P(BulkRemoval, EndsAsRemovingOneByOne) {
  for (std::uint32_t seed = 1; seed <= 5; ++seed) {
    const auto original = GetParam().surface();
    std::mt19937 random(seed);
    PointList points;
    for (int k = 0; k < original->TriangleCount / 2; ++k) {
      const auto t = triangleOf(*original, 1 + static_cast<std::int32_t>(random() % static_cast<unsigned>(original->TriangleCount)));
      switch (random() % 5) {
        case 0: points.AddVertex((t[0] + t[3]) / 2, (t[1] + t[4]) / 2, 0); break;  // middle of a side
        case 1: points.AddVertex(t[0], t[1], 0); break;                            // a corner
        case 2: points.AddVertex(-50, -50, 0); break;                              // off the surface
        default: points.AddVertex((t[0] + t[3] + t[6]) / 3, (t[1] + t[4] + t[7]) / 3, 0);
      }
    }
    auto expected = original->Clone();
    auto actual = original->Clone();
    for (std::int32_t k = 1; k <= points.count; ++k) {
      double x, y, z;
      points.GetPoint(k, x, y, z);
      expected->RemoveTriangle(expected->TriangleAt(x, y));
    }
    int calls = 0;
    RemoveTrianglesUnder(*actual, points, [&] { ++calls; });
    EXPECT_EQ(calls, points.count);
    ASSERT_EQ(actual->TriangleCount, expected->TriangleCount) << "seed " << seed;
    ASSERT_EQ(actual->PointCount, expected->PointCount) << "seed " << seed;
    EXPECT_EQ(extentsOf(*actual), extentsOf(*expected));
    EXPECT_EQ(fileOf(*actual), fileOf(*expected)) << "seed " << seed;
  }
}

// Two points 0.0005 apart: a re-indexing may weld them, so the removals run one by one.
std::shared_ptr<TriangleMesh> nearPoints() {
  auto mesh = gridSurface(6, 6, 1, 0, 3);
  mesh->AddTriangle(10, 10, 0, 0, 11, 10, 0, 0, 10, 11, 0, 0);
  mesh->AddTriangle(10.0005, 10, 0, 0, 11.5, 10.5, 0, 0, 11, 11.5, 0, 0);
  mesh->Reindex();
  return mesh;
}

INSTANTIATE_TEST_SUITE_P(
    Surfaces, BulkRemoval,
    testing::Values(RemovalCase{"grid", [] { return gridSurface(12, 9, 1, 0, 1); }},
                    RemovalCase{"jittered_grid", [] { return gridSurface(15, 15, 2, 0.3, 2); }},
                    RemovalCase{"near_points", nearPoints}),
    [](const testing::TestParamInfo<RemovalCase>& p) { return p.param.name; });

}  // namespace
}  // namespace qorven
