/*
 * Indexes a triangle table by vertex and by exact plan position. The constructor counts each
 * vertex's triangles and lays every star out contiguously in positions_ using prefix sums. It then
 * builds an open-addressed hash of corner vertices keyed on exact X and Y. Refilled rewrites the
 * star of each corner of the refilled triangles through set. set keeps a star in place while it
 * fits its room, and otherwise moves it to the end and leaves the old room unused.
 */
#include "surface/triangulation/vertex_stars.h"

#include <algorithm>
#include <bit>
#include <iterator>

#include "surface/triangulation/plan_position_hash.h"

namespace qorven {

VertexStars::VertexStars(const WorkTriangleTable& triangles, std::int32_t count, const VertexTable& vertices)
    : triangles_(triangles), vertices_(vertices) {
  // Count each vertex's triangles, then place them.
  rooms_.assign(vertices.size(), 0);
  for (std::int32_t t = 1; t <= count; ++t) {
    const WorkTriangle& w = triangles[static_cast<std::size_t>(t)];
    for (const std::int32_t v : {w.V1, w.V2, w.V3}) ++rooms_[static_cast<std::size_t>(v)];
  }
  starts_.assign(vertices.size(), 0);
  // Prefix sums: rooms_ of {0, 2, 3, 1} give starts_ of {0, 0, 2, 5}, so vertex 2 owns
  // positions_[2..5).
  for (std::size_t v = 1; v < starts_.size(); ++v) starts_[v] = starts_[v - 1] + rooms_[v - 1];
  positions_.resize(static_cast<std::size_t>(3 * std::int64_t{std::max(count, 0)}));
  sizes_.assign(vertices.size(), 0);
  for (std::int32_t t = 1; t <= count; ++t) {
    const WorkTriangle& w = triangles[static_cast<std::size_t>(t)];
    for (const std::int32_t v : {w.V1, w.V2, w.V3}) {
      const auto at = static_cast<std::size_t>(v);
      // sizes_ counts up from zero here, so after this loop each star fills its room exactly.
      positions_[static_cast<std::size_t>(starts_[at] + sizes_[at]++)] = t;
    }
  }

  std::size_t corners = 0;
  for (std::size_t v = 1; v < vertices.size(); ++v) corners += sizes_[v] > 0 ? 1 : 0;
  shared_.assign(vertices.size(), false);
  // There are at least twice as many slots as corners and never fewer than 16, rounded up to a
  // power of two so mask_ can stand in for a modulo: 5 corners give 16 slots and 20 give 64. At
  // most half the slots are used, so every probe reaches a free slot.
  slots_.assign(std::bit_ceil(std::max<std::size_t>(2 * corners, 16)), 0);
  mask_ = slots_.size() - 1;
  for (std::size_t v = 1; v < vertices.size(); ++v) {
    if (sizes_[v] == 0) continue;
    const PlanPoint p{vertices[v].X, vertices[v].Y};
    // Linear probing stops at a free slot or at the corner already stored at exactly p.
    std::size_t s = slotOf(p);
    while (slots_[s] != 0 && !samePlace(slots_[s], p)) s = (s + 1) & mask_;
    // Two corners at one position are told apart by no position: neither is named.
    if (slots_[s] != 0) {
      // Only the first corner met at p is stored; it is flagged, and later ones are dropped, so
      // VertexAt answers 0 there.
      shared_[static_cast<std::size_t>(slots_[s])] = true;
    } else {
      slots_[s] = static_cast<std::int32_t>(v);
    }
  }
}

std::size_t VertexStars::slotOf(const PlanPoint& p) const {
  return static_cast<std::size_t>(PlanPositionHash(p.X, p.Y)) & mask_;
}

bool VertexStars::samePlace(std::int32_t v, const PlanPoint& p) const {
  return vertices_[static_cast<std::size_t>(v)].X == p.X && vertices_[static_cast<std::size_t>(v)].Y == p.Y;
}

std::int32_t VertexStars::VertexAt(const PlanPoint& p) const {
  // 0 marks a free slot, which works because vertices are inserted from 1 upward.
  for (std::size_t s = slotOf(p); slots_[s] != 0; s = (s + 1) & mask_) {
    const std::int32_t held = slots_[s];
    if (samePlace(held, p)) return shared_[static_cast<std::size_t>(held)] ? 0 : held;
  }
  return 0;
}

std::span<const std::int32_t> VertexStars::Of(std::int32_t v) const {
  const auto at = static_cast<std::size_t>(v);
  return std::span<const std::int32_t>(positions_).subspan(static_cast<std::size_t>(starts_[at]),
                                                           static_cast<std::size_t>(sizes_[at]));
}

void VertexStars::set(std::int32_t v, const std::vector<std::int32_t>& star) {
  const auto at = static_cast<std::size_t>(v);
  // A larger star gets size + 4 at the end: 7 positions in a room of 6 get a room of 11.
  if (star.size() > static_cast<std::size_t>(rooms_[at])) {
    // Room for a few more, as stars change by a triangle or two at a time.
    rooms_[at] = static_cast<std::int32_t>(star.size()) + 4;
    starts_[at] = static_cast<std::int64_t>(positions_.size());
    positions_.resize(positions_.size() + static_cast<std::size_t>(rooms_[at]));
  }
  std::copy(star.begin(), star.end(), positions_.begin() + starts_[at]);
  sizes_[at] = static_cast<std::int32_t>(star.size());
}

void VertexStars::Refilled(const std::vector<std::int32_t>& positions) {
  std::vector<std::int32_t> corners;
  for (const std::int32_t t : positions) {
    const WorkTriangle& w = triangles_[static_cast<std::size_t>(t)];
    corners.insert(corners.end(), {w.V1, w.V2, w.V3});
  }
  std::sort(corners.begin(), corners.end());
  corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
  // This is a linear search, so each star costs its size times the number of refilled positions.
  const auto refilled = [&positions](std::int32_t t) {
    return std::find(positions.begin(), positions.end(), t) != positions.end();
  };
  for (const std::int32_t v : corners) {
    // The span is copied into star_ before set is called, because set may resize positions_ and
    // leave the span dangling.
    const auto star = Of(v);
    star_.clear();
    std::copy_if(star.begin(), star.end(), std::back_inserter(star_), [&](std::int32_t t) { return !refilled(t); });
    for (const std::int32_t t : positions) {
      const WorkTriangle& w = triangles_[static_cast<std::size_t>(t)];
      if (w.V1 == v || w.V2 == v || w.V3 == v) star_.push_back(t);
    }
    set(v, star_);
  }
}

}  // namespace qorven
