#include "surface/geometry/hull_candidates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace qorven {

namespace {

// Vertices farther than this (times the diagonal) from the hull boundary are left
// out. Far wider than the walk's rounding, so ClearOf passes on ordinary input.
constexpr double candidateMargin = 1E-6;
// The angle by which a vertex left out must lie clockwise of a chosen direction:
// fifty times the largest difference between a computed and a true bearing.
constexpr double clearAngle = 1E-12;
// Rounding allowance (times the diagonal) of the measures below, which work on
// coordinate differences only, so their rounding scales with the diagonal.
constexpr double roundingAllowance = 1E-12;

struct Point {
  double x;
  double y;
  std::int32_t index;
};

double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// The octagon of the points extreme in x, x + y, y and x - y. It lies inside their
// convex hull, so a point inside it is no hull vertex and lies at least as far from
// the hull's boundary as from the octagon's.
class Octagon {
 public:
  explicit Octagon(std::span<const Point> points) {
    Point extremes[8] = {};
    std::array<double, 8> best;
    best.fill(-std::numeric_limits<double>::infinity());
    for (const Point& p : points) {
      const std::array<double, 8> r = reach(p);
      for (std::size_t k = 0; k < 8; ++k) {
        if (r[k] > best[k]) {
          best[k] = r[k];
          extremes[k] = p;
        }
      }
    }
    for (std::size_t k = 0; k < 8; ++k) {
      const Point& a = extremes[k];
      const Point& b = extremes[(k + 1) % 8];
      const double length = std::hypot(b.x - a.x, b.y - a.y);
      if (length > 0) edges_.push_back(Edge{a.x, a.y, -(b.y - a.y) / length, (b.x - a.x) / length});
    }
    if (edges_.size() < 3) edges_.clear();  // a segment or a point holds nothing
  }

  // Whether p lies inside, farther than `margin` from every edge.
  bool holds(const Point& p, double margin) const {
    if (edges_.empty()) return false;
    return std::all_of(edges_.begin(), edges_.end(),
                       [&](const Edge& e) { return e.nx * (p.x - e.x) + e.ny * (p.y - e.y) > margin; });
  }

 private:
  struct Edge {
    double x, y;    // start
    double nx, ny;  // unit normal, pointing inside
  };

  // How far p reaches in the directions -x, -x - y, -y, x - y, x, x + y, y and -x + y,
  // counterclockwise, so the extremes follow each other counterclockwise round the hull.
  static std::array<double, 8> reach(const Point& p) {
    const double sum = p.x + p.y;
    const double difference = p.x - p.y;
    return {-p.x, -sum, -p.y, difference, p.x, sum, p.y, -difference};
  }

  std::vector<Edge> edges_;
};

// The convex hull's lower and upper chains, left to right (Andrew's monotone chain).
void hullChains(std::vector<Point> points, std::vector<Point>& lower, std::vector<Point>& upper) {
  std::sort(points.begin(), points.end(),
            [](const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  const auto build = [](auto first, auto last, std::vector<Point>& chain) {
    chain.clear();
    for (auto p = first; p != last; ++p) {
      while (chain.size() >= 2) {
        const Point& o = chain[chain.size() - 2];
        const Point& a = chain.back();
        if (cross(a.x - o.x, a.y - o.y, p->x - o.x, p->y - o.y) > 0) break;
        chain.pop_back();
      }
      chain.push_back(*p);
    }
  };
  build(points.begin(), points.end(), lower);
  build(points.rbegin(), points.rend(), upper);
  std::reverse(upper.begin(), upper.end());
}

// The hull chains of the points that can be hull vertices.
void hullChains(std::span<const Point> points, const Octagon& octagon, std::vector<Point>& lower,
                std::vector<Point>& upper) {
  std::vector<Point> outside;
  std::copy_if(points.begin(), points.end(), std::back_inserter(outside),
               [&](const Point& p) { return !octagon.holds(p, 0); });
  hullChains(std::move(outside), lower, upper);
}

// The first vertex of a left-to-right chain whose x exceeds x.
std::vector<Point>::const_iterator pastX(const std::vector<Point>& chain, double x) {
  return std::upper_bound(chain.begin(), chain.end(), x, [](double value, const Point& q) { return value < q.x; });
}

// Whether p lies within `margin` of the line of the chain edge spanning p.x or of
// either of its neighbours.
bool nearChain(const std::vector<Point>& chain, const Point& p, double margin) {
  const auto spanning = static_cast<std::ptrdiff_t>(pastX(chain, p.x) - chain.begin()) - 1;
  for (std::ptrdiff_t e = spanning - 1; e <= spanning + 1; ++e) {
    if (e < 0 || e + 1 >= static_cast<std::ptrdiff_t>(chain.size())) continue;
    const Point& a = chain[static_cast<std::size_t>(e)];
    const Point& b = chain[static_cast<std::size_t>(e + 1)];
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double c = cross(dx, dy, p.x - a.x, p.y - a.y);
    if (c * c <= margin * margin * (dx * dx + dy * dy)) return true;
  }
  return false;
}

// How far p lies beyond the chain at p.x: above an upper chain when `above`, else
// below a lower one; 0 or less inside, infinite outside the chain's x range.
double beyondChain(const std::vector<Point>& chain, const Point& p, bool above) {
  constexpr double outside = std::numeric_limits<double>::infinity();
  const auto spanEnd = pastX(chain, p.x);
  if (spanEnd == chain.begin()) return outside;
  if (spanEnd == chain.end()) {
    if (p.x != chain.back().x) return outside;
    // The last column: the upper chain ends at its top, the lower one enters it at its bottom.
    if (above) return p.y - chain.back().y;
    const auto bottom =
        std::lower_bound(chain.begin(), chain.end(), p.x, [](const Point& q, double x) { return q.x < x; });
    return bottom->y - p.y;
  }
  const Point& a = *(spanEnd - 1);
  const Point& b = *spanEnd;
  const double excess = (p.y - a.y) - (b.y - a.y) * ((p.x - a.x) / (b.x - a.x));
  return above ? excess : -excess;
}

}  // namespace

HullCandidates::HullCandidates(std::span<const VertexRecord> vertices) {
  std::vector<Point> points;
  points.reserve(vertices.size());
  for (std::size_t i = 1; i < vertices.size(); ++i) {
    points.push_back(Point{vertices[i].X, vertices[i].Y, static_cast<std::int32_t>(i)});
  }
  if (points.empty()) return;
  const auto byX = [](const Point& a, const Point& b) { return a.x < b.x; };
  const auto byY = [](const Point& a, const Point& b) { return a.y < b.y; };
  const auto [lowX, highX] = std::minmax_element(points.begin(), points.end(), byX);
  const auto [lowY, highY] = std::minmax_element(points.begin(), points.end(), byY);
  const double minX = lowX->x;
  const double maxX = highX->x;
  diagonal_ = std::hypot(maxX - minX, highY->y - lowY->y);

  const Octagon outer(points);
  std::vector<Point> lower;
  std::vector<Point> upper;
  hullChains(points, outer, lower, upper);
  const double margin = candidateMargin * diagonal_;
  std::vector<Point> rest;
  for (const Point& p : points) {
    // The extreme columns lie on the boundary whatever their length.
    const bool candidate = p.x == minX || p.x == maxX ||
                           (!outer.holds(p, margin) && (nearChain(lower, p, margin) || nearChain(upper, p, margin)));
    if (candidate) {
      indexes_.push_back(p.index);
    } else {
      rest.push_back(p);
    }
  }
  if (rest.empty()) return;

  // The hull of the vertices left out, and how far the floating-point hull may miss
  // one of them. Vertices well inside their octagon lie inside that hull widened by
  // the misses of the octagon's own corners, which are measured.
  const Octagon inner(rest);
  hullChains(rest, inner, lower, upper);
  restMinX_ = lower.front().x;
  restMaxX_ = lower.back().x;
  const double allowance = roundingAllowance * diagonal_;
  double beyond = 0;
  for (const Point& p : rest) {
    if (inner.holds(p, allowance)) continue;
    beyond = std::max({beyond, beyondChain(upper, p, true), beyondChain(lower, p, false)});
  }
  restSlack_ = beyond + allowance;
  for (const std::vector<Point>* chain : {&lower, &upper}) {
    for (const Point& p : *chain) restHull_.push_back(PlanPoint{p.x, p.y});
  }
}

bool HullCandidates::ClearOf(const VertexRecord& from, const VertexRecord& to, Side side) const {
  if (restHull_.empty()) return true;
  const double margin = clearAngle * diagonal_;
  if (side == Side::West && !(restMaxX_ < from.X - margin)) return false;
  if (side == Side::East && !(restMinX_ > from.X + margin)) return false;
  const double ux = to.X - from.X;
  const double uy = to.Y - from.Y;
  const double length = std::hypot(ux, uy);
  // Clockwise of the ray means a negative cross product; the hull of the vertices
  // left out may miss one by restSlack_, which moves the product by up to length x slack.
  const double needed = length * (margin + restSlack_);
  return std::all_of(restHull_.begin(), restHull_.end(),
                     [&](const PlanPoint& p) { return -cross(ux, uy, p.X - from.X, p.Y - from.Y) > needed; });
}

}  // namespace qorven
