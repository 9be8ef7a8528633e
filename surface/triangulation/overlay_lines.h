#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "surface/geometry/point_list.h"
#include "surface/support/collection.h"
#include "surface/support/types.h"

namespace qorven {

// The working list of the plan overlay of two surfaces: the candidate lines in the
// order they are found, each kept or dropped as a repeat.
//
// Lines a and b join the same points when a's start and b's start, and a's end and b's
// end, are the same point in plan by SamePoint2D (each difference at most 0.001), or a's
// end and b's start, and a's start and b's end, are. The list is thinned as by a pass
// that takes each line a in order, kept or dropped, and drops the first later line not
// yet dropped that joins the same points as a. So a line is dropped exactly when, as it
// arrives, some earlier line joins the same points and has dropped none yet: the first
// such line drops it. Answered on arrival from a hash of plan cells, without comparing
// every pair.
class OverlayLineList {
 public:
  // Appends the next candidate; returns whether it is kept.
  bool Add(const VertexRecord& start, const VertexRecord& end);

 private:
  struct Line {
    PlanPoint start;
    PlanPoint end;
  };
  struct Slot {
    std::int64_t column = 0;
    std::int64_t row = 0;
    std::int32_t head = -1;  // the last end entered in the cell; -1: free slot
  };

  bool joinSamePoints(const Line& a, const Line& b) const;
  // The earliest line that would drop `line` (the last one of lines_), or -1.
  std::int32_t dropper(const Line& line) const;
  // Enters end `end` (2 x line for its start, 2 x line + 1 for its end) at p.
  void enter(const PlanPoint& p, std::int64_t end);
  std::size_t slotIndex(std::int64_t column, std::int64_t row) const;
  void growSlots();

  std::deque<Line> lines_;
  std::deque<std::uint8_t> dropsNext_;  // per line: has dropped no later line yet
  // Per end: the end entered in the same cell before it; -1 ends the chain.
  std::deque<std::int32_t> previousEnd_;
  std::vector<Slot> slots_;  // open addressing, linear probing; size a power of two
  std::size_t usedSlots_ = 0;
};

// A line as callers receive it: a break line (cspath) of its two ends, tagged 1 and 2.
std::shared_ptr<PointList> BreakLineOf(const SpaceSegment& line);

// The lines, in order, as a new collection of such break lines.
std::shared_ptr<Collection<PointList>> BreakLinesOf(std::span<const SpaceSegment> lines);

}  // namespace qorven
