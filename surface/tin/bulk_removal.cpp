#include "surface/tin/bulk_removal.h"

#include <cmath>
#include <optional>
#include <vector>

#include "surface/geometry/cell_hash.h"
#include "surface/tin/point_in_triangle.h"
#include "surface/tin/triangle_grid.h"

namespace qorven {

namespace {

// Whether every triangle vertex carries the index of a point and stands exactly on it,
// and no two points lie within the welding tolerance of each other in X, Y and Z: then
// welding any of the triangles joins exactly the vertices of one point.
bool weldsByIndex(std::span<const VertexRecord> points, std::span<const TriangleRecord> triangles) {
  const auto pointCount = static_cast<double>(points.size()) - 1;
  for (const TriangleRecord& t : triangles) {
    for (const VertexRecord* v : {&t.V1, &t.V2, &t.V3}) {
      if (!(v->T >= 1 && v->T <= pointCount) || v->T != std::floor(v->T)) return false;
      const VertexRecord& p = points[static_cast<std::size_t>(v->T)];
      if (p.X != v->X || p.Y != v->Y || p.Z != v->Z) return false;
    }
  }
  std::vector<VertexRecord> table(points.begin(), points.end());
  const auto n = static_cast<std::int32_t>(table.size()) - 1;
  for (const VertexRecord& p : table) {
    if (!std::isfinite(p.X) || !std::isfinite(p.Y) || !std::isfinite(p.Z)) return false;
  }
  CellHash hash(table, n, PointTolerance, PointTolerance, PointTolerance);
  for (std::int32_t i = 1; i <= n; ++i) {
    const VertexRecord& p = table[static_cast<std::size_t>(i)];
    const bool near = hash.Search(p, [&](std::int32_t j) {
      const VertexRecord& q = table[static_cast<std::size_t>(j)];
      return std::fabs(p.X - q.X) <= PointTolerance && std::fabs(p.Y - q.Y) <= PointTolerance &&
             std::fabs(p.Z - q.Z) <= PointTolerance;
    });
    if (near) return false;
    hash.Insert(i, p);
  }
  return true;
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
  const TriangleGrid& grid = mesh.triangleGrid();
  std::vector<char> removed(triangles.size() + 1, 0);
  std::vector<std::int32_t> order;
  for (std::int32_t k = 1; k <= points.count; ++k) {
    double x = 0, y = 0, z = 0;
    points.GetPoint(k, x, y, z);
    const std::int32_t found = grid.First(triangles, x, y, [&](std::int32_t i, const TriangleRecord& t) {
      return !removed[static_cast<std::size_t>(i)] && InsideOpenRing(t, x, y);
    });
    if (found != 0) {
      removed[static_cast<std::size_t>(found)] = 1;
      order.push_back(found);
    }
    afterEach();
  }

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
  if (reindexed > 0) mesh.Reindex();
  removeAll(reindexed, order.size());
}

}  // namespace qorven
