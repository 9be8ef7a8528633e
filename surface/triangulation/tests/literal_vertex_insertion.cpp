#include "surface/triangulation/tests/literal_construction.h"

#include <algorithm>
#include <cmath>

#include "surface/triangulation/circum_circle.h"

namespace qorven {

void LiteralInsertVertices(const VertexTable& vertices, std::int32_t n, WorkTriangleTable& triangles) {
  const auto vertex = [&vertices](std::int32_t i) -> const VertexRecord& { return vertices[static_cast<std::size_t>(i)]; };
  triangles.assign(1, WorkTriangle{});
  triangles.push_back(WorkTriangle{n + 1, n + 2, n + 3});
  // Whether a triangle's circle lies wholly left of the sweep: it can never hold a
  // later vertex and is not tested again. Moves with its triangle.
  std::vector<char> complete(2, 0);
  std::vector<CavityEdge> edges;
  // Kept across triangles: a degenerate triangle leaves the centre unwritten.
  double xc = 0, yc = 0, r = 0;

  for (std::int32_t i = 1; i <= n; ++i) {
    const double xp = vertex(i).X;
    const double yp = vertex(i).Y;
    edges.clear();

    // ---- Remove every triangle whose circle holds the vertex ----
    std::size_t j = 0;
    while (j + 1 < triangles.size()) {
      ++j;
      if (complete[j]) continue;
      const WorkTriangle t = triangles[j];
      CircumCircle(vertex(t.V1), vertex(t.V2), vertex(t.V3), xc, yc, r);
      if (xc + r < xp) complete[j] = 1;
      const double d = std::sqrt((xc - xp) * (xc - xp) + (yc - yp) * (yc - yp));
      if (d < r) {
        edges.push_back({t.V1, t.V2});
        edges.push_back({t.V2, t.V3});
        edges.push_back({t.V3, t.V1});
        triangles[j] = triangles.back();
        complete[j] = complete.back();
        triangles.pop_back();
        complete.pop_back();
        --j;
      }
    }

    // ---- Strike out the edges two removed triangles share ----
    const std::size_t m = edges.size();
    for (std::size_t a = 0; a + 1 < m; ++a) {
      for (std::size_t b = a + 1; b < m; ++b) {
        if (edges[a].P1 == edges[b].P2 && edges[a].P2 == edges[b].P1) edges[a] = edges[b] = CavityEdge{};
        if (edges[a].P1 == edges[b].P1 && edges[a].P2 == edges[b].P2) edges[a] = edges[b] = CavityEdge{};
      }
    }

    // ---- Close the hole with a fan to the vertex ----
    for (const CavityEdge& e : edges) {
      if (e.P1 == 0 || e.P2 == 0) continue;
      triangles.push_back(WorkTriangle{e.P1, e.P2, i});
      complete.push_back(0);
    }
  }
}

}  // namespace qorven
