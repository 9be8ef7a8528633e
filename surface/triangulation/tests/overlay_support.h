#pragma once

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <memory>
#include <vector>

#include "surface/geometry/point_list.h"
#include "surface/support/collection.h"
#include "surface/support/host_services.h"
#include "surface/tin/triangle_mesh.h"
#include "surface/triangulation/triangulator.h"
#include "tests/support/mesh_checks.h"

// Surfaces and helpers shared by the tests of the splits, sections and refinement.
namespace qorven::test {

using Triangle = std::array<VertexRecord, 3>;

// The vertices of triangle i, by their own coordinates.
inline Triangle TriangleOf(const TriangleMesh& mesh, std::int32_t i) {
  Triangle t{};
  mesh.GetTriangle(i, t[0].X, t[0].Y, t[0].Z, t[1].X, t[1].Y, t[1].Z, t[2].X, t[2].Y, t[2].Z);
  return t;
}

// A surface of the given triangles (point indexes 0), re-indexed.
inline std::shared_ptr<TriangleMesh> MeshOf(const std::vector<Triangle>& triangles) {
  auto mesh = std::make_shared<TriangleMesh>();
  for (const Triangle& t : triangles) {
    mesh->AddTriangle(t[0].X, t[0].Y, t[0].Z, 0, t[1].X, t[1].Y, t[1].Z, 0, t[2].X, t[2].Y, t[2].Z, 0);
  }
  mesh->Reindex();
  return mesh;
}

// The surface the triangulator builds from the points (a copy: Initialise adds to them).
inline std::shared_ptr<TriangleMesh> Triangulated(const PointList& points,
                                                  const std::shared_ptr<Collection<PointList>>& constraints = nullptr,
                                                  double ladoMax = 1000) {
  auto copy = points.Clone();
  Triangulator triangulator;
  triangulator.Initialise(*copy, constraints);
  return triangulator.GetTriangleMesh(ladoMax);
}

inline std::shared_ptr<Collection<PointList>> CollectionOf(std::initializer_list<std::shared_ptr<PointList>> lists) {
  auto collection = std::make_shared<Collection<PointList>>();
  for (const auto& list : lists) collection->Add(list);
  return collection;
}

inline double PlanArea(const TriangleMesh& mesh) {
  double area = 0;
  for (const Corners& t : TrianglesOf(mesh)) area += std::abs(SignedArea2(t.A, t.B, t.C)) / 2;
  return area;
}

// Both no object, or the same surface (SameMesh).
inline testing::AssertionResult SameResult(const std::shared_ptr<TriangleMesh>& expected,
                                           const std::shared_ptr<TriangleMesh>& actual) {
  if (!expected || !actual) {
    if (!expected && !actual) return testing::AssertionSuccess();
    return testing::AssertionFailure() << (expected ? "no surface came back" : "a surface came back");
  }
  return SameMesh(*expected, *actual);
}

inline std::vector<VertexRecord> PointsOf(const TriangleMesh& mesh) {
  std::vector<VertexRecord> points;
  for (std::int32_t i = 1; i <= mesh.PointCount; ++i) {
    VertexRecord p;
    mesh.GetPoint(i, p.X, p.Y, p.Z, p.T);
    points.push_back(p);
  }
  return points;
}

// The Escape key as a test holds it: up until it has been asked `upFor` times, then down.
class EscapeKey : public HostServices {
 public:
  explicit EscapeKey(int upFor) : upFor_(upFor) { SetHostServices(this); }
  ~EscapeKey() override { SetHostServices(nullptr); }
  EscapeKey(const EscapeKey&) = delete;
  EscapeKey& operator=(const EscapeKey&) = delete;

  bool EscapeKeyDown() override { return ++asked_ > upFor_; }
  int Asked() const { return asked_; }

 private:
  int upFor_;
  int asked_ = 0;
};

}  // namespace qorven::test
