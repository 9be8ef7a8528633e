#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "surface/support/types.h"
#include "surface/tin/triangle_mesh.h"

// Invariants of triangulated surfaces, as GoogleTest assertion results.
namespace qorven::test {

struct Corners {
  VertexRecord A, B, C;
};

// The triangles' corner coordinates, in table order.
std::vector<Corners> TrianglesOf(const TriangleMesh& mesh);

// Twice the signed plan area; negative for corners running clockwise.
double SignedArea2(const VertexRecord& a, const VertexRecord& b, const VertexRecord& c);

// Every triangle runs clockwise with a non-zero area.
testing::AssertionResult AllClockwise(const TriangleMesh& mesh);

// Every coordinate of every point and triangle corner is a finite number.
testing::AssertionResult OnlyNumbers(const TriangleMesh& mesh);

// No two triangles share interior points.
testing::AssertionResult NoOverlaps(const TriangleMesh& mesh);

// Every point of the surface is a corner of some triangle.
testing::AssertionResult EveryPointUsed(const TriangleMesh& mesh);

// A plan segment between two positions.
using PlanSegment = std::pair<PlanPoint, PlanPoint>;

// Every segment is the side of some triangle (ends compared exactly).
testing::AssertionResult SegmentsAreEdges(const TriangleMesh& mesh, const std::vector<PlanSegment>& segments);

// No point of the surface lies inside a triangle's circumcircle (by more than a
// relative tolerance) unless a constraint segment hides it from the triangle: the
// segment from the point to the triangle's centroid crosses a constraint.
testing::AssertionResult ConstrainedDelaunay(const TriangleMesh& mesh, const std::vector<PlanSegment>& constraints);

// Two surfaces are the same: points in the same order with the same X, Y, Z and T,
// triangles in the same order with the same corners, the same first corner first.
testing::AssertionResult SameMesh(TriangleMesh& expected, TriangleMesh& actual);

}  // namespace qorven::test
