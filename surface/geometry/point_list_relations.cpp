#include "surface/geometry/point_list.h"

#include <cmath>

#include "surface/geometry/plane_geometry.h"

namespace qorven {

namespace {

enum class Shape { PointSet, ClosedOutline, OpenPolyline };

Shape shapeOf(cEnumModel model) {
  if (model == tdPoint) return Shape::PointSet;
  if (model == tdPolygon || model == csHull || model == csHole) return Shape::ClosedOutline;
  return Shape::OpenPolyline;
}

bool coincide(const VertexRecord& a, const VertexRecord& b) {
  return std::fabs(a.X - b.X) < PointTolerance && std::fabs(a.Y - b.Y) < PointTolerance;
}

// Whether p lies on the segment a-b without coinciding with either end.
bool onSegmentBetween(const VertexRecord& a, const VertexRecord& b, const VertexRecord& p) {
  return SegmentRelation(a.X, a.Y, b.X, b.Y, p.X, p.Y) == 2 && !coincide(p, a) && !coincide(p, b);
}

// One list seen as vertices, each with the end of its edge: a point set has no
// edges, a closed outline wraps from its last vertex to vertex 1, and an open
// polyline's last vertex starts no edge and is not visited.
struct EdgeWalk {
  std::span<const VertexRecord> v;
  std::int32_t n;
  Shape shape;

  std::int32_t visited() const { return shape == Shape::OpenPolyline ? n - 1 : n; }
  const VertexRecord& edgeEnd(std::int32_t i) const { return i == n ? v[1] : v[i + 1]; }
};

// The conflict code of vertex i of C against vertex j of M, 0 for none.
std::int32_t conflict(const EdgeWalk& C, std::int32_t i, const EdgeWalk& M, std::int32_t j) {
  const bool cEdges = C.shape != Shape::PointSet;
  const bool mEdges = M.shape != Shape::PointSet;
  const VertexRecord& c1 = C.v[i];
  const VertexRecord& m1 = M.v[j];
  const VertexRecord* c2 = cEdges ? &C.edgeEnd(i) : nullptr;
  const VertexRecord* m2 = mEdges ? &M.edgeEnd(j) : nullptr;
  if (mEdges && coincide(c1, m1)) return 1;
  if (cEdges && coincide(*c2, m1)) return 1;
  if (mEdges && coincide(c1, *m2)) return 1;
  if (cEdges && mEdges && coincide(*c2, *m2)) return 1;
  if (cEdges && mEdges && SegmentsIntersect(c1.X, c1.Y, c2->X, c2->Y, m1.X, m1.Y, m2->X, m2->Y)) return 2;
  if (cEdges && onSegmentBetween(c1, *c2, m1)) return 3;
  if (cEdges && mEdges && onSegmentBetween(c1, *c2, *m2)) return 3;
  if (mEdges && onSegmentBetween(m1, *m2, c1)) return 4;
  if (cEdges && mEdges && onSegmentBetween(m1, *m2, *c2)) return 4;
  return 0;
}

}  // namespace

std::int32_t PointList::PointListRelations(const PointList& pCon) const {
  std::int32_t pointWithError = 0;
  return PointListRelations(pCon, pointWithError);
}

std::int32_t PointList::PointListRelations(const PointList& pCon, std::int32_t& PointWithError) const {
  const EdgeWalk C{pCon.checkedVertices(), pCon.count, shapeOf(pCon.Model)};
  const EdgeWalk M{checkedVertices(), count, shapeOf(Model)};
  if (C.shape == Shape::PointSet && M.shape == Shape::PointSet) return 0;
  // A point set against a constraint must hold every constraint vertex.
  const bool countMissing = M.shape == Shape::PointSet;
  std::int32_t missing = 0;
  for (std::int32_t i = 1; i <= C.visited(); ++i) {
    bool found = false;
    for (std::int32_t j = 1; j <= M.visited(); ++j) {
      if (const std::int32_t code = conflict(C, i, M, j); code != 0) {
        PointWithError = j;
        return code;
      }
      if (countMissing && !found) found = coincide(C.v[i], M.v[j]);
    }
    if (countMissing && !found) ++missing;
  }
  if (missing > 0) {
    PointWithError = missing;
    return 5;
  }
  return 0;
}

}  // namespace qorven
