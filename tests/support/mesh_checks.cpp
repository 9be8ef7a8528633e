/*
 * Checks invariants of a triangulated surface and reports each as a GoogleTest assertion result
 * naming the first triangle or point that breaks it. The checks read the surface through
 * TrianglesOf, GetPoint and GetTriangleIndexes. The plan predicates in the unnamed namespace share
 * one orientation test whose tolerance scales with edge lengths, so nearly collinear corners count
 * as collinear. NoOverlaps buckets triangle bounding boxes in a BoxGrid so that only nearby pairs
 * are tested. ConstrainedDelaunay sorts the points by X so that only those within a circumcircle's
 * X range are tested.
 */
#include "tests/support/mesh_checks.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

namespace qorven::test {

namespace {

// Seventeen significant digits, so coordinates that differ only in the last bits still print
// differently in failure messages.
std::string text(const VertexRecord& v) {
  std::ostringstream out;
  out.precision(17);
  out << "(" << v.X << ", " << v.Y << ", " << v.Z << ")";
  return out.str();
}

// The sign of the orientation of c against a-b, with a tolerance relative to the
// lengths involved: 0 when c lies on the line within rounding.
int orientation(const VertexRecord& a, const VertexRecord& b, const VertexRecord& c) {
  const double cross = SignedArea2(a, b, c);
  const double scale = std::hypot(b.X - a.X, b.Y - a.Y) * std::hypot(c.X - a.X, c.Y - a.Y);
  // The cut-off is relative to the product of the two lengths. For a=(0,0), b=(10,0), c=(5,1e-10),
  // cross is 1e-9 and scale is about 50, so the limit is about 5e-9 and c counts as on the line.
  if (std::fabs(cross) <= 1e-10 * scale) return 0;
  return cross > 0 ? 1 : -1;
}

// True only when each segment's ends lie strictly on opposite sides of the other. Shared ends,
// touching and collinear overlap all give false.
bool properlyCross(const VertexRecord& p1, const VertexRecord& p2, const VertexRecord& q1, const VertexRecord& q2) {
  const int a = orientation(p1, p2, q1), b = orientation(p1, p2, q2);
  const int c = orientation(q1, q2, p1), d = orientation(q1, q2, p2);
  return a * b < 0 && c * d < 0;
}

// Unlike properlyCross, this also counts a touch: an end lying on the other segment, collinear
// overlap included. It builds zero-elevation records so that it can reuse orientation.
bool touchOrCross(const PlanPoint& p1, const PlanPoint& p2, const PlanPoint& q1, const PlanPoint& q2) {
  const VertexRecord a{p1.X, p1.Y, 0, 0}, b{p2.X, p2.Y, 0, 0}, c{q1.X, q1.Y, 0, 0}, d{q2.X, q2.Y, 0, 0};
  const int o1 = orientation(a, b, c), o2 = orientation(a, b, d);
  const int o3 = orientation(c, d, a), o4 = orientation(c, d, b);
  if (o1 * o2 < 0 && o3 * o4 < 0) return true;
  const auto onSegment = [](const VertexRecord& s, const VertexRecord& e, const VertexRecord& p) {
    return orientation(s, e, p) == 0 && std::min(s.X, e.X) <= p.X && p.X <= std::max(s.X, e.X) &&
           std::min(s.Y, e.Y) <= p.Y && p.Y <= std::max(s.Y, e.Y);
  };
  return onSegment(a, b, c) || onSegment(a, b, d) || onSegment(c, d, a) || onSegment(c, d, b);
}

// All three orientations must be equal and non-zero, so a point on a side or at a corner is not
// inside.
bool strictlyInside(const Corners& t, const VertexRecord& p) {
  const int a = orientation(t.A, t.B, p), b = orientation(t.B, t.C, p), c = orientation(t.C, t.A, p);
  return a != 0 && a == b && b == c;
}

// Crossing sides and corners strictly inside cover most overlaps. Two identical triangles have
// neither, because their sides only meet at ends, so the centroid tests catch that case.
bool interiorsOverlap(const Corners& s, const Corners& t) {
  const VertexRecord* se[3][2] = {{&s.A, &s.B}, {&s.B, &s.C}, {&s.C, &s.A}};
  const VertexRecord* te[3][2] = {{&t.A, &t.B}, {&t.B, &t.C}, {&t.C, &t.A}};
  for (auto& e : se) {
    for (auto& f : te) {
      if (properlyCross(*e[0], *e[1], *f[0], *f[1])) return true;
    }
  }
  const auto centroid = [](const Corners& c) {
    return VertexRecord{(c.A.X + c.B.X + c.C.X) / 3, (c.A.Y + c.B.Y + c.C.Y) / 3, 0, 0};
  };
  for (const VertexRecord* v : {&s.A, &s.B, &s.C}) {
    if (strictlyInside(t, *v)) return true;
  }
  for (const VertexRecord* v : {&t.A, &t.B, &t.C}) {
    if (strictlyInside(s, *v)) return true;
  }
  return strictlyInside(t, centroid(s)) || strictlyInside(s, centroid(t));
}

// Buckets items by their bounding boxes on a square grid over all of them.
class BoxGrid {
 public:
  // About sqrt(items)/2 cells per side over the larger extent. For 400 triangles spanning 1000
  // units there are 10 cells of 100 units each. With zero extent the cell size falls back to 1.
  BoxGrid(double minX, double minY, double maxX, double maxY, std::size_t items)
      : minX_(minX), minY_(minY) {
    const double side = std::max(maxX - minX, maxY - minY);
    cells_ = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::sqrt(static_cast<double>(items)) / 2));
    size_ = side > 0 ? side / static_cast<double>(cells_) : 1;
    buckets_.resize(static_cast<std::size_t>(cells_ * cells_));
  }
  std::int64_t cell(double v, double origin) const {
    // Positions below the origin or at and beyond the far edge are clamped into the grid. maxX
    // itself gives 10 with 10 cells, which becomes 9.
    return std::clamp<std::int64_t>(static_cast<std::int64_t>((v - origin) / size_), 0, cells_ - 1);
  }
  // Calls f on every bucket the box touches. An item spanning several cells is therefore met
  // several times, which NoOverlaps handles with its checked set.
  template <class F>
  void forCells(double x0, double y0, double x1, double y1, F f) {
    for (std::int64_t i = cell(x0, minX_); i <= cell(x1, minX_); ++i) {
      for (std::int64_t j = cell(y0, minY_); j <= cell(y1, minY_); ++j) f(buckets_[static_cast<std::size_t>(i * cells_ + j)]);
    }
  }

 private:
  double minX_, minY_, size_ = 1;
  std::int64_t cells_ = 1;
  std::vector<std::vector<std::size_t>> buckets_;
};

}  // namespace

double SignedArea2(const VertexRecord& a, const VertexRecord& b, const VertexRecord& c) {
  // For (0,0), (1,0), (0,1) this is 1: positive for anticlockwise corners.
  return (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
}

std::vector<Corners> TrianglesOf(const TriangleMesh& mesh) {
  // A negative count yields an empty list rather than a huge allocation. Triangle i goes to
  // element i-1, since the mesh numbers from 1.
  std::vector<Corners> result(static_cast<std::size_t>(std::max(mesh.TriangleCount, 0)));
  for (std::int32_t i = 1; i <= mesh.TriangleCount; ++i) {
    Corners& c = result[static_cast<std::size_t>(i - 1)];
    mesh.GetTriangle(i, c.A.X, c.A.Y, c.A.Z, c.B.X, c.B.Y, c.B.Z, c.C.X, c.C.Y, c.C.Z);
  }
  return result;
}

testing::AssertionResult AllClockwise(const TriangleMesh& mesh) {
  const auto triangles = TrianglesOf(mesh);
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    const Corners& t = triangles[i];
    // Written as a negated test so that a NaN area fails along with zero and positive areas.
    if (!(SignedArea2(t.A, t.B, t.C) < 0)) {
      return testing::AssertionFailure() << "triangle " << i + 1 << " " << text(t.A) << text(t.B) << text(t.C)
                                         << " is not clockwise";
    }
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult OnlyNumbers(const TriangleMesh& mesh) {
  const auto finite = [](const VertexRecord& v) {
    return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
  };
  const auto triangles = TrianglesOf(mesh);
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    const Corners& t = triangles[i];
    if (!finite(t.A) || !finite(t.B) || !finite(t.C)) {
      return testing::AssertionFailure() << "triangle " << i + 1 << " " << text(t.A) << text(t.B) << text(t.C);
    }
  }
  for (std::int32_t i = 1; i <= mesh.PointCount; ++i) {
    VertexRecord p;
    mesh.GetPoint(i, p.X, p.Y, p.Z);
    if (!finite(p)) return testing::AssertionFailure() << "point " << i << " " << text(p);
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult EveryPointUsed(const TriangleMesh& mesh) {
  // One slot more than the point count, so mesh indexes starting at 1 can be used directly.
  std::vector<bool> used(static_cast<std::size_t>(mesh.PointCount) + 1, false);
  for (std::int32_t t = 1; t <= mesh.TriangleCount; ++t) {
    std::int32_t a, b, c;
    mesh.GetTriangleIndexes(t, a, b, c);
    used[static_cast<std::size_t>(a)] = used[static_cast<std::size_t>(b)] = used[static_cast<std::size_t>(c)] = true;
  }
  for (std::int32_t i = 1; i <= mesh.PointCount; ++i) {
    if (!used[static_cast<std::size_t>(i)]) {
      VertexRecord p;
      mesh.GetPoint(i, p.X, p.Y, p.Z);
      return testing::AssertionFailure() << "point " << i << " " << text(p) << " is in no triangle";
    }
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult NoOverlaps(const TriangleMesh& mesh) {
  const auto triangles = TrianglesOf(mesh);
  if (triangles.empty()) return testing::AssertionSuccess();
  // The bounding box of every corner sets the grid's extent.
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (const Corners& t : triangles) {
    for (const VertexRecord* v : {&t.A, &t.B, &t.C}) {
      minX = std::min(minX, v->X), minY = std::min(minY, v->Y), maxX = std::max(maxX, v->X), maxY = std::max(maxY, v->Y);
    }
  }
  BoxGrid grid(minX, minY, maxX, maxY, triangles.size());
  const auto box = [](const Corners& t) {
    return std::array<double, 4>{std::min({t.A.X, t.B.X, t.C.X}), std::min({t.A.Y, t.B.Y, t.C.Y}),
                                 std::max({t.A.X, t.B.X, t.C.X}), std::max({t.A.Y, t.B.Y, t.C.Y})};
  };
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    const auto b = box(triangles[i]);
    grid.forCells(b[0], b[1], b[2], b[3], [i](std::vector<std::size_t>& bucket) { bucket.push_back(i); });
  }
  // Pairs already tested through another shared bucket are skipped, so each pair is tested once.
  std::set<std::pair<std::size_t, std::size_t>> checked;
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    const auto b = box(triangles[i]);
    std::string failure;
    grid.forCells(b[0], b[1], b[2], b[3], [&](std::vector<std::size_t>& bucket) {
      for (const std::size_t j : bucket) {
        // Only j above i is tested, which skips a triangle against itself and the reverse order of
        // each pair. After the first failure the rest of the buckets are passed over.
        if (j <= i || !failure.empty() || !checked.insert({i, j}).second) continue;
        if (interiorsOverlap(triangles[i], triangles[j])) {
          failure = "triangles " + std::to_string(i + 1) + " and " + std::to_string(j + 1) + " overlap";
        }
      }
    });
    if (!failure.empty()) return testing::AssertionFailure() << failure;
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult SegmentsAreEdges(const TriangleMesh& mesh, const std::vector<PlanSegment>& segments) {
  std::set<std::tuple<double, double, double, double>> edges;
  for (const Corners& t : TrianglesOf(mesh)) {
    for (const auto& [p, q] : {std::pair{t.A, t.B}, std::pair{t.B, t.C}, std::pair{t.C, t.A}}) {
      edges.insert({p.X, p.Y, q.X, q.Y});
      edges.insert({q.X, q.Y, p.X, p.Y});
    }
  }
  for (const auto& [a, b] : segments) {
    if (!edges.count({a.X, a.Y, b.X, b.Y})) {
      return testing::AssertionFailure() << "segment (" << a.X << ", " << a.Y << ") - (" << b.X << ", " << b.Y
                                         << ") is not an edge";
    }
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult ConstrainedDelaunay(const TriangleMesh& mesh, const std::vector<PlanSegment>& constraints) {
  // Sorted by X so that each circumcircle needs only the points between its leftmost and rightmost
  // X.
  std::vector<VertexRecord> points(static_cast<std::size_t>(mesh.PointCount));
  for (std::int32_t i = 1; i <= mesh.PointCount; ++i) {
    VertexRecord& p = points[static_cast<std::size_t>(i - 1)];
    mesh.GetPoint(i, p.X, p.Y, p.Z);
  }
  std::sort(points.begin(), points.end(), [](const VertexRecord& a, const VertexRecord& b) { return a.X < b.X; });
  for (const Corners& t : TrianglesOf(mesh)) {
    // Relative to the first corner, so that surveys far from the origin keep their digits.
    const double ax = 0, ay = 0, bx = t.B.X - t.A.X, by = t.B.Y - t.A.Y, cx = t.C.X - t.A.X, cy = t.C.Y - t.A.Y;
    const double d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
    // Collinear corners have no circumcircle, so the triangle is skipped.
    if (d == 0) continue;
    // Circumcentre relative to A. With A at the origin, the terms in ax and ay vanish.
    const double lx = ((ax * ax + ay * ay) * (by - cy) + (bx * bx + by * by) * (cy - ay) + (cx * cx + cy * cy) * (ay - by)) / d;
    const double ly = ((ax * ax + ay * ay) * (cx - bx) + (bx * bx + by * by) * (ax - cx) + (cx * cx + cy * cy) * (bx - ax)) / d;
    const double r = std::hypot(lx, ly);
    const double ux = t.A.X + lx;
    const PlanPoint centroid{t.A.X + (bx + cx) / 3, t.A.Y + (by + cy) / 3};
    // The first point with X at or beyond ux - r. The loop stops past ux + r.
    auto first = std::lower_bound(points.begin(), points.end(), ux - r,
                                  [](const VertexRecord& p, double x) { return p.X < x; });
    for (auto p = first; p != points.end() && p->X <= ux + r; ++p) {
      // A point counts only when it is strictly inside by the relative margin 1e-9, so the
      // triangle's own corners and cocircular points such as exact-grid corners pass. A NaN
      // distance is also skipped.
      if (!(std::hypot(p->X - t.A.X - lx, p->Y - t.A.Y - ly) < r * (1 - 1e-9))) continue;
      const PlanPoint from{p->X, p->Y};
      // A constraint that the segment from the point to this triangle's centroid crosses or
      // touches hides the point, as a constrained triangulation allows.
      const bool hidden = std::any_of(constraints.begin(), constraints.end(), [&](const PlanSegment& s) {
        return touchOrCross(from, centroid, s.first, s.second);
      });
      if (!hidden) {
        return testing::AssertionFailure() << "point " << text(*p) << " lies inside the circumcircle of "
                                           << text(t.A) << text(t.B) << text(t.C);
      }
    }
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult SameMesh(TriangleMesh& expected, TriangleMesh& actual) {
  // Equal counts come first, so the index-by-index comparisons below stay within both surfaces.
  if (expected.PointCount != actual.PointCount || expected.TriangleCount != actual.TriangleCount) {
    return testing::AssertionFailure() << "counts differ: " << expected.PointCount << " points and "
                                       << expected.TriangleCount << " triangles expected, " << actual.PointCount
                                       << " and " << actual.TriangleCount << " found";
  }
  for (std::int32_t i = 1; i <= expected.PointCount; ++i) {
    VertexRecord e, a;
    // T is read and compared as well as X, Y and Z.
    expected.GetPoint(i, e.X, e.Y, e.Z, e.T);
    actual.GetPoint(i, a.X, a.Y, a.Z, a.T);
    if (!(e == a)) return testing::AssertionFailure() << "point " << i << " differs: " << text(e) << " " << text(a);
  }
  const auto et = TrianglesOf(expected), at = TrianglesOf(actual);
  for (std::size_t i = 0; i < et.size(); ++i) {
    // Corners are compared in order, so the same triangle started at another corner counts as
    // different.
    if (!(et[i].A == at[i].A && et[i].B == at[i].B && et[i].C == at[i].C)) {
      return testing::AssertionFailure() << "triangle " << i + 1 << " differs: " << text(et[i].A) << text(et[i].B)
                                         << text(et[i].C) << " against " << text(at[i].A) << text(at[i].B)
                                         << text(at[i].C);
    }
  }
  std::ostringstream e, a;
  // The binary files must match byte for byte, and both writes must succeed or both fail.
  const bool ew = expected.WriteBinary(e), aw = actual.WriteBinary(a);
  if (ew != aw || e.str() != a.str()) return testing::AssertionFailure() << "the binary surface files differ";
  return testing::AssertionSuccess();
}

}  // namespace qorven::test
