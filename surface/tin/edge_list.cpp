#include "surface/tin/triangle_mesh.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <utility>

#include "surface/support/automation_error.h"
#include "surface/support/rounding.h"
#include "surface/support/table_access.h"

namespace qorven {

namespace {

// The two ends of a side, in either order.
std::uint64_t sideKey(std::int32_t a, std::int32_t b) {
  const auto low = static_cast<std::uint32_t>(std::min(a, b));
  const auto high = static_cast<std::uint32_t>(std::max(a, b));
  return std::uint64_t{low} << 32 | high;
}

// Pairs the entries 1..n of `edges`: each unpaired entry, in order, with the first
// unpaired entry of another triangle that has the same ends. The entries are grouped by
// their ends in index order, and a skip list over that order passes the paired ones by,
// so that each entry finds its partner among at most the other two sides of its own
// triangle instead of among all entries.
void pairSides(std::vector<EdgeRecord>& edges, std::size_t n) {
  // Groups numbered in order of first appearance; order lists the entries group by
  // group, each group ascending.
  std::unordered_map<std::uint64_t, std::uint32_t> groupOfKey;
  groupOfKey.reserve(n);
  std::vector<std::uint32_t> groupOf(n + 1);
  std::vector<std::size_t> groupStart;
  for (std::size_t e = 1; e <= n; ++e) {
    const auto [slot, added] = groupOfKey.try_emplace(sideKey(edges[e].Vertex1, edges[e].Vertex2),
                                                      static_cast<std::uint32_t>(groupStart.size()));
    if (added) groupStart.push_back(0);
    groupOf[e] = slot->second;
    ++groupStart[slot->second];
  }
  std::size_t start = 0;
  for (std::size_t& s : groupStart) start += std::exchange(s, start);
  groupStart.push_back(n);
  std::vector<std::size_t> order(n);
  std::vector<std::size_t> positionOf(n + 1);
  {
    std::vector<std::size_t> fill(groupStart.begin(), groupStart.end() - 1);
    for (std::size_t e = 1; e <= n; ++e) {
      positionOf[e] = fill[groupOf[e]]++;
      order[positionOf[e]] = e;
    }
  }

  // nextFree[p]: the first position at or after p whose entry is unpaired (n: none).
  std::vector<std::size_t> nextFree(n + 1);
  for (std::size_t p = 0; p <= n; ++p) nextFree[p] = p;
  const auto firstFree = [&nextFree](std::size_t p) {
    std::size_t root = p;
    while (nextFree[root] != root) root = nextFree[root];
    while (nextFree[p] != root) p = std::exchange(nextFree[p], root);
    return root;
  };

  for (std::size_t e1 = 1; e1 <= n; ++e1) {
    if (edges[e1].Paired) continue;
    const std::size_t end = groupStart[groupOf[e1] + 1];
    for (std::size_t p = firstFree(groupStart[groupOf[e1]]); p < end; p = firstFree(p + 1)) {
      EdgeRecord& partner = edges[order[p]];
      if (partner.TriA == edges[e1].TriA) continue;
      edges[e1].TriB = partner.TriA;
      partner.TriB = edges[e1].TriA;
      edges[e1].Paired = partner.Paired = true;
      nextFree[positionOf[e1]] = positionOf[e1] + 1;
      nextFree[p] = p + 1;
      break;
    }
  }
}

}  // namespace

void TriangleMesh::GenerateEdgeList() {
  EdgeCount = 0;
  // The old table goes before the new one is built, never beside it.
  edgeTable_ = std::vector<EdgeRecord>(1);
  const std::span<const TriangleRecord> triangles = std::as_const(*this).triangles();
  if (triangles.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 3)) Raise(errOverflow);

  std::vector<EdgeRecord> edges(3 * triangles.size() + 1);
  std::size_t e = 0;
  std::int32_t tri = 0;
  for (const TriangleRecord& t : triangles) {
    ++tri;
    const std::int32_t v1 = RoundToInt32(t.V1.T);
    const std::int32_t v2 = RoundToInt32(t.V2.T);
    const std::int32_t v3 = RoundToInt32(t.V3.T);
    edges[++e] = EdgeRecord{v1, v2, tri, false, 0};
    edges[++e] = EdgeRecord{v2, v3, tri, false, 0};
    edges[++e] = EdgeRecord{v3, v1, tri, false, 0};
  }
  pairSides(edges, e);
  edgeTable_ = std::move(edges);
  EdgeCount = static_cast<std::int32_t>(e);
}

void TriangleMesh::GetEdge(std::int32_t Index, std::int32_t& TriA, std::int32_t& TriB, std::int32_t& Vertex1,
                           std::int32_t& Vertex2) const {
  if (Index < 1 || Index > EdgeCount) return;
  const EdgeRecord& edge = TableElement(edgeTable_, Index);
  TriA = edge.TriA;
  TriB = edge.TriB;
  Vertex1 = edge.Vertex1;
  Vertex2 = edge.Vertex2;
}

}  // namespace qorven
