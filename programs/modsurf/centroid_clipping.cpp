/*
 * Clips a surface to its boundary polygons in two passes. MarkOutsideTriangles collects the
 * centroid of each triangle that no polygon contains. RemoveTrianglesAt then removes the triangle
 * under each of those centroids. ClosedBreakLine turns a polygon into a break line closed on its
 * first vertex. Both passes run the host's message loop once per item.
 */
#include "programs/modsurf/centroid_clipping.h"

#include <vector>

#include "surface/geometry/ring_classifier.h"
#include "surface/support/host_services.h"
#include "surface/tin/bulk_removal.h"

namespace qorven {

namespace {

// The ring IsPointInside tests: the polygon's vertices, then its first vertex again.
std::vector<PlanPoint> closedRing(const PointList& polygon) {
  std::vector<PlanPoint> ring;
  // Points are numbered from 1; each z is read but not kept.
  for (std::int32_t i = 1; i <= polygon.count; ++i) {
    double x = 0, y = 0, z = 0;
    polygon.GetPoint(i, x, y, z);
    ring.push_back(PlanPoint{x, y});
  }
  // Repeating the first point closes the ring; an empty polygon gives an empty ring.
  if (!ring.empty()) ring.push_back(ring.front());
  return ring;
}

}  // namespace

std::shared_ptr<PointList> ClosedBreakLine(const PointList& polygon) {
  auto line = std::make_shared<PointList>();
  line->Model = cspath;
  for (std::int32_t i = 1; i <= polygon.count; ++i) {
    double x = 0, y = 0, z = 0;
    polygon.GetPoint(i, x, y, z);
    line->AddVertex(x, y, z);
  }
  // A polygon of fewer than three vertices is returned open.
  if (polygon.count < 3) return line;
  double x1 = 0, y1 = 0, z1 = 0, xn = 0, yn = 0, zn = 0;
  polygon.GetPoint(1, x1, y1, z1);
  polygon.GetPoint(polygon.count, xn, yn, zn);
  // Only x and y are compared, so (0,0,5) … (0,0,7) counts as closed and gains no extra vertex.
  if (x1 != xn || y1 != yn) line->AddVertex(x1, y1, z1);
  return line;
}

OutsideTriangles MarkOutsideTriangles(const TriangleMesh& surface, const Collection<PointList>& boundaries) {
  std::vector<std::vector<PlanPoint>> rings;
  std::vector<RingClassifier> inside;
  rings.reserve(static_cast<std::size_t>(boundaries.Count()));
  for (const auto& boundary : boundaries) rings.push_back(closedRing(*boundary));
  for (const auto& ring : rings) inside.emplace_back(ring, static_cast<std::int32_t>(ring.size()));

  OutsideTriangles outside;
  for (std::int32_t t = 1; t <= surface.TriangleCount; ++t) {
    double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0, x3 = 0, y3 = 0, z3 = 0;
    surface.GetTriangle(t, x1, y1, z1, x2, y2, z2, x3, y3, z3);
    const double cx = (x1 + x2 + x3) / 3;
    const double cy = (y1 + y2 + y3) / 3;
    bool contained = false;
    for (const RingClassifier& polygon : inside) {
      std::int16_t code = 0;
      polygon.ClassifyOnSidesExactly(cx, cy, code);
      // Only a code above 1 stops the search; any other code is a failed test and the next polygon
      // is tried.
      if (code > 1) {
        contained = true;
        break;
      }
      ++outside.FailedTests;
    }
    // With no boundaries, every triangle's centroid is recorded as outside.
    if (!contained) outside.Centroids.AddVertex(cx, cy, 0);
    Host().DoEvents();
  }
  return outside;
}

void RemoveTrianglesAt(TriangleMesh& surface, const PointList& centroids) {
  RemoveTrianglesUnder(surface, centroids, [] { Host().DoEvents(); });
}

}  // namespace qorven
