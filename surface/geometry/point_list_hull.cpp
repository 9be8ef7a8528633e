#include "surface/geometry/point_list.h"

#include <cmath>
#include <vector>

#include "surface/geometry/hull_candidates.h"

namespace qorven {

namespace {

constexpr double pi = 3.14159265358979;
// Below this many vertices the walk over all of them is cheaper than narrowing.
constexpr std::int32_t narrowingThreshold = 64;

// Bearing of b from c in radians clockwise from +Y, or from -Y once the walk has
// passed the rightmost vertex; 999 for a coincident point, which is never chosen.
double bearing(const VertexRecord& c, const VertexRecord& b, bool passedRight) {
  const double dx = b.X - c.X;
  const double dy = b.Y - c.Y;
  double theta = 0;
  if (dy != 0) {
    theta = std::atan(dx / dy);
    if (dy < 0) theta += pi;
    if (theta < 0) theta += 2 * pi;
  } else if (dx > 0) {
    theta = pi / 2;
  } else if (dx < 0) {
    theta = 3 * pi / 2;
  } else {
    theta = 999;
  }
  if (passedRight) {
    theta += pi;
    if (theta >= 2 * pi) theta -= 2 * pi;
  }
  return theta;
}

enum class WalkEnd { Closed, Abandoned, Unproven };

// The gift-wrapping walk from the leftmost vertex over the vertices `among`
// (ascending, so ties go to the lowest index). With `proof`, every step is checked
// to be the one the walk over all vertices would take; Unproven when it is not.
WalkEnd walkHull(std::span<const VertexRecord> v, std::span<const std::int32_t> among, std::int32_t leftmost,
                 std::int32_t rightmost, const HullCandidates* proof, std::vector<std::int32_t>& entries) {
  const auto count = static_cast<std::int64_t>(v.size()) - 1;
  entries.clear();
  bool passedRight = false;
  std::int32_t current = leftmost;
  for (;;) {
    double best = 100;
    std::int32_t next = 0;
    for (const std::int32_t b : among) {
      if (b == current) continue;
      const double theta = bearing(v[current], v[b], passedRight);
      if (theta < best) {
        best = theta;
        next = b;
      }
    }
    if (next == 0) return proof != nullptr && proof->LeavesOut() ? WalkEnd::Unproven : WalkEnd::Abandoned;
    if (static_cast<std::int64_t>(entries.size()) + 1 > count) return WalkEnd::Abandoned;
    if (proof != nullptr) {
      // Past pi the bearings of the vertices left out could wrap round the reference ray.
      using Side = HullCandidates::Side;
      const Side side = best < pi - 1E-6 ? Side::Any : passedRight ? Side::East : Side::West;
      if (!proof->ClearOf(v[current], v[next], side)) return WalkEnd::Unproven;
    }
    entries.push_back(next);
    if (next == leftmost) return WalkEnd::Closed;
    if (next == rightmost) passedRight = true;
    current = next;
  }
}

bool allFinite(std::span<const VertexRecord> v) {
  for (std::size_t i = 1; i < v.size(); ++i) {
    if (!std::isfinite(v[i].X) || !std::isfinite(v[i].Y)) return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<PointList> PointList::GetConvexHull() const {
  if (count <= 0) return nullptr;
  const auto v = checkedVertices();
  std::int32_t leftmost = 1;
  std::int32_t rightmost = 1;
  for (std::int32_t i = 2; i <= count; ++i) {
    if (v[i].X < v[leftmost].X) leftmost = i;
    if (v[i].X > v[rightmost].X) rightmost = i;
  }

  // The walk costs one bearing per vertex and step. On large sets it runs over the
  // vertices near the hull boundary only, with every step proven to be the one the
  // walk over all vertices takes; an unproven step falls back to the full walk.
  std::vector<std::int32_t> entries;
  WalkEnd end = WalkEnd::Unproven;
  if (count >= narrowingThreshold && allFinite(v)) {
    const HullCandidates candidates(v);
    end = walkHull(v, candidates.Indexes(), leftmost, rightmost, &candidates, entries);
  }
  if (end == WalkEnd::Unproven) {
    std::vector<std::int32_t> all(static_cast<std::size_t>(count));
    for (std::int32_t i = 1; i <= count; ++i) all[static_cast<std::size_t>(i - 1)] = i;
    end = walkHull(v, all, leftmost, rightmost, nullptr, entries);
  }

  auto hull = std::make_shared<PointList>();
  hull->Model = csHull;
  if (end == WalkEnd::Closed) {
    for (const std::int32_t i : entries) hull->AddVertex(v[i].X, v[i].Y, v[i].Z, v[i].T);
  } else {
    const ExtentsRecord& e = listExtents_;
    hull->AddVertex(e.Min.X, e.Min.Y, e.Min.Z);
    hull->AddVertex(e.Min.X, e.Max.Y, e.Min.Z);
    hull->AddVertex(e.Max.X, e.Max.Y, e.Min.Z);
    hull->AddVertex(e.Max.X, e.Min.Y, e.Min.Z);
  }
  return hull;
}

}  // namespace qorven
