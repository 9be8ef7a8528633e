#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <span>
#include <vector>

#include "surface/geometry/point_list.h"
#include "surface/tin/contour_chaining.h"
#include "surface/tin/contour_slicing.h"
#include "surface/tin/triangle_mesh.h"

// Surfaces to contour, and the literal methods that the fast contour steps must equal.
namespace qorven::testing_support {

// ---- Surfaces ----

struct GridSurface {
  int cells = 10;           // per side; the points are (i, j) for i, j = 0..cells
  double jitter = 0;        // plan offsets of the inner points, drawn from +-jitter
  bool mixedOrder = false;  // rotate each triangle's vertex order by its place, turning half of them over
  std::uint32_t seed = 1;
};

// The grid's points (x, y) = (i + dx, j + dy) with elevation height(x, y), added as
// points, each cell split into two triangles along alternating diagonals, added with
// their point indexes.
inline std::shared_ptr<TriangleMesh> gridSurface(const GridSurface& grid,
                                                 const std::function<double(double x, double y)>& height) {
  auto mesh = std::make_shared<TriangleMesh>();
  std::mt19937 rng(grid.seed);
  std::uniform_real_distribution<double> offset(-grid.jitter, grid.jitter);
  const int n = grid.cells;
  std::vector<VertexRecord> p;
  for (int i = 0; i <= n; ++i) {
    for (int j = 0; j <= n; ++j) {
      const bool inner = i > 0 && i < n && j > 0 && j < n;
      const double x = i + (inner ? offset(rng) : 0);
      const double y = j + (inner ? offset(rng) : 0);
      const double z = height(x, y);
      mesh->AddPoint(x, y, z);
      p.push_back(VertexRecord{x, y, z, static_cast<double>(p.size() + 1)});
    }
  }
  int placed = 0;
  const auto add = [&](int a, int b, int c) {
    std::vector<int> corner = {a, b, c};
    if (grid.mixedOrder) {
      std::rotate(corner.begin(), corner.begin() + placed % 3, corner.end());
      if (placed % 2 == 1) std::swap(corner[0], corner[2]);
    }
    ++placed;
    const VertexRecord& u = p[corner[0]];
    const VertexRecord& v = p[corner[1]];
    const VertexRecord& w = p[corner[2]];
    mesh->AddTriangle(u.X, u.Y, u.Z, static_cast<std::int32_t>(u.T), v.X, v.Y, v.Z, static_cast<std::int32_t>(v.T), w.X,
                      w.Y, w.Z, static_cast<std::int32_t>(w.T));
  };
  const auto at = [n](int i, int j) { return i * (n + 1) + j; };
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      if ((i + j) % 2 == 0) {
        add(at(i, j), at(i + 1, j), at(i + 1, j + 1));
        add(at(i, j), at(i + 1, j + 1), at(i, j + 1));
      } else {
        add(at(i, j), at(i + 1, j), at(i, j + 1));
        add(at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
      }
    }
  }
  return mesh;
}

// A cone of height 10 and base radius 10 about the origin: `rings` rings of `sectors`
// points each, ring r at radius 10 r / rings and elevation 10 - its radius, around an
// apex at (0, 0, 10). Plan positions are moved by up to `jitter` along the ring.
inline std::shared_ptr<TriangleMesh> coneSurface(int rings, int sectors, double jitter = 0, std::uint32_t seed = 1) {
  auto mesh = std::make_shared<TriangleMesh>();
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> turn(-jitter, jitter);
  std::vector<VertexRecord> p = {VertexRecord{0, 0, 10, 1}};
  mesh->AddPoint(0, 0, 10);
  for (int r = 1; r <= rings; ++r) {
    const double radius = 10.0 * r / rings;
    for (int s = 0; s < sectors; ++s) {
      const double angle = (s + turn(rng)) * 2 * std::acos(-1.0) / sectors;
      const VertexRecord v{radius * std::cos(angle), radius * std::sin(angle), 10 - radius,
                           static_cast<double>(p.size() + 1)};
      mesh->AddPoint(v.X, v.Y, v.Z);
      p.push_back(v);
    }
  }
  const auto add = [&](std::size_t a, std::size_t b, std::size_t c) {
    mesh->AddTriangle(p[a].X, p[a].Y, p[a].Z, static_cast<std::int32_t>(p[a].T), p[b].X, p[b].Y, p[b].Z,
                      static_cast<std::int32_t>(p[b].T), p[c].X, p[c].Y, p[c].Z, static_cast<std::int32_t>(p[c].T));
  };
  const auto at = [sectors](int r, int s) { return static_cast<std::size_t>(1 + (r - 1) * sectors + s % sectors); };
  for (int s = 0; s < sectors; ++s) add(0, at(1, s), at(1, s + 1));
  for (int r = 1; r < rings; ++r) {
    for (int s = 0; s < sectors; ++s) {
      add(at(r, s), at(r + 1, s), at(r + 1, s + 1));
      add(at(r, s), at(r + 1, s + 1), at(r, s + 1));
    }
  }
  return mesh;
}

// The surfaces the fast steps are compared on, with the interval to contour them at.
struct ContourSurface {
  const char* name;
  std::function<std::shared_ptr<TriangleMesh>()> make;
  double offset;
};

// A repeatable pseudo-random number 0..99999 drawn from a plan position.
inline std::uint32_t positionHash(double x, double y) {
  std::uint64_t h = std::bit_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15u ^ std::bit_cast<std::uint64_t>(y);
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9u;
  h ^= h >> 29;
  return static_cast<std::uint32_t>(h % 100000);
}

inline std::vector<ContourSurface> differentialSurfaces() {
  return {
      // Random elevations over a jittered grid: vertices seldom lie on a level.
      {"random",
       [] {
         return gridSurface({.cells = 24, .jitter = 0.3, .mixedOrder = true, .seed = 7},
                            [](double x, double y) { return positionHash(x, y) / 1000.0; });
       },
       7.5},
      // Whole elevations contoured at whole levels: many vertices and edges lie on a
      // level, so the on-level cases and segments drawn twice come up.
      {"gridded_on_levels",
       [] {
         return gridSurface({.cells = 24, .mixedOrder = true},
                            [](double x, double y) { return static_cast<double>(positionHash(x, y) % 6); });
       },
       1},
      // Terraces: flat plateaus at the levels joined by slopes, with pits and peaks.
      {"plateaus",
       [] {
         return gridSurface({.cells = 30, .jitter = 0.2, .mixedOrder = true, .seed = 3}, [](double x, double y) {
           const double r = std::hypot(x - 15, y - 12);
           return std::floor(std::max(0.0, 8 - r / 2)) * 2 + (positionHash(x, y) % 7 == 3 ? 1 : 0);
         });
       },
       2},
  };
}

// ---- Literal methods ----

// Every triangle of the surface cut at z, in table order.
inline std::vector<contours::ContourSegment> literalSlice(std::span<const TriangleRecord> triangles, double z) {
  std::vector<contours::ContourSegment> segments;
  for (const TriangleRecord& t : triangles) {
    if (const auto segment = contours::sliceTriangle(t, z)) segments.push_back(*segment);
  }
  return segments;
}

// The polylines of one level, found by rescanning the remaining segments from the
// first after every attachment.
inline std::vector<contours::ChainedContour> literalChain(const contours::ContourLevel& level) {
  std::vector<contours::ContourSegment> left = level.Segments;
  std::vector<contours::ChainedContour> lines;
  while (!left.empty()) {
    std::vector<PlanPoint> line = {left.front().Start, left.front().End};
    left.erase(left.begin());
    bool attached = true;
    while (attached && !left.empty()) {
      attached = false;
      for (std::size_t i = 0; i < left.size() && !attached; ++i) {
        const contours::ContourSegment s = left[i];
        const PlanPoint F = line.front();
        const PlanPoint E = line.back();
        attached = true;
        if (s.Start == F) {
          line.insert(line.begin(), s.End);
        } else if (s.End == F) {
          line.insert(line.begin(), s.Start);
        } else if (s.Start == E) {
          line.push_back(s.End);
        } else if (s.End == E) {
          line.push_back(s.Start);
        } else {
          attached = false;
        }
        if (attached) left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
    lines.push_back({level.Elevation, line});
  }
  return lines;
}

// The plain line through control points, each point searched for in the whole list
// built so far.
inline std::shared_ptr<PointList> literalPlainContour(std::span<const PlanPoint> c, double elevation) {
  auto line = std::make_shared<PointList>();
  line->Model = tdCurveLevel;
  line->Elevation = elevation;
  line->AddVertex(c[0].X, c[0].Y, elevation, 0);
  for (std::size_t i = 1; i < c.size(); ++i) {
    if (line->FindPoint(c[i].X, c[i].Y, 0.001, 0) == 0) line->AddVertex(c[i].X, c[i].Y, elevation, 0);
  }
  line->AddVertex(c.back().X, c.back().Y, elevation, 0);
  return line;
}

// ---- Reading results ----

inline std::vector<PlanPoint> planOf(const PointList& list) {
  std::vector<PlanPoint> points;
  for (const VertexRecord& v : VerticesOf(list)) points.push_back({v.X, v.Y});
  return points;
}

}  // namespace qorven::testing_support
