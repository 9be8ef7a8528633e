#include "surface/triangulation/hull_removal.h"

#include <algorithm>

#include "surface/geometry/ring_classifier.h"
#include "surface/support/rounding.h"
#include "surface/support/status.h"
#include "surface/triangulation/triangulator.h"

namespace qorven {

namespace {

PlanPoint centroid(const WorkTriangle& t, const VertexTable& vertices) {
  const VertexRecord& a = vertices[static_cast<std::size_t>(t.V1)];
  const VertexRecord& b = vertices[static_cast<std::size_t>(t.V2)];
  const VertexRecord& c = vertices[static_cast<std::size_t>(t.V3)];
  return PlanPoint{(a.X + b.X + c.X) / 3, (a.Y + b.Y + c.Y) / 3};
}

// Removes the triangles for which `remove` answers yes, given the ring code of the
// centroid; the code is carried from one triangle to the next, so where the ring
// test leaves it as it was, the previous triangle's code decides. The sides are
// edges of the triangulation, so a centroid is on a side only when it lies on it: a
// thin triangle beside a side, inside or out, is judged by where it lies.
template <class Remove, class Report>
void removeByRing(WorkTriangleTable& triangles, std::int32_t count, const PlanRing& ring, const VertexTable& vertices,
                  Remove remove, Report report) {
  const RingClassifier classifier(ring, static_cast<std::int32_t>(ring.size()));
  std::int16_t code = 0;
  for (std::int32_t i = 1; i <= count; ++i) {
    report(i);
    WorkTriangle& t = triangles[static_cast<std::size_t>(i)];
    if (t.IsRemoved()) continue;
    const PlanPoint c = centroid(t, vertices);
    classifier.ClassifyOnSidesExactly(c.X, c.Y, code);
    if (remove(code)) t = WorkTriangle{};
  }
}

std::int32_t percent(std::int64_t i, std::int64_t n) {
  return std::min(RoundToInt32(static_cast<double>(i) / static_cast<double>(n) * 100), 100);
}

}  // namespace

void RemoveTrianglesOutsideHull(WorkTriangleTable& triangles, std::int32_t count, const PlanRing& ring,
                                const VertexTable& vertices) {
  removeByRing(
      triangles, count, ring, vertices, [](std::int16_t code) { return code != 4; },
      [count](std::int32_t i) { ActiveStatus().SendEvents(percent(i, count), false); });
}

void RemoveTrianglesInHole(WorkTriangleTable& triangles, std::int32_t count, const PlanRing& ring,
                           const VertexTable& vertices) {
  removeByRing(
      triangles, count, ring, vertices, [](std::int16_t code) { return code == 4; }, [](std::int32_t) {});
}

// ---- The phases that drive them ----

void Triangulator::removeOutsideHull(WorkTriangleTable& triangles, std::int32_t count, const VertexTable& vertices) {
  ActiveStatus().SendPhase("REMOVING_EXTERNAL_HULL");
  PlanRing ring;
  ring.reserve(static_cast<std::size_t>(hullEndCount_));
  for (std::int32_t i = 1; i <= hullEndCount_; ++i) {
    ActiveStatus().SendEvents(percent(i, hullEndCount_), false);
    ring.push_back(constraintEnds_[static_cast<std::size_t>(i)]);
  }
  ring.back() = ring.front();
  RemoveTrianglesOutsideHull(triangles, count, ring, vertices);
}

void Triangulator::removeInHoles(WorkTriangleTable& triangles, std::int32_t count, const VertexTable& vertices) {
  ActiveStatus().SendPhase("MAKING_AREAS");
  for (std::int32_t h = 1; h <= holeCount_; ++h) {
    ActiveStatus().SendEvents(percent(h, holeCount_), false);
    const auto& range = holeRanges_[static_cast<std::size_t>(h)];
    // A hole of fewer than two vertices has no side and no ring.
    if (range[1] <= 0 || range[2] < range[1]) continue;
    PlanRing ring(constraintEnds_.begin() + range[1], constraintEnds_.begin() + range[2] + 1);
    ring.back() = ring.front();
    RemoveTrianglesInHole(triangles, count, ring, vertices);
  }
}

}  // namespace qorven
