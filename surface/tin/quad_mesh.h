#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "surface/support/types.h"
#include "surface/support/variant.h"

namespace qorven {

class TriangleMesh;

// One quadrilateral: its corners in order around it (X, Y, Z; T always 0).
struct QuadRecord {
  VertexRecord Corner1;
  VertexRecord Corner2;
  VertexRecord Corner3;
  VertexRecord Corner4;

  friend bool operator==(const QuadRecord&, const QuadRecord&) = default;
};

// A grid of quadrilaterals, as TriangleMesh::GetSquareQuadMesh makes it: filled and
// read quad by quad, and turned back into a surface.
//
// Indexes are 1-based; quad 0 is a spare element, never a quad. The public fields are
// plain: writing one triggers nothing (writing QuadCount resizes nothing, and an access
// beyond the real table raises Subscript out of range (9)).
class QuadMesh : public AutomationObject {
 public:
  cEnumModel Model = tdTerrain;  // tdSquareQuadMesh when made by the square grid
  std::int32_t QuadCount = 0;

  const char* ClassName() const override { return "QuadMesh"; }

  // Appends a quad with the corners (xk, yk, zk), T 0, unchecked. The table becomes
  // 0..QuadCount + 1 whatever it held before, keeping its contents. Raises Overflow (6)
  // past 2 147 483 647 quads, and Out of memory (7), nothing added, when a QuadCount
  // written past the table would grow it by more than TableGrowthBudget quads.
  void AddQuad(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3, double z3,
               double x4, double y4, double z4);

  // Makes room for the `count` quads a builder is about to add, so that the table is
  // made once. Changes nothing a client can see.
  friend void ReserveQuads(QuadMesh& quads, std::int32_t count);

  // Writes the corners of quad idx when idx <= QuadCount and idx is not 0; otherwise
  // writes nothing. A negative idx, or one beyond the quad table, raises Subscript out
  // of range (9).
  void GetQuad(std::int32_t idx, double& x1, double& y1, double& z1, double& x2, double& y2, double& z2, double& x3,
               double& y3, double& z3, double& x4, double& y4, double& z4) const;

  // A new surface of two triangles per quad, in quad order, (Corner1, Corner2, Corner3)
  // and (Corner3, Corner4, Corner1), each clockwise in plan like every surface of the
  // library: its first corner first, the other two swapped where they run anticlockwise
  // (as the square grid's quads do); one without plan area keeps its order. Re-indexed
  // so that shared corners become one point.
  // Raises what Reindex raises, and Subscript out of range (9) when QuadCount exceeds
  // the table.
  std::shared_ptr<TriangleMesh> GetTriangleMesh() const;

 private:
  std::vector<QuadRecord> quadTable_;  // 0..QuadCount; empty before the first quad
};

}  // namespace qorven
