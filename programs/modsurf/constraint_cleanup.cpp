#include "programs/modsurf/constraint_cleanup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "surface/support/types.h"

namespace qorven {

namespace {

// The points of a list that coincide with each of a few vertices, found in one pass
// over the list; then removed vertex after vertex as FindPoint and RemovePoint would
// find and remove them, the list shortening as it goes.
class CoincidentPoints {
 public:
  CoincidentPoints(PointList& points, const std::vector<VertexRecord>& vertices)
      : points_(points), starts_(vertices.size() + 1, 0) {
    // FindPoint takes a point p for vertex v when v.X - 0.001 <= p.X <= v.X + 0.001
    // (and so in Y). Both bounds grow with v.X, so the vertices sorted by X that take
    // p.X form one run; a vertex with a coordinate that is not a number takes nothing.
    std::vector<std::int32_t> byX;
    for (std::size_t k = 0; k < vertices.size(); ++k) {
      if (!std::isnan(vertices[k].X) && !std::isnan(vertices[k].Y)) byX.push_back(static_cast<std::int32_t>(k));
    }
    const auto x = [&vertices](std::int32_t k) { return vertices[static_cast<std::size_t>(k)].X; };
    std::stable_sort(byX.begin(), byX.end(), [&x](std::int32_t a, std::int32_t b) { return x(a) < x(b); });

    std::vector<std::pair<std::int32_t, std::int32_t>> found;  // (vertex, point), points ascending
    for (std::int32_t i = 1; i <= points.count; ++i) {
      VertexRecord p;
      points.GetPoint(i, p.X, p.Y, p.Z, p.T);
      const auto from = std::partition_point(byX.begin(), byX.end(),
                                             [&](std::int32_t k) { return !(p.X <= x(k) + PointTolerance); });
      const auto to =
          std::partition_point(from, byX.end(), [&](std::int32_t k) { return x(k) - PointTolerance <= p.X; });
      for (auto k = from; k != to; ++k) {
        const VertexRecord& v = vertices[static_cast<std::size_t>(*k)];
        if (InFindPointBox(p, v.X, v.Y, PointTolerance, 0)) found.emplace_back(*k, i);
      }
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [k, i] : found) {
      ++starts_[static_cast<std::size_t>(k) + 1];
      candidates_.push_back(i);
    }
    for (std::size_t k = 1; k < starts_.size(); ++k) starts_[k] += starts_[k - 1];
  }

  // The first point of the list as it is now within 0.001 of vertices[k], by its
  // position in the list as read; 0 for none.
  std::int32_t Find(std::size_t k) const {
    for (std::size_t c = starts_[k]; c < starts_[k + 1]; ++c) {
      if (!std::binary_search(removed_.begin(), removed_.end(), candidates_[c])) return candidates_[c];
    }
    return 0;
  }

  double ElevationOf(std::int32_t read) const {
    double x = 0, y = 0, z = 0;
    points_.GetPoint(positionNow(read), x, y, z);
    return z;
  }

  void Remove(std::int32_t read) {
    points_.RemovePoint(positionNow(read));
    removed_.insert(std::upper_bound(removed_.begin(), removed_.end(), read), read);
  }

 private:
  std::int32_t positionNow(std::int32_t read) const {
    return read - static_cast<std::int32_t>(std::lower_bound(removed_.begin(), removed_.end(), read) - removed_.begin());
  }

  PointList& points_;
  std::vector<std::size_t> starts_;      // vertex k's candidates: candidates_[starts_[k], starts_[k + 1])
  std::vector<std::int32_t> candidates_;  // positions in the list as read, ascending per vertex
  std::vector<std::int32_t> removed_;     // ascending, as read
};

// For vertices [from, to) of the finder's, in order, the first point within 0.001
// is removed unless keepsPoint(its elevation). Returns whether any was removed.
template <class Keep>
bool removeCoincident(CoincidentPoints& finder, std::size_t from, std::size_t to, Keep&& keepsPoint) {
  bool removed = false;
  for (std::size_t k = from; k < to; ++k) {
    const std::int32_t found = finder.Find(k);
    if (found == 0 || keepsPoint(finder.ElevationOf(found))) continue;
    finder.Remove(found);
    removed = true;
  }
  return removed;
}

}  // namespace

void RemovePointsOnBoundary(PointList& points, const PointList& boundary) {
  const std::vector<VertexRecord> vertices = VerticesOf(boundary);
  CoincidentPoints finder(points, vertices);
  removeCoincident(finder, 0, vertices.size(), [](double) { return false; });
  points.UpdateBounds();
}

void RemovePointsWithoutElevation(PointList& points, const Collection<PointList>& constraints, cEnumModel kind) {
  std::vector<std::size_t> ends;
  std::vector<VertexRecord> all;
  for (const auto& constraint : constraints) {
    if (constraint && constraint->Model == kind) {
      const std::vector<VertexRecord> vertices = VerticesOf(*constraint);
      all.insert(all.end(), vertices.begin(), vertices.end());
    }
    ends.push_back(all.size());
  }
  CoincidentPoints finder(points, all);
  // UpdateBounds leaves a list it has just updated as it is: it needs to run again
  // only after a removal.
  bool updated = false;
  std::size_t from = 0;
  for (const std::size_t to : ends) {
    const bool removed = removeCoincident(finder, from, to, [](double z) { return z != NoElevation; });
    if (removed || !updated) points.UpdateBounds();
    updated = true;
    from = to;
  }
}

}  // namespace qorven
