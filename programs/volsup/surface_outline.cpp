#include "programs/volsup/surface_outline.h"

#include <algorithm>
#include <cmath>

#include "surface/triangulation/exact_predicates.h"

namespace qorven {

SurfaceOutline::SurfaceOutline(TriangleMesh& surface) {
  surface.GenerateEdgeList();
  for (std::int32_t e = 1; e <= surface.EdgeCount; ++e) {
    std::int32_t triA = 0, triB = 0, v1 = 0, v2 = 0;
    surface.GetEdge(e, triA, triB, v1, v2);
    if (triB != 0) continue;
    // The triangle's own corners: entries come three per triangle, V1-V2, V2-V3, V3-V1.
    PlanPoint corners[3];
    double z = 0;
    surface.GetTriangle(triA, corners[0].X, corners[0].Y, z, corners[1].X, corners[1].Y, z, corners[2].X, corners[2].Y,
                        z);
    const std::int32_t side = (e - 1) % 3;
    sides_.push_back(PlanSegment{corners[side], corners[(side + 1) % 3]});
  }
  if (sides_.empty()) return;

  double maxY = sides_.front().A.Y;
  minY_ = maxY;
  for (const PlanSegment& s : sides_) {
    minY_ = std::min({minY_, s.A.Y, s.B.Y});
    maxY = std::max({maxY, s.A.Y, s.B.Y});
  }
  const std::size_t bands = std::clamp<std::size_t>(sides_.size() / 2, 1, 1 << 16);
  bandHeight_ = maxY > minY_ ? (maxY - minY_) / static_cast<double>(bands) : 1;
  bands_.resize(bands);
  for (std::size_t k = 0; k < sides_.size(); ++k) {
    const PlanSegment& s = sides_[k];
    const std::int64_t first = bandOf(std::min(s.A.Y, s.B.Y));
    const std::int64_t last = bandOf(std::max(s.A.Y, s.B.Y));
    for (std::int64_t b = first; b <= last; ++b)
      bands_[static_cast<std::size_t>(b)].push_back(static_cast<std::int32_t>(k));
  }
}

std::int64_t SurfaceOutline::bandOf(double y) const {
  const double band = std::floor((y - minY_) / bandHeight_);
  const auto last = static_cast<std::int64_t>(bands_.size()) - 1;
  if (!(band > 0)) return 0;
  return band >= static_cast<double>(last) ? last : static_cast<std::int64_t>(band);
}

bool SurfaceOutline::Holds(double x, double y) const {
  if (bands_.empty() || !(y >= minY_) || !(y <= minY_ + bandHeight_ * static_cast<double>(bands_.size()))) {
    return false;
  }
  const VertexRecord p{x, y, 0, 0};
  bool inside = false;
  for (const std::int32_t k : bands_[static_cast<std::size_t>(bandOf(y))]) {
    const PlanSegment& s = sides_[static_cast<std::size_t>(k)];
    // Half-open in Y, so that a ray through a vertex counts one of its two sides.
    if ((s.A.Y > y) == (s.B.Y > y)) continue;
    const int turn = Orientation(PlanVertex(s.A), PlanVertex(s.B), p);
    // The side crosses the ray to the right of p when p lies to the left of the side
    // taken upwards.
    if (s.A.Y < s.B.Y ? turn > 0 : turn < 0) inside = !inside;
  }
  return inside;
}

}  // namespace qorven
