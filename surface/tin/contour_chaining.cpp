#include "surface/tin/contour_chaining.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <unordered_map>

#include "surface/support/rounding.h"
#include "surface/support/status.h"

namespace qorven::contours {

namespace {

constexpr std::size_t none = std::numeric_limits<std::size_t>::max();

// Numbers the distinct points of a level: two points get the same number exactly when
// their X and their Y are equal as numbers. A point with a coordinate that is not a
// number equals nothing, itself included, so it gets a number of its own.
class PointNumbering {
 public:
  explicit PointNumbering(std::size_t expected) { numbers_.reserve(expected); }

  std::size_t NumberOf(const PlanPoint& p) {
    if (p.X != p.X || p.Y != p.Y) return count_++;
    const auto [it, added] = numbers_.try_emplace(Key{bitsOf(p.X), bitsOf(p.Y)}, count_);
    if (added) ++count_;
    return it->second;
  }

  std::size_t Count() const { return count_; }

 private:
  struct Key {
    std::uint64_t X;
    std::uint64_t Y;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      std::uint64_t h = k.X * 0x9E3779B97F4A7C15u ^ k.Y * 0xC2B2AE3D27D4EB4Fu;
      h ^= h >> 29;
      return static_cast<std::size_t>(h * 0xBF58476D1CE4E5B9u);
    }
  };

  // Adding +0 turns -0 into +0, the one value that equals another with other bits.
  static std::uint64_t bitsOf(double v) { return std::bit_cast<std::uint64_t>(v + 0.0); }

  std::unordered_map<Key, std::size_t, KeyHash> numbers_;
  std::size_t count_ = 0;
};

// For each point, the segments that have it as one given end, in level order, and
// the place of the earliest of them that may still be free.
class SegmentsAtPoint {
 public:
  SegmentsAtPoint(const std::vector<std::size_t>& pointOfSegment, std::size_t pointCount)
      : from_(pointCount + 1, 0), segments_(pointOfSegment.size()) {
    for (const std::size_t point : pointOfSegment) ++from_[point + 1];
    for (std::size_t p = 1; p <= pointCount; ++p) from_[p] += from_[p - 1];
    cursor_.assign(from_.begin(), from_.end() - 1);
    std::vector<std::size_t> next = cursor_;
    for (std::size_t s = 0; s < pointOfSegment.size(); ++s) segments_[next[pointOfSegment[s]]++] = s;
  }

  // The earliest free segment at the point, or none. Segments are only ever attached,
  // never freed, so the attached ones at the front are passed over once for all.
  std::size_t FirstFree(std::size_t point, const std::vector<bool>& attached) {
    std::size_t& at = cursor_[point];
    while (at < from_[point + 1] && attached[segments_[at]]) ++at;
    return at < from_[point + 1] ? segments_[at] : none;
  }

 private:
  std::vector<std::size_t> from_;      // the point's segments are segments_[from_[p] .. from_[p + 1])
  std::vector<std::size_t> segments_;
  std::vector<std::size_t> cursor_;
};

}  // namespace

void chainLevel(const ContourLevel& level, std::vector<ChainedContour>& chained) {
  const std::vector<ContourSegment>& segments = level.Segments;
  const std::size_t n = segments.size();
  PointNumbering numbering(2 * n);
  std::vector<std::size_t> startPoint(n), endPoint(n);
  for (std::size_t s = 0; s < n; ++s) {
    startPoint[s] = numbering.NumberOf(segments[s].Start);
    endPoint[s] = numbering.NumberOf(segments[s].End);
  }
  SegmentsAtPoint starting(startPoint, numbering.Count());
  SegmentsAtPoint ending(endPoint, numbering.Count());
  std::vector<bool> attached(n, false);
  std::size_t left = n;

  for (std::size_t first = 0; first < n; ++first) {
    if (attached[first]) continue;
    attached[first] = true;
    --left;
    // Points put first are collected in the order they are put, and reversed at the end.
    std::vector<PlanPoint> front;
    std::vector<PlanPoint> back = {segments[first].Start, segments[first].End};
    std::size_t f = startPoint[first];
    std::size_t e = endPoint[first];
    bool grew = false;
    while (left > 0) {
      const std::size_t s = std::min({starting.FirstFree(f, attached), ending.FirstFree(f, attached),
                                      starting.FirstFree(e, attached), ending.FirstFree(e, attached)});
      if (s == none) break;
      attached[s] = true;
      --left;
      grew = true;
      if (startPoint[s] == f) {
        front.push_back(segments[s].End);
        f = endPoint[s];
      } else if (endPoint[s] == f) {
        front.push_back(segments[s].Start);
        f = startPoint[s];
      } else if (startPoint[s] == e) {
        back.push_back(segments[s].End);
        e = endPoint[s];
      } else {
        back.push_back(segments[s].Start);
        e = startPoint[s];
      }
    }
    if (grew && left == 0) ActiveStatus().SendEvents(100, false);

    ChainedContour& line = chained.emplace_back();
    line.Elevation = level.Elevation;
    line.Points.reserve(front.size() + back.size());
    line.Points.assign(front.rbegin(), front.rend());
    line.Points.insert(line.Points.end(), back.begin(), back.end());
  }
}

bool chainSegments(std::vector<ContourLevel>& levels,
                   const std::function<void(std::vector<ChainedContour>& polylines)>& take) {
  const std::size_t count = levels.size();
  ActiveStatus().SendEvents(1, false);
  for (std::size_t l = 1; l <= count; ++l) {
    ActiveStatus().SendEvents(std::min(100, RoundToInt32(static_cast<double>(l) / static_cast<double>(count) * 100)),
                              false);
    if (CancelRequested) {
      CancelRequested = false;
      return false;
    }
    ContourLevel& level = levels[l - 1];
    std::vector<ChainedContour> polylines;
    chainLevel(level, polylines);
    level.Segments = std::vector<ContourSegment>();
    take(polylines);
  }
  ActiveStatus().SendEvents(100, false);
  return true;
}

}  // namespace qorven::contours
