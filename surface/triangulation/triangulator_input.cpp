/*
 * Prepares the triangulator's tables from a point list and constraint polylines. Initialise resets
 * the object and gives each constraint vertex a number by plan position. It then looks each number
 * up once among the points, appending unmatched vertices, and rewrites the hull, break-line and
 * hole tables as point-list indexes. buildConstraintEnds turns those indexes into plan segment
 * ends, hull first, then break lines, then holes, and records each segment's source, which
 * segmentSource reads back. Last, the points inside the boundary, or all of them without one, go
 * to the kept vertex table.
 */
#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "surface/geometry/plane_geometry.h"
#include "surface/geometry/point_finder.h"
#include "surface/geometry/ring_classifier.h"
#include "surface/support/automation_error.h"
#include "surface/triangulation/position_numbers.h"
#include "surface/triangulation/triangulator.h"

namespace qorven {

// The index that stands for a constraint vertex: the first point within 0.001 in plan
// (that point keeps its own elevation), or the vertex appended to the point list.
std::int32_t Triangulator::lookUpConstraintVertex(PointFinder& finder, double x, double y, double z) {
  // A result of 0 means no point lies near, and the vertex is then appended, so the point list
  // grows as a side effect.
  const std::int32_t found = finder.Find(x, y);
  return found != 0 ? found : finder.Append(x, y, z);
}

void Triangulator::addHullVertices(PointFinder& finder, const PointList& Hull) {
  // Element 0 is a placeholder, so hull vertices count from 1.
  hullIndexes_.assign(1, 0);
  for (std::int32_t j = 1; j <= Hull.count; ++j) {
    double x = 0, y = 0, z = 0;
    Hull.GetPoint(j, x, y, z);
    hullIndexes_.push_back(lookUpConstraintVertex(finder, x, y, z));
  }
}

void Triangulator::Initialise(PointList& Points, const std::shared_ptr<Collection<PointList>>& cCon) {
  Initialise(Points, cCon, {});
}

void Triangulator::Initialise(PointList& Points, const std::shared_ptr<Collection<PointList>>& cCon,
                              std::span<const SpaceSegment> breakSegments) {
  // A reused object never keeps an earlier surface's tables.
  const cEnumModel model = Model;
  // Only Model and LastErrorCode survive the reset; every table, count and mode returns to its
  // default.
  const cExitCodes lastErrorCode = LastErrorCode;
  *this = Triangulator();
  Model = model;
  LastErrorCode = lastErrorCode;
  // A list that is not a point set returns with every table empty and hullMode_ 0.
  if (Points.Model != tdPoint) return;

  const Collection<PointList>* items = cCon.get();
  const std::int32_t itemCount = items != nullptr ? items->Count() : 0;
  // Flat segments are numbered after the collection's items, so their count plus itemCount must
  // fit an int32.
  if (breakSegments.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - itemCount)) {
    Raise(errOverflow);
  }
  itemCount_ = itemCount;

  // ---- Number the constraint vertices, in the order they are looked up ----
  // Each plan position is looked up once, by its number; the tables hold numbers
  // until the lookup turns them into point-list indexes.
  std::size_t itemVertexCount = 0;
  if (items != nullptr) {
    // Sizes the numbering; missing items count as zero here and raise in the loop below.
    for (const auto& item : *items) itemVertexCount += item ? static_cast<std::size_t>(std::max(item->count, 0)) : 0;
  }
  // Each flat segment adds two ends.
  PositionNumbers numbers(itemVertexCount + 2 * breakSegments.size());
  const auto numberOf = [&numbers](const PointList& list, std::int32_t j) {
    VertexRecord v;
    list.GetPoint(j, v.X, v.Y, v.Z);
    return numbers.Number(v);
  };
  hullIndexes_.assign(1, 0);
  breakLineEnds_.assign(1, 0);
  holeIndexes_.assign(1, {});
  holeRanges_.assign(1, {0, 0, 0});

  std::optional<PointFinder> finder;
  // Runs once every table holds numbers: it builds the finder over the numbered positions, looks
  // each up in number order and replaces number k by indexOf[k]. Entry 0 of each table is skipped,
  // so its placeholder stays zero.
  const auto lookUp = [&]() {
    const std::vector<VertexRecord>& positions = numbers.Positions();
    // Room as well for the corners of the extents, which the hull falls back to.
    finder.emplace(Points, positions, static_cast<std::int32_t>(positions.size()) + 8);
    std::vector<std::int32_t> indexOf(positions.size() + 1, 0);
    for (std::size_t k = 0; k < positions.size(); ++k) {
      indexOf[k + 1] = lookUpConstraintVertex(*finder, positions[k].X, positions[k].Y, positions[k].Z);
    }
    const auto toIndexes = [&indexOf](std::vector<std::int32_t>& list) {
      for (std::size_t i = 1; i < list.size(); ++i) list[i] = indexOf[static_cast<std::size_t>(list[i])];
    };
    toIndexes(hullIndexes_);
    toIndexes(breakLineEnds_);
    for (auto& hole : holeIndexes_) toIndexes(hole);
  };

  breakLineEnds_.reserve(2 * itemVertexCount + 2 * breakSegments.size() + 1);
  if (items != nullptr) {
    for (std::int32_t i = 1; i <= items->Count(); ++i) {
      const auto& listed = items->Item(i);
      if (!listed) {
        // The vertices before the missing item are looked up (and appended) all the same.
        lookUp();
        Raise(errObjectNotSet);
      }
      const PointList& item = *listed;
      if (item.Model == csHull) {
        // A later hull item replaces an earlier one, so the last csHull in the collection bounds
        // the surface.
        hullIndexes_.assign(1, 0);
        for (std::int32_t j = 1; j <= item.count; ++j) hullIndexes_.push_back(numberOf(item, j));
        hullItem_ = i;
        hullMode_ = 2;
      } else if (item.Model == cspath) {
        // A single vertex makes no segment; it would pair with the next line's end.
        if (item.count < 2) continue;
        for (std::int32_t j = 1; j <= item.count; ++j) {
          const std::int32_t number = numberOf(item, j);
          breakLineEnds_.push_back(number);
          // Interior vertices go in twice, so each consecutive pair is one segment: a line a, b, c
          // is stored as a, b, b, c.
          if (j > 1 && j < item.count) breakLineEnds_.push_back(number);
          // One source per segment, naming its first vertex.
          if (j < item.count) breakLineSources_.push_back({i, j});
        }
      } else if (item.Model == csHole) {
        ++holeCount_;
        holeItems_.push_back(i);
        std::vector<std::int32_t> indexes(1, 0);
        for (std::int32_t k = 1; k <= item.count; ++k) indexes.push_back(numberOf(item, k));
        holeIndexes_.push_back(std::move(indexes));
        // Only the vertex count is known here; buildConstraintEnds fills in the first and last end
        // entries.
        holeRanges_.push_back({item.count, 0, 0});
      }
    }
  }
  for (const SpaceSegment& segment : breakSegments) {
    for (const SpacePoint& end : {segment.Start, segment.End}) {
      // Each flat segment adds its two ends as one more pair, after every break line of the
      // collection.
      breakLineEnds_.push_back(numbers.Number(VertexRecord{end.X, end.Y, end.Z, 0}));
    }
  }
  flatSegmentCount_ = static_cast<std::int32_t>(breakSegments.size());
  // Each plan position is found or appended once, in first-seen order.
  lookUp();

  const std::int32_t hullIndexCount = static_cast<std::int32_t>(hullIndexes_.size()) - 1;
  // No hull item, or a hull item with no vertices, falls back to the convex hull of the points, in
  // mode 1 so no point is filtered out.
  if (hullIndexCount == 0) {
    hullMode_ = 1;
    // An empty list has no hull; it stops below for want of points.
    if (Points.count > 0) addHullVertices(*finder, *Points.GetConvexHull());
  }

  inputPointCount_ = Points.count;
  // With fewer than three points keptVertexCount_ stays 0.
  if (inputPointCount_ < 3) return;
  const auto vertexAt = [&Points](std::int32_t j) {
    VertexRecord v;
    Points.GetPoint(j, v.X, v.Y, v.Z, v.T);
    return v;
  };

  std::vector<PlanPoint> hullRing;
  hullRing.reserve(hullIndexes_.size());
  for (std::int32_t i = 1; i <= hullIndexCount; ++i) {
    const VertexRecord v = vertexAt(hullIndexes_[static_cast<std::size_t>(i)]);
    hullRing.push_back(PlanPoint{v.X, v.Y});
  }

  buildConstraintEnds(Points);

  // Without a boundary the extents are those of the whole list; with one they start empty and grow
  // only by the points kept.
  if (hullMode_ == 1) {
    Points.GetExtents(inputExtents_.Min.X, inputExtents_.Min.Y, inputExtents_.Min.Z, inputExtents_.Max.X,
                      inputExtents_.Max.Y, inputExtents_.Max.Z);
  } else {
    InitExtents(inputExtents_);
  }
  keptVertices_.assign(1, VertexRecord{});
  keptVertices_.reserve(static_cast<std::size_t>(inputPointCount_) + 4);  // room for the enclosing vertices
  // The ring count is 0 in mode 1, where the classifier is never consulted.
  const RingClassifier boundary(hullRing, hullMode_ == 2 ? hullIndexCount : 0);
  for (std::int32_t j = 1; j <= inputPointCount_; ++j) {
    const VertexRecord v = vertexAt(j);
    if (hullMode_ == 2) {
      std::int16_t code = 0;
      boundary.Classify(v.X, v.Y, code);
      // A code of 1 or less leaves the point out of both the kept table and the extents.
      if (code <= 1) continue;
      GrowExtents(inputExtents_, v);
    }
    keptVertices_.push_back(v);
  }
  keptVertexCount_ = static_cast<std::int32_t>(keptVertices_.size()) - 1;
}

void Triangulator::buildConstraintEnds(const PointList& points) {
  const auto plan = [&points](std::int32_t pointIndex) {
    // Every index here must be a point-list index from the lookup; anything else raises Subscript
    // out of range.
    if (pointIndex < 1 || pointIndex > points.count) Raise(errSubscriptOutOfRange);
    PlanPoint p;
    double z = 0;
    points.GetPoint(pointIndex, p.X, p.Y, z);
    return p;
  };
  constraintEnds_.assign(1, PlanPoint{});
  // An upper bound: the break-line ends as stored, plus two per entry of the boundary and of each
  // hole, placeholders included.
  std::size_t ends = breakLineEnds_.size() - 1;
  if (hullMode_ == 2) ends += 2 * hullIndexes_.size();
  for (const auto& indexes : holeIndexes_) ends += 2 * indexes.size();
  constraintEnds_.reserve(ends + 1);
  segmentSources_.clear();
  if (hullMode_ == 2) {
    // Only consecutive vertices pair up, so n hull vertices give n - 1 segments and the ring
    // closes only if its list repeats the first vertex at the end.
    for (std::size_t i = 2; i < hullIndexes_.size(); ++i) {
      constraintEnds_.push_back(plan(hullIndexes_[i - 1]));
      constraintEnds_.push_back(plan(hullIndexes_[i]));
      segmentSources_.push_back({hullItem_, static_cast<std::int32_t>(i) - 1});
    }
    // Hull ends are entries 1..hullEndCount_; without a boundary it stays 0.
    hullEndCount_ = static_cast<std::int32_t>(constraintEnds_.size()) - 1;
  }
  for (std::size_t j = 1; j + 1 < breakLineEnds_.size(); j += 2) {
    constraintEnds_.push_back(plan(breakLineEnds_[j]));
    constraintEnds_.push_back(plan(breakLineEnds_[j + 1]));
  }
  segmentSources_.insert(segmentSources_.end(), breakLineSources_.begin(), breakLineSources_.end());
  // The segments given flat follow the collection's break lines; their sources are
  // counted, not kept.
  firstFlatSegment_ = static_cast<std::int32_t>(segmentSources_.size()) + 1;
  for (std::int32_t h = 1; h <= holeCount_; ++h) {
    auto& range = holeRanges_[static_cast<std::size_t>(h)];
    const auto& indexes = holeIndexes_[static_cast<std::size_t>(h)];
    // range[1] is the index of the hole's first end and range[2] of its last; a hole of fewer than
    // two vertices leaves range[2] = range[1] - 1.
    range[1] = static_cast<std::int32_t>(constraintEnds_.size());
    for (std::size_t k = 2; k < indexes.size(); ++k) {
      constraintEnds_.push_back(plan(indexes[k - 1]));
      constraintEnds_.push_back(plan(indexes[k]));
      segmentSources_.push_back({holeItems_[static_cast<std::size_t>(h - 1)], static_cast<std::int32_t>(k) - 1});
    }
    range[2] = static_cast<std::int32_t>(constraintEnds_.size()) - 1;
  }
  constraintEndCount_ = static_cast<std::int32_t>(constraintEnds_.size()) - 1;
}

std::array<std::int32_t, 2> Triangulator::segmentSource(std::int32_t k) const {
  // With 3 items, firstFlatSegment_ 5 and two flat segments, k = 6 gives item 3 + 6 - 5 + 1 = 5,
  // vertex 1, and k = 7 reads segmentSources_[7 - 2 - 1], since the hole segments after the flat
  // ones shift down by their count.
  if (k >= firstFlatSegment_ && k < firstFlatSegment_ + flatSegmentCount_) {
    return {itemCount_ + k - firstFlatSegment_ + 1, 1};
  }
  const std::int32_t kept = k < firstFlatSegment_ ? k : k - flatSegmentCount_;
  return segmentSources_[static_cast<std::size_t>(kept - 1)];
}

}  // namespace qorven
