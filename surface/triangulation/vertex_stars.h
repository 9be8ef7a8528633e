#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "surface/triangulation/work_tables.h"

namespace qorven {

// For each vertex, the positions of the working table whose triangles have it as a
// corner (its star), kept true while constraint segments refill positions; and, by
// exact plan position, the vertex that the triangles use there.
class VertexStars {
 public:
  // Learns positions 1..count of the table; the vertices are those of the table.
  VertexStars(const WorkTriangleTable& triangles, std::int32_t count, const VertexTable& vertices);

  // The vertex at exactly p (X and Y) that is a corner of a triangle, or 0.
  std::int32_t VertexAt(const PlanPoint& p) const;

  // Positions of the triangles at vertex v, in no particular order.
  std::span<const std::int32_t> Of(std::int32_t v) const;

  // The positions hold other triangles now, of the same corners between them.
  void Refilled(const std::vector<std::int32_t>& positions);

 private:
  std::size_t slotOf(const PlanPoint& p) const;
  bool samePlace(std::int32_t v, const PlanPoint& p) const;
  // Vertex v's star is now `star`: in its place when there is room, else at the end.
  void set(std::int32_t v, const std::vector<std::int32_t>& star);

  const WorkTriangleTable& triangles_;
  const VertexTable& vertices_;
  // Vertex v's star is positions_[starts_[v]..starts_[v] + sizes_[v]), with room for
  // rooms_[v] positions there.
  std::vector<std::int64_t> starts_;
  std::vector<std::int32_t> sizes_;
  std::vector<std::int32_t> rooms_;
  std::vector<std::int32_t> positions_;
  std::vector<std::int32_t> star_;  // working list
  // Corner vertices by exact position: open addressing, 0 for free.
  std::vector<std::int32_t> slots_;
  std::vector<bool> shared_;  // by vertex: another corner stands at its position
  std::size_t mask_ = 0;
};

}  // namespace qorven
