#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "surface/support/types.h"

// The first step of contouring a surface: the series of levels, and the segments in
// which each level cuts the triangles.
namespace qorven::contours {

// Where one level cuts one triangle, from Start to End. The direction comes from the
// case table and matters: the chaining compares starts and ends separately.
struct ContourSegment {
  PlanPoint Start;
  PlanPoint End;

  friend bool operator==(const ContourSegment&, const ContourSegment&) = default;
};

// The segments of one level, in the order of the triangles that produced them.
struct ContourLevel {
  double Elevation = 0;
  std::vector<ContourSegment> Segments;
};

// The levels z0, z0 + OffSet, ... while they stay at or below zTop (at or above it
// for a negative OffSet). Each level is the previous one plus OffSet, so rounding
// accumulates. OffSet must be neither 0 nor NaN. Room is made at once for the levels
// that (zTop - z0) / OffSet counts, so that the series grows no further where that
// count holds.
struct ContourLevelSeries {
  std::vector<double> Elevations;
  // OffSet is too small to move the last level on: the series stops there.
  bool Stalled = false;
  // The series would hold more than mostLevels levels; Elevations is then empty.
  bool TooLong = false;
};
ContourLevelSeries contourLevelSeries(double z0, double zTop, double OffSet, std::int64_t mostLevels);

// The segment in which the level z cuts triangle t, when its case gives one.
// A flat triangle (three equal Z) and one whose lowest vertex lies above z give none.
// The highest vertex (the first of greatest Z) takes the middle role of the case
// table, and only the cases 2 to 9 give a segment: an edge on the level gives one only
// when the third vertex lies below it and the edge is not the one from the first to
// the second role. Crossings are computed so that the two triangles of a shared edge
// give the same point bit for bit.
std::optional<ContourSegment> sliceTriangle(const TriangleRecord& t, double z);

// Cuts the triangles of a surface at each level of a series in turn, giving the same
// segments in the same order as cutting every triangle at every level, while visiting
// at each level only the triangles whose elevations span it.
class ContourSlicer {
 public:
  // Indexes triangles 1..size of `triangles` (element 0 is triangle 1) by the levels
  // they span, from their elevations now. `levels` must be monotonic, as a series is;
  // the slicer keeps them. With a `weight`, sums weight(triangle) over the crossings.
  ContourSlicer(std::span<const TriangleRecord> triangles, std::vector<double> levels,
                const std::function<double(const TriangleRecord&)>& weight = {});

  const std::vector<double>& Levels() const { return levels_; }

  // The pairs of a level and a triangle that spans it: the triangles the slicing will
  // visit, summed over the levels, and the most segments it can give.
  std::int64_t Crossings() const { return crossings_; }
  // The triangles that span a level of the series or more, and the most that one level
  // spans: the crossings of the level that crosses the most.
  std::int64_t SpanningTriangles() const { return static_cast<std::int64_t>(entering_.size()); }
  std::int64_t MostCrossingsInALevel() const { return mostInALevel_; }
  // The sum of the weight of each crossing's triangle; 0 without a weight.
  double WeightedCrossings() const { return weightedCrossings_; }

  // The segments of the next level of the series (the first at the first call), cut
  // from `triangles` as they are now. A triangle that has left the table raises
  // Subscript out of range (9). Only the triangles whose elevations spanned the level
  // when the slicer was made are visited.
  std::vector<ContourSegment> SliceNextLevel(std::span<const TriangleRecord> triangles);

 private:
  struct Candidate {
    std::int32_t Triangle;  // 1-based
    std::size_t PastLevel;  // the first level after those the triangle spans
  };

  std::vector<double> levels_;
  std::int64_t crossings_ = 0;
  std::int64_t mostInALevel_ = 0;
  double weightedCrossings_ = 0;
  std::size_t nextLevel_ = 0;
  // The candidates by the first level they span, and within it by triangle.
  std::vector<Candidate> entering_;
  std::vector<std::size_t> enteringFrom_;  // level k's candidates start here; one entry past the last
  // The triangles that span the current level, in triangle order.
  std::vector<Candidate> active_;
};

}  // namespace qorven::contours
