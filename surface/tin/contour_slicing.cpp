#include "surface/tin/contour_slicing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "surface/geometry/conrec_cases.h"
#include "surface/support/automation_error.h"

namespace qorven::contours {

namespace {

bool isFlat(const TriangleRecord& t) { return t.V1.Z == t.V2.Z && t.V1.Z == t.V3.Z; }

struct ElevationRange {
  double Lowest = NoValue;
  double Highest = -NoValue;
  int Top = 0;  // 0, 1, 2 for V1, V2, V3: the first vertex of greatest Z
};

// Running minimum and maximum from the sentinels, each replaced only by a strictly
// smaller or greater Z: a Z that is not a number is passed over.
ElevationRange elevationRange(const TriangleRecord& t) {
  ElevationRange range;
  const std::array<double, 3> z = {t.V1.Z, t.V2.Z, t.V3.Z};
  for (int i = 0; i < 3; ++i) {
    if (z[i] > range.Highest) {
      range.Highest = z[i];
      range.Top = i;
    }
    if (z[i] < range.Lowest) range.Lowest = z[i];
  }
  return range;
}

}  // namespace

ContourLevelSeries contourLevelSeries(double z0, double zTop, double OffSet, std::int64_t mostLevels) {
  ContourLevelSeries series;
  const double expected = std::min(std::floor((zTop - z0) / OffSet) + 1, static_cast<double>(mostLevels));
  if (expected >= 1) series.Elevations.reserve(static_cast<std::size_t>(expected));
  const auto within = [&](double z) { return OffSet >= 0 ? z <= zTop : z >= zTop; };
  for (double z = z0; within(z);) {
    if (std::cmp_greater_equal(series.Elevations.size(), mostLevels)) {
      series.Elevations.clear();
      series.TooLong = true;
      break;
    }
    series.Elevations.push_back(z);
    const double next = z + OffSet;
    if (next == z) {
      series.Stalled = true;
      break;
    }
    z = next;
  }
  return series;
}

std::optional<ContourSegment> sliceTriangle(const TriangleRecord& t, double z) {
  if (isFlat(t)) return std::nullopt;
  const ElevationRange range = elevationRange(t);
  if (range.Lowest > z) return std::nullopt;

  const std::array<const VertexRecord*, 3> vertex = {&t.V1, &t.V2, &t.V3};
  std::array<const VertexRecord*, 3> m{};  // the vertices in the roles m1, m2, m3
  std::array<double, 3> h{};               // their heights over the level
  for (int r = 0; r < 3; ++r) {
    m[r] = vertex[ConrecRoles[range.Top][r]];
    h[r] = m[r]->Z - z;
  }
  const int conrecCase = ConrecCase[LevelClassOf(h[0])][LevelClassOf(h[1])][LevelClassOf(h[2])];
  if (conrecCase < 2) return std::nullopt;

  const auto endPoint = [&](const ConrecEnd& end) {
    const VertexRecord& p = *m[end.From];
    if (end.From == end.To) return PlanPoint{p.X, p.Y};
    const VertexRecord& q = *m[end.To];
    return PlanPoint{ConrecCrossing(p.X, h[end.From], q.X, h[end.To]),
                     ConrecCrossing(p.Y, h[end.From], q.Y, h[end.To])};
  };
  return ContourSegment{endPoint(ConrecSegment[conrecCase][0]), endPoint(ConrecSegment[conrecCase][1])};
}

ContourSlicer::ContourSlicer(std::span<const TriangleRecord> triangles, std::vector<double> levels,
                             const std::function<double(const TriangleRecord&)>& weight)
    : levels_(std::move(levels)) {
  // The levels are searched in ascending order; a descending series is searched
  // negated, which is exact.
  const bool descending = levels_.size() > 1 && levels_[1] < levels_[0];
  std::vector<double> keys(levels_.begin(), levels_.end());
  if (descending) std::ranges::transform(keys, keys.begin(), [](double z) { return -z; });

  // A triangle can give a segment only at a level between its lowest and highest Z:
  // above its highest Z every vertex lies below the level, and the case table then
  // gives no segment.
  struct LevelSpan {
    std::int32_t Triangle;
    std::size_t First;
    std::size_t Past;
  };
  std::vector<LevelSpan> spans;
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    const TriangleRecord& t = triangles[i];
    if (isFlat(t)) continue;
    const ElevationRange range = elevationRange(t);
    const double low = descending ? -range.Highest : range.Lowest;
    const double high = descending ? -range.Lowest : range.Highest;
    const auto first = static_cast<std::size_t>(std::ranges::lower_bound(keys, low) - keys.begin());
    const auto past = static_cast<std::size_t>(std::ranges::upper_bound(keys, high) - keys.begin());
    if (first < past) {
      spans.push_back({static_cast<std::int32_t>(i + 1), first, past});
      crossings_ += static_cast<std::int64_t>(past - first);
      if (weight) weightedCrossings_ += static_cast<double>(past - first) * weight(t);
    }
  }

  // Grouped by first level, keeping triangle order within each group.
  enteringFrom_.assign(levels_.size() + 1, 0);
  for (const LevelSpan& s : spans) ++enteringFrom_[s.First + 1];
  for (std::size_t k = 1; k < enteringFrom_.size(); ++k) enteringFrom_[k] += enteringFrom_[k - 1];
  std::vector<std::size_t> next(enteringFrom_.begin(), enteringFrom_.end() - 1);
  entering_.resize(spans.size());
  for (const LevelSpan& s : spans) entering_[next[s.First]++] = Candidate{s.Triangle, s.Past};

  // At each level, the triangles that joined at it or before, less those gone past it.
  std::vector<std::int64_t> leaving(levels_.size() + 1, 0);
  for (const LevelSpan& s : spans) ++leaving[s.Past];
  std::int64_t spanning = 0;
  for (std::size_t k = 0; k < levels_.size(); ++k) {
    spanning += static_cast<std::int64_t>(enteringFrom_[k + 1] - enteringFrom_[k]) - leaving[k];
    mostInALevel_ = std::max(mostInALevel_, spanning);
  }
}

std::vector<ContourSegment> ContourSlicer::SliceNextLevel(std::span<const TriangleRecord> triangles) {
  if (nextLevel_ >= levels_.size()) Raise(errSubscriptOutOfRange);
  const std::size_t k = nextLevel_++;

  // The triangles whose span ended drop out and those whose span starts here join,
  // merged so that the triangle order holds.
  std::vector<Candidate> spanning;
  const auto joiningEnd = entering_.begin() + static_cast<std::ptrdiff_t>(enteringFrom_[k + 1]);
  auto joining = entering_.begin() + static_cast<std::ptrdiff_t>(enteringFrom_[k]);
  spanning.reserve(active_.size() + static_cast<std::size_t>(joiningEnd - joining));
  for (const Candidate& c : active_) {
    if (c.PastLevel <= k) continue;
    while (joining != joiningEnd && joining->Triangle < c.Triangle) spanning.push_back(*joining++);
    spanning.push_back(c);
  }
  spanning.insert(spanning.end(), joining, joiningEnd);
  active_ = std::move(spanning);

  std::vector<ContourSegment> segments;
  const double z = levels_[k];
  for (const Candidate& c : active_) {
    if (static_cast<std::size_t>(c.Triangle) > triangles.size()) Raise(errSubscriptOutOfRange);
    if (const auto segment = sliceTriangle(triangles[static_cast<std::size_t>(c.Triangle) - 1], z)) {
      segments.push_back(*segment);
    }
  }
  return segments;
}

}  // namespace qorven::contours
