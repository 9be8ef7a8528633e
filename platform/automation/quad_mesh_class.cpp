/*
 * Builds the dispatch table of QuadMesh. It has two fields, AddQuad and GetQuad, which pass the
 * four corners as twelve by-reference doubles, and GetTriangleMesh, which returns a TriangleMesh
 * object. AddQuad checks no survey points before it adds.
 */
#include "platform/automation/library_classes.h"
#include "platform/automation/library_tables.h"
#include "surface/tin/quad_mesh.h"
#include "surface/tin/triangle_mesh.h"

namespace qorven {

namespace {

// x1, y1, z1 .. x4, y4, z4.
std::vector<ParamInfo> cornerParams() {
  std::vector<ParamInfo> params;
  // The corners go in order and the axes within each corner, so corner c, axis a sits at
  // 3*(c-1)+a; for example, y3 is at index 7.
  for (const char* corner : {"1", "2", "3", "4"}) {
    for (const char* axis : {"x", "y", "z"}) params.push_back(RefDouble(std::string(axis) + corner));
  }
  return params;
}

}  // namespace

ClassInfo QuadMeshClass() {
  using Q = QuadMesh;
  std::vector<ParamInfo> getQuad = cornerParams();
  // idx comes first in GetQuad, so every corner coordinate shifts up by one; y3 becomes argument
  // 8.
  getQuad.insert(getQuad.begin(), RefLong("idx"));
  return ClassBuilder<Q>(kQuadMesh)
      .Field("Model", &Q::Model)
      .Field("QuadCount", &Q::QuadCount)
      .Sub("AddQuad", cornerParams(),
           [](Q& q, CallArgs& a) {
             q.AddQuad(a.Double(0), a.Double(1), a.Double(2), a.Double(3), a.Double(4), a.Double(5), a.Double(6),
                       a.Double(7), a.Double(8), a.Double(9), a.Double(10), a.Double(11));
           })
      .Sub("GetQuad", getQuad,
           [](Q& q, CallArgs& a) {
             q.GetQuad(a.Long(0), a.Double(1), a.Double(2), a.Double(3), a.Double(4), a.Double(5), a.Double(6),
                       a.Double(7), a.Double(8), a.Double(9), a.Double(10), a.Double(11), a.Double(12));
           })
      .Method("GetTriangleMesh", {}, ObjectOf(kTriangleMesh), [](Q& q, CallArgs&) { return Variant(q.GetTriangleMesh()); })
      .Build();
}

}  // namespace qorven
