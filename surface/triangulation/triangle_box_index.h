#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "surface/triangulation/work_tables.h"

namespace qorven {

// Finds the positions of the working table whose triangles lie near a segment, so
// that forcing a constraint segment examines those instead of every triangle.
// Positions are kept in the cells of a grid that their triangles' boxes meet; a
// position whose triangle changes is entered again, and stale entries are filtered
// by the current triangle's box. Triangles whose boxes meet many cells are kept in one
// list that every search examines.
class TriangleBoxIndex {
 public:
  // Indexes positions 1..count of the table, over the box of the given vertices.
  TriangleBoxIndex(const WorkTriangleTable& triangles, std::int32_t count, const VertexTable& vertices);

  // Positions, ascending, of triangles whose boxes meet the box of A-B widened by
  // twice `margin`, among them every triangle that A-B crosses or passes within
  // `margin` of: every triangle that an edge test with that tolerance can find.
  void Near(const PlanPoint& A, const PlanPoint& B, double margin, std::vector<std::int32_t>& positions);

  // Position `slot` now holds another triangle.
  void Changed(std::int32_t slot);

 private:
  struct Box {
    double minX, minY, maxX, maxY;
  };
  Box boxOf(std::int32_t slot) const;
  std::int64_t column(double x) const;
  std::int64_t row(double y) const;

  template <class Visit>
  void forCells(const Box& box, Visit&& visit) const;
  template <class Visit>
  void forSegmentCells(const PlanPoint& A, const PlanPoint& B, double reach, Visit&& visit) const;

  const WorkTriangleTable& triangles_;
  const VertexTable& vertices_;
  double minX_ = 0, minY_ = 0, cell_ = 1;
  std::int64_t columns_ = 1, rows_ = 1;
  // The positions entered at the start, cell by cell: those of cell c are
  // entries_[starts_[c]..starts_[c + 1]).
  std::vector<std::int64_t> starts_;
  std::vector<std::int32_t> entries_;
  // Positions entered again once their triangles changed, by cell.
  std::unordered_map<std::int64_t, std::vector<std::int32_t>> changed_;
  std::vector<std::int32_t> wide_;  // positions whose boxes met too many cells
  std::vector<std::uint32_t> seen_;  // by position: the query that last listed it
  std::uint32_t query_ = 0;
};

}  // namespace qorven
