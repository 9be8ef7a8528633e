#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "surface/support/automation_error.h"
#include "surface/tin/tests/test_surfaces.h"
#include "surface/tin/triangle_mesh.h"
#include "tests/support/error_number.h"

namespace qorven {
namespace {

using test::ErrorNumberOf;
using testing_support::gridSurface;
using testing_support::triangleOf;

using Corners = std::array<double, 9>;

// Two triangles on the side (10,1)-(3,9), whose opposite vertices differ from both of its
// ends in X and in Y.
std::shared_ptr<TriangleMesh> kite() {
  auto mesh = std::make_shared<TriangleMesh>();
  mesh->AddTriangle(0, 0, 1, 0, 10, 1, 2, 0, 3, 9, 3, 0);
  mesh->AddTriangle(10, 1, 2, 0, 12, 11, 4, 0, 3, 9, 3, 0);
  mesh->Reindex();
  mesh->SetColor(2, 7);
  return mesh;
}

TEST(SwapEdge, FlipsTheSharedSide) {
  auto mesh = kite();
  ASSERT_EQ(mesh->TriangleAt(9, 8), 2);  // builds the triangle grid
  mesh->SwapEdge(4, 3, 8, 7);
  EXPECT_EQ(triangleOf(*mesh, 1), (Corners{0, 0, 1, 12, 11, 4, 10, 1, 2}));
  EXPECT_EQ(triangleOf(*mesh, 2), (Corners{0, 0, 1, 12, 11, 4, 3, 9, 3}));
  std::int32_t v[3];
  mesh->GetTriangleIndexes(2, v[0], v[1], v[2]);
  EXPECT_EQ((std::array<std::int32_t, 3>{v[0], v[1], v[2]}), (std::array<std::int32_t, 3>{1, 1, 1}));
  EXPECT_EQ(mesh->Color(2), 7);
  // The queries see the new triangles.
  EXPECT_EQ(mesh->TriangleAt(9, 8), 1);
  EXPECT_EQ(mesh->TriangleAt(3, 7), 2);
}

// On a regular grid an opposite vertex shares an X or a Y with an end of the side.
TEST(SwapEdge, NothingChangesWhenAnOppositeVertexIsInLineWithTheSide) {
  auto mesh = gridSurface(1, 1, 10, 0, 1);
  const Corners first = triangleOf(*mesh, 1);
  const Corners second = triangleOf(*mesh, 2);
  mesh->SwapEdge(8, 2, 2, 8);
  EXPECT_EQ(triangleOf(*mesh, 1), first);
  EXPECT_EQ(triangleOf(*mesh, 2), second);
}

// A third shared or opposite vertex raises, before anything is written.
TEST(SwapEdge, ThirdSharedOrOppositeVertexRaises) {
  auto mesh = kite();
  const Corners first = triangleOf(*mesh, 1);
  EXPECT_EQ(ErrorNumberOf([&] { mesh->SwapEdge(4, 3, 5, 3); }), errSubscriptOutOfRange);  // one triangle
  // Off the surface a triangle of zeros stands in: three pairs with the vertex at (0, 0).
  EXPECT_EQ(ErrorNumberOf([&] { mesh->SwapEdge(4, 3, 50, 50); }), errSubscriptOutOfRange);
  EXPECT_EQ(triangleOf(*mesh, 1), first);
}

}  // namespace
}  // namespace qorven
