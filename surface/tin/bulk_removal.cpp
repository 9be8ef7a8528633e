#include "surface/tin/bulk_removal.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "surface/geometry/cell_hash.h"
#include "surface/tin/point_in_triangle.h"
#include "surface/tin/triangle_grid.h"

namespace qorven {

namespace {

// Whether every triangle vertex carries the index of a point and stands exactly on it,
// and no two points lie within the welding tolerance of each other in X, Y and Z: then
// welding any of the triangles joins exactly the vertices of one point.
bool weldsByIndex(const std::vector<VertexRecord>& points, std::span<const TriangleRecord> triangles) {
  const auto pointCount = static_cast<double>(points.size()) - 1;
  for (const TriangleRecord& t : triangles) {
    for (const VertexRecord* v : {&t.V1, &t.V2, &t.V3}) {
      if (!(v->T >= 1 && v->T <= pointCount) || v->T != std::floor(v->T)) return false;
      const VertexRecord& p = points[static_cast<std::size_t>(v->T)];
      if (p.X != v->X || p.Y != v->Y || p.Z != v->Z) return false;
    }
  }
  const auto n = static_cast<std::int32_t>(points.size()) - 1;
  for (const VertexRecord& p : points) {
    if (!std::isfinite(p.X) || !std::isfinite(p.Y) || !std::isfinite(p.Z)) return false;
  }
  // Cells in plan only: a search then reads four buckets instead of eight, and the
  // visit tests Z.
  CellHash hash(points, n, PointTolerance, PointTolerance, std::nullopt);
  for (std::int32_t i = 1; i <= n; ++i) {
    if (i + CellHash::PrefetchAhead <= n) hash.Prefetch(points[static_cast<std::size_t>(i + CellHash::PrefetchAhead)]);
    const VertexRecord& p = points[static_cast<std::size_t>(i)];
    const bool near = hash.Search(p, [&](std::int32_t j) {
      const VertexRecord& q = points[static_cast<std::size_t>(j)];
      return std::fabs(p.X - q.X) <= PointTolerance && std::fabs(p.Y - q.Y) <= PointTolerance &&
             std::fabs(p.Z - q.Z) <= PointTolerance;
    });
    if (near) return false;
    hash.Insert(i, p);
  }
  return true;
}

// The points of a list filed in a grid of cells over their plan box, about one point
// a cell, to find the points within a box.
class PointCells {
 public:
  // Files the points with finite coordinates, by their position in `xs` and `ys`.
  PointCells(const std::vector<double>& xs, const std::vector<double>& ys) {
    for (std::size_t k = 0; k < xs.size(); ++k) {
      if (!std::isfinite(xs[k]) || !std::isfinite(ys[k])) continue;
      x0_ = std::min(x0_, xs[k]), x1_ = std::max(x1_, xs[k]);
      y0_ = std::min(y0_, ys[k]), y1_ = std::max(y1_, ys[k]);
    }
    side_ = std::clamp<std::size_t>(static_cast<std::size_t>(std::sqrt(static_cast<double>(xs.size()))), 1, 4096);
    perX_ = x1_ > x0_ ? static_cast<double>(side_) / (x1_ - x0_) : 0;
    perY_ = y1_ > y0_ ? static_cast<double>(side_) / (y1_ - y0_) : 0;
    starts_.assign(side_ * side_ + 1, 0);
    std::vector<std::size_t> cellOf(xs.size(), starts_.size());
    for (std::size_t k = 0; k < xs.size(); ++k) {
      if (!std::isfinite(xs[k]) || !std::isfinite(ys[k])) continue;
      cellOf[k] = column(xs[k]) * side_ + row(ys[k]);
      ++starts_[cellOf[k] + 1];
    }
    for (std::size_t c = 1; c < starts_.size(); ++c) starts_[c] += starts_[c - 1];
    filed_.resize(starts_.back());
    std::vector<std::size_t> next(starts_.begin(), starts_.end() - 1);
    for (std::size_t k = 0; k < xs.size(); ++k) {
      if (cellOf[k] < next.size()) filed_[next[cellOf[k]]++] = static_cast<std::int32_t>(k);
    }
  }

  // Calls visit(k) for every filed point whose cell meets the box, and for a few others.
  template <class Visit>
  void Around(const TriangleReach& box, Visit&& visit) const {
    if (filed_.empty() || box.x1 < x0_ || box.x0 > x1_ || box.y1 < y0_ || box.y0 > y1_) return;
    const std::size_t c0 = column(box.x0), c1 = column(box.x1), r0 = row(box.y0), r1 = row(box.y1);
    for (std::size_t c = c0; c <= c1; ++c) {
      for (std::size_t k = starts_[c * side_ + r0]; k < starts_[c * side_ + r1 + 1]; ++k) visit(filed_[k]);
    }
  }

 private:
  static std::size_t cell(double offset, double per, std::size_t side) {
    const double at = offset * per;
    return at <= 0 ? 0 : std::min(side - 1, static_cast<std::size_t>(at));
  }
  std::size_t column(double x) const { return cell(x - x0_, perX_, side_); }
  std::size_t row(double y) const { return cell(y - y0_, perY_, side_); }

  double x0_ = std::numeric_limits<double>::infinity(), x1_ = -x0_, y0_ = x0_, y1_ = -x0_;
  double perX_ = 0, perY_ = 0;
  std::size_t side_ = 1;
  std::vector<std::size_t> starts_;  // cell (column, row) at column * side_ + row
  std::vector<std::int32_t> filed_;
};

// For each point of the list in order, the triangle (1..n) that TriangleAt would find
// for it once the triangles found for the points before it are gone: the first that
// takes it by InsideOpenRing. Points that take no triangle give none. The triangles are
// read once, each looking for the points within its reach; afterEach runs once per
// point, spread over that reading.
std::vector<std::int32_t> firstTrianglesTaking(std::span<const TriangleRecord> triangles, const PointList& points,
                                               const std::function<void()>& afterEach) {
  const auto m = static_cast<std::size_t>(std::max(points.count, 0));
  std::vector<double> xs(m), ys(m);
  std::vector<std::int32_t> anywhere;  // points with a coordinate that is not a finite number
  for (std::size_t k = 0; k < m; ++k) {
    double z = 0;
    points.GetPoint(static_cast<std::int32_t>(k) + 1, xs[k], ys[k], z);
    if (!std::isfinite(xs[k]) || !std::isfinite(ys[k])) anywhere.push_back(static_cast<std::int32_t>(k));
  }
  const PointCells cells(xs, ys);

  std::vector<std::pair<std::int32_t, std::int32_t>> takes;  // (point, triangle), triangles ascending
  std::size_t calls = 0;
  const auto callUpTo = [&](std::size_t due) {
    for (; calls < due; ++calls) afterEach();
  };
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    callUpTo(i * m / triangles.size());
    const TriangleRecord& t = triangles[i];
    const auto test = [&](std::int32_t k) {
      const auto at = static_cast<std::size_t>(k);
      if (InsideOpenRing(t, xs[at], ys[at])) takes.emplace_back(k, static_cast<std::int32_t>(i) + 1);
    };
    TriangleReach reach;
    if (ReachOf(t, reach)) {
      cells.Around(reach, [&](std::int32_t k) {
        if (reach.Holds(xs[static_cast<std::size_t>(k)], ys[static_cast<std::size_t>(k)])) test(k);
      });
    } else {
      for (std::size_t k = 0; k < m; ++k) {
        if (std::isfinite(xs[k]) && std::isfinite(ys[k])) test(static_cast<std::int32_t>(k));
      }
    }
    for (const std::int32_t k : anywhere) test(k);
  }
  callUpTo(m);
  std::stable_sort(takes.begin(), takes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  std::vector<char> removed(triangles.size() + 1, 0);
  std::vector<std::int32_t> order;
  auto next = takes.begin();
  for (std::size_t k = 0; k < m; ++k) {
    bool found = false;
    for (; next != takes.end() && next->first == static_cast<std::int32_t>(k); ++next) {
      if (found || removed[static_cast<std::size_t>(next->second)]) continue;
      removed[static_cast<std::size_t>(next->second)] = 1;
      order.push_back(next->second);
      found = true;
    }
  }
  return order;
}

}  // namespace

void RemoveTrianglesUnder(TriangleMesh& mesh, const PointList& points, const std::function<void()>& afterEach) {
  const auto removeOneByOne = [&] {
    for (std::int32_t k = 1; k <= points.count; ++k) {
      double x = 0, y = 0, z = 0;
      points.GetPoint(k, x, y, z);
      mesh.RemoveTriangle(mesh.TriangleAt(x, y));
      afterEach();
    }
  };
  const bool tablesWhole = mesh.TriangleCount >= 0 && mesh.PointCount >= 0 &&
                           mesh.triangleTable_.size() == static_cast<std::size_t>(mesh.TriangleCount) + 1 &&
                           mesh.pointTable_.size() == static_cast<std::size_t>(mesh.PointCount) + 1;
  if (!tablesWhole || mesh.properties_.SetCount > 0 ||
      !weldsByIndex(mesh.pointTable_, std::span(mesh.triangleTable_).subspan(1))) {
    removeOneByOne();
    return;
  }

  // ---- The triangle each point removes: the first still there that takes it ----
  const std::span<const TriangleRecord> triangles = mesh.locatableTriangles();
  std::vector<std::int32_t> order = firstTrianglesTaking(triangles, points, afterEach);

  // ---- Which removal re-indexes last: one that leaves a point of its triangle unused ----
  std::vector<std::int32_t> uses(static_cast<std::size_t>(mesh.PointCount) + 1, 0);
  for (const TriangleRecord& t : triangles) {
    for (const VertexRecord* v : {&t.V1, &t.V2, &t.V3}) ++uses[static_cast<std::size_t>(v->T)];
  }
  std::size_t reindexed = 0;  // removals up to the last re-indexing
  for (std::size_t k = 0; k < order.size(); ++k) {
    const TriangleRecord& t = triangles[static_cast<std::size_t>(order[k]) - 1];
    bool unused = false;
    for (const VertexRecord* v : {&t.V1, &t.V2, &t.V3}) unused = --uses[static_cast<std::size_t>(v->T)] == 0 || unused;
    if (unused) reindexed = k + 1;
  }

  // ---- Remove them: those up to the last re-indexing, re-index, then the others ----
  const auto removeAll = [&](std::size_t from, std::size_t to) {
    std::vector<char> gone(mesh.triangleTable_.size(), 0);
    for (std::size_t k = from; k < to; ++k) gone[static_cast<std::size_t>(order[k])] = 1;
    std::size_t kept = 1;
    for (std::size_t i = 1; i < mesh.triangleTable_.size(); ++i) {
      if (!gone[i]) mesh.triangleTable_[kept++] = mesh.triangleTable_[i];
    }
    mesh.triangleTable_.resize(kept);
    mesh.TriangleCount = static_cast<std::int32_t>(kept) - 1;
    mesh.trianglesChanged();
  };
  // The positions of the later removals once the earlier ones are gone.
  std::vector<std::int32_t> shift(triangles.size() + 1, 0);
  for (std::size_t k = 0; k < reindexed; ++k) shift[static_cast<std::size_t>(order[k])] = 1;
  for (std::size_t i = 1; i < shift.size(); ++i) shift[i] += shift[i - 1];
  for (std::size_t k = reindexed; k < order.size(); ++k) order[k] -= shift[static_cast<std::size_t>(order[k])];
  removeAll(0, reindexed);
  // The points were found apart above: re-indexing needs no weld.
  if (reindexed > 0) mesh.reindexByPointIndex();
  removeAll(reindexed, order.size());
}

}  // namespace qorven
