/*
 * Keeps a cell hash beside one point list so plan lookups need not scan it. Vertices are numbered
 * by arrival and never renumbered: the hash keeps every arrival, removed ones included, while
 * present_ and presentCounts_ mark which remain and turn an arrival into the list's current index
 * by counting present arrivals up to it. Append and Remove change the list, the hash and the
 * counts together.
 */
#include "surface/geometry/point_finder.h"

#include <cmath>

#include "surface/support/automation_error.h"

namespace qorven {

PointFinder::PointFinder(PointList& points, const std::vector<VertexRecord>& expected, std::int32_t room)
    : points_(points) {
  // Summed in 64 bits so an oversized room raises Overflow instead of wrapping.
  const std::int64_t capacity = std::int64_t{std::max(points.count, 0)} + std::max(room, 0);
  if (capacity > INT32_MAX) Raise(errOverflow);
  positions_.assign(1, VertexRecord{});
  positions_.reserve(static_cast<std::size_t>(capacity) + 1 + expected.size());
  for (std::int32_t i = 1; i <= points.count; ++i) {
    VertexRecord v;
    points.GetPoint(i, v.X, v.Y, v.Z, v.T);
    positions_.push_back(v);
  }
  // The hash's extent covers the list and every expected position, and it has room
  // for every vertex that may arrive (padding at the origin widens nothing that matters).
  // The expected positions stand after the list's only while the hash is made: the
  // places past the list are written as vertices arrive.
  positions_.insert(positions_.end(), expected.begin(), expected.end());
  if (positions_.size() < static_cast<std::size_t>(capacity) + 1) {
    positions_.resize(static_cast<std::size_t>(capacity) + 1);
  }
  hash_.emplace(positions_, static_cast<std::int32_t>(positions_.size()) - 1, PointTolerance, PointTolerance,
                std::nullopt);
  // Trimmed back to capacity + 1 slots: the expected positions are dropped, and slots past the
  // list stay zero until Append fills them.
  positions_.resize(static_cast<std::size_t>(capacity) + 1);
  present_.assign(positions_.size(), 0);
  for (std::int32_t i = 1; i <= points.count; ++i) {
    if (i + CellHash::PrefetchAhead <= points.count) {
      hash_->Prefetch(positions_[static_cast<std::size_t>(i + CellHash::PrefetchAhead)]);
    }
    hash_->Insert(i, positions_[static_cast<std::size_t>(i)]);
    present_[static_cast<std::size_t>(i)] = 1;
  }
  presentCounts_ = PositionCounts(std::vector<std::int32_t>(present_.begin(), present_.end()));
  arrivals_ = points.count;
}

void PointFinder::count(std::int32_t arrival, std::int32_t change) {
  present_[static_cast<std::size_t>(arrival)] = change > 0;
  presentCounts_.Add(static_cast<std::size_t>(arrival), change);
}

std::int32_t PointFinder::indexOf(std::int32_t arrival) const {
  return presentCounts_.UpTo(static_cast<std::size_t>(arrival));
}

std::int32_t PointFinder::arrivalAt(std::int32_t index) const {
  return static_cast<std::int32_t>(presentCounts_.Reaching(index));
}

std::int32_t PointFinder::Find(double x, double y) const {
  if (!std::isfinite(x) || !std::isfinite(y)) return points_.FindPoint(x, y, PointTolerance, 0);
  std::int32_t first = 0;  // by arrival: the arrival order is the list's order
  hash_->Search(VertexRecord{x, y, 0, 0}, [&](std::int32_t arrival) {
    // The smallest present arrival wins; appends arrive last and removals keep order, so that is
    // the lowest list index.
    if ((first == 0 || arrival < first) && present_[static_cast<std::size_t>(arrival)] &&
        InFindPointBox(positions_[static_cast<std::size_t>(arrival)], x, y, PointTolerance, 0)) {
      first = arrival;
    }
    return false;
  });
  // With arrivals 1 to 5 and arrival 2 removed, arrival 4 is index 3.
  return first == 0 ? 0 : indexOf(first);
}

std::int32_t PointFinder::Append(double x, double y, double z) {
  if (arrivals_ + 1 >= static_cast<std::int32_t>(positions_.size())) Raise(errSubscriptOutOfRange);
  points_.AddVertex(x, y, z, 0);
  ++arrivals_;
  double t = 0;
  // Reads back what the list stored, so the hash holds the list's own tag T.
  points_.GetPoint(points_.count, x, y, z, t);
  positions_[static_cast<std::size_t>(arrivals_)] = VertexRecord{x, y, z, t};
  hash_->Insert(arrivals_, positions_[static_cast<std::size_t>(arrivals_)]);
  count(arrivals_, 1);
  return points_.count;
}

void PointFinder::Remove(std::int32_t index) {
  if (index < 1 || index > points_.count) Raise(errSubscriptOutOfRange);
  points_.RemovePoint(index);
  // arrivalAt runs before the counts change, so index still maps to the removed vertex's arrival.
  count(arrivalAt(index), -1);
}

}  // namespace qorven
