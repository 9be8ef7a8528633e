#pragma once

#include <cstdint>
#include <vector>

namespace qorven {

// A box in plan, bounds included.
struct PlanBox {
  double MinX = 0;
  double MinY = 0;
  double MaxX = 0;
  double MaxY = 0;

  // Whether the two boxes share a point, touching included.
  bool Meets(const PlanBox& other) const {
    return MinX <= other.MaxX && other.MinX <= MaxX && MinY <= other.MaxY && other.MinY <= MaxY;
  }
};

// Finds the boxes that meet a given box among many, so that pairing the triangles of
// two surfaces visits the pairs whose boxes meet instead of every pair.
//
// The grid has levels, the cells of each twice as wide as those of the one below; the
// lowest level's cells are as wide as the median box. A box is filed once, at the first
// level where it spans at most two cells each way, under the cell of its south-west
// corner, so a box that meets a query box is filed at its level in a cell of the query's
// range or in the column or row before it. A box whose bounds are not finite numbers
// within +-1E+150, or whose minimum exceeds its maximum, is not filed: every query
// lists it.
class PlanBoxGrid {
 public:
  // Files boxes[0..n-1] as items 1..n.
  explicit PlanBoxGrid(const std::vector<PlanBox>& boxes);

  // Replaces `items` with the items whose box meets `query`, and every item whose box
  // is not filed, ascending. A query box that could not be filed itself lists every
  // item.
  void Meeting(const PlanBox& query, std::vector<std::int32_t>& items) const;

 private:
  struct Filed {
    std::uint64_t key = 0;  // column << 32 | row
    std::int32_t item = 0;
    PlanBox box;
  };
  struct Level {
    double cell = 0;          // width of a cell
    std::uint64_t lastColumn = 0;
    std::uint64_t lastRow = 0;
    std::vector<Filed> filed;  // by key, then item
  };

  static bool fileable(const PlanBox& box);
  // The column (row) of an offset from the origin at a level, within 0..last.
  static std::uint64_t cellOf(double offset, double cell, std::uint64_t last);
  // The level a box is filed at, adding levels up to it.
  std::size_t levelOf(const PlanBox& box);
  void meetingAt(const Level& level, const PlanBox& query, std::vector<std::int32_t>& items) const;

  std::int32_t count_ = 0;
  std::vector<std::int32_t> unfiled_;  // ascending
  double originX_ = 0;                 // the south-west corner of the filed boxes' union
  double originY_ = 0;
  double spanX_ = 0;
  double spanY_ = 0;
  double baseCell_ = 1;
  std::vector<Level> levels_;
};

}  // namespace qorven
