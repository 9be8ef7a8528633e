#pragma once

#include <cstdint>
#include <vector>

#include "surface/support/types.h"

namespace qorven {

// A triangle of the working table: indexes into the vertex table. A 0 in any
// corner marks a triangle removed by the hull and hole removal. No orientation and
// no neighbour links until the output step.
struct WorkTriangle {
  std::int32_t V1 = 0;
  std::int32_t V2 = 0;
  std::int32_t V3 = 0;

  bool IsRemoved() const { return V1 == 0 || V2 == 0 || V3 == 0; }
  friend bool operator==(const WorkTriangle&, const WorkTriangle&) = default;
};

// An edge of a cavity: two vertex indexes; (0, 0) marks a struck-out edge.
struct CavityEdge {
  std::int32_t P1 = 0;
  std::int32_t P2 = 0;

  bool IsStruckOut() const { return P1 == 0 && P2 == 0; }
  friend bool operator==(const CavityEdge&, const CavityEdge&) = default;
};

// Tables indexed from 1; element 0 exists and holds nothing.
using WorkTriangleTable = std::vector<WorkTriangle>;
using VertexTable = std::vector<VertexRecord>;
using PlanRing = std::vector<PlanPoint>;  // entries 1..count at 0..count-1

}  // namespace qorven
