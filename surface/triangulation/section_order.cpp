#include "surface/triangulation/section_order.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <span>

#include "surface/support/position_counts.h"

namespace qorven {

namespace {

// The places (0-based, among the points ordered) of the points at one distance, in the
// order the exchange sort leaves them. `places` ascends; `nearer` counts, at position
// place + 1, the points at a smaller distance.
//
// Only a point at a smaller distance can displace one at this distance, so the points at
// or below it end in the order the sort gives them alone, and among those the points at
// this distance are the farthest. A pass that begins on one of them carries it to the
// next nearer point and drops it there: the run of them the pass begins on moves one
// place on, its first point becoming its last, and takes in the run it then meets. So
// the points at this distance, in turn, join the back of a queue; before the next joins,
// the queue turns once (its front to its back) for each nearer point between the two,
// and after the last, once for each nearer point beyond it. The queue is kept as a list
// with the place of its front: a point that joins goes in just before the front.
std::vector<std::size_t> tiedOrder(std::span<const std::size_t> places, const PositionCounts& nearer) {
  const std::size_t count = places.size();
  const auto nearerBetween = [&](std::size_t from, std::size_t to) {
    return static_cast<std::size_t>(nearer.UpTo(to) - nearer.UpTo(from + 1));
  };
  // insertedAt[k]: where point k went into the list of the k points before it.
  std::vector<std::size_t> insertedAt(count, 0);
  std::size_t front = 0;
  for (std::size_t k = 1; k < count; ++k) {
    front = (front + nearerBetween(places[k - 1], places[k])) % k;
    insertedAt[k] = front++;
  }
  front = (front + nearerBetween(places[count - 1], nearer.Size())) % count;

  // The list the insertions built: taken last first, each point takes the free slot that
  // had as many free slots before it as the point had points before it on insertion.
  PositionCounts free(std::vector<std::int32_t>(count + 1, 1));
  std::vector<std::size_t> list(count);
  for (std::size_t k = count; k-- > 0;) {
    const std::size_t slot = free.Reaching(static_cast<std::int32_t>(insertedAt[k] + 1));
    free.Add(slot, -1);
    list[slot - 1] = places[k];
  }
  std::rotate(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(front), list.end());
  return list;
}

}  // namespace

// A point whose distance is not a number is never greater nor smaller than another, so the
// exchange sort never moves it: the others are put in order in the places between.
void OrderByDistance(std::vector<VertexRecord>& points) {
  std::vector<std::size_t> numbered;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (!std::isnan(points[i].T)) numbered.push_back(i);
  }
  const auto distance = [&](std::size_t place) { return points[numbered[place]].T; };
  std::vector<std::size_t> byDistance(numbered.size());
  std::iota(byDistance.begin(), byDistance.end(), 0);
  std::stable_sort(byDistance.begin(), byDistance.end(),
                   [&](std::size_t a, std::size_t b) { return distance(a) < distance(b); });

  PositionCounts nearer(std::vector<std::int32_t>(numbered.size() + 1, 0));
  for (auto group = byDistance.begin(); group != byDistance.end();) {
    const auto past =
        std::find_if(group, byDistance.end(), [&](std::size_t place) { return distance(place) != distance(*group); });
    if (past - group > 1) {
      const std::vector<std::size_t> tied = tiedOrder(std::span<const std::size_t>(group, past), nearer);
      std::copy(tied.begin(), tied.end(), group);
    }
    for (; group != past; ++group) nearer.Add(*group + 1, 1);
  }
  std::vector<VertexRecord> ordered;
  ordered.reserve(numbered.size());
  for (const std::size_t place : byDistance) ordered.push_back(points[numbered[place]]);
  for (std::size_t k = 0; k < numbered.size(); ++k) points[numbered[k]] = ordered[k];
}

}  // namespace qorven
