#include "surface/triangulation/plan_overlay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <unordered_set>

#include "surface/geometry/plane_geometry.h"
#include "surface/support/automation_error.h"
#include "surface/triangulation/exact_predicates.h"
#include "surface/triangulation/plan_box_grid.h"
#include "surface/triangulation/plan_position_hash.h"

namespace qorven {

namespace {

using Corners = TriangleCorners;

// Where an elevation comes from, the better source winning where several polygons give
// one corner: a corner of the surface, a side of it, or the plane of a triangle.
enum Source : std::uint8_t { FromPlane, FromSide, FromCorner };

struct Candidate {
  OverlayVertex v;
  Source a = FromPlane;
  Source b = FromPlane;
};

// Takes each elevation of c into held, at the same plan position, where c's source is
// the better.
void keepBetter(Candidate& held, const Candidate& c) {
  if (c.a > held.a) held.v.ZA = c.v.ZA, held.a = c.a;
  if (c.b > held.b) held.v.ZB = c.v.ZB, held.b = c.b;
}

// The elevation at (x, y) on the plane of a triangle.
double planeZ(const Corners& t, double x, double y) {
  return PlaneZ(x, y, t[0].X, t[0].Y, t[0].Z, t[1].X, t[1].Y, t[1].Z, t[2].X, t[2].Y, t[2].Z);
}

bool before(const VertexRecord& p, const VertexRecord& q) { return p.X < q.X || (p.X == q.X && p.Y < q.Y); }

// Where p-q (a side of the first surface) crosses r-s (a side of the second): the
// fraction along each, from the end that comes first in X and Y, so that every polygon
// at this crossing computes the same point.
Candidate crossing(VertexRecord p, VertexRecord q, VertexRecord r, VertexRecord s) {
  if (before(q, p)) std::swap(p, q);
  if (before(s, r)) std::swap(r, s);
  const auto fraction = [](const VertexRecord& from, const VertexRecord& to, const VertexRecord& u,
                           const VertexRecord& w) {
    const double dx = w.X - u.X, dy = w.Y - u.Y;
    const double at = dx * (from.Y - u.Y) - dy * (from.X - u.X);
    const double past = dx * (to.Y - u.Y) - dy * (to.X - u.X);
    const double f = at == past ? 0.5 : at / (at - past);
    return std::clamp(f, 0.0, 1.0);
  };
  const double t = fraction(p, q, r, s);
  const double u = fraction(r, s, p, q);
  Candidate c;
  c.v = OverlayVertex{p.X + t * (q.X - p.X), p.Y + t * (q.Y - p.Y), p.Z + t * (q.Z - p.Z), r.Z + u * (s.Z - r.Z)};
  c.a = c.b = FromSide;
  return c;
}

// The corners of the overlay, each plan position once.
class CornerTable {
 public:
  std::int32_t Enter(const Candidate& c) {
    if (2 * (corners_.size() + 1) > slots_.size()) grow();
    std::size_t s = slotOf(c.v.X, c.v.Y);
    for (; slots_[s] != 0; s = (s + 1) & mask_) {
      const std::int32_t k = slots_[s] - 1;
      Candidate& held = corners_[static_cast<std::size_t>(k)];
      if (held.v.X != c.v.X || held.v.Y != c.v.Y) continue;
      keepBetter(held, c);
      return k;
    }
    if (corners_.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) Raise(errOverflow);
    corners_.push_back(c);
    slots_[s] = static_cast<std::int32_t>(corners_.size());
    return static_cast<std::int32_t>(corners_.size()) - 1;
  }

  const OverlayVertex& At(std::int32_t k) const { return corners_[static_cast<std::size_t>(k)].v; }

  std::vector<OverlayVertex> Take() {
    slots_ = {};
    std::vector<OverlayVertex> vertices;
    vertices.reserve(corners_.size());
    for (const Candidate& c : corners_) vertices.push_back(c.v);
    corners_ = {};
    return vertices;
  }

 private:
  std::size_t slotOf(double x, double y) const { return static_cast<std::size_t>(PlanPositionHash(x, y)) & mask_; }
  void grow() {
    slots_.assign(std::max<std::size_t>(1024, 2 * slots_.size()), 0);
    mask_ = slots_.size() - 1;
    for (std::size_t k = 0; k < corners_.size(); ++k) {
      std::size_t s = slotOf(corners_[k].v.X, corners_[k].v.Y);
      while (slots_[s] != 0) s = (s + 1) & mask_;
      slots_[s] = static_cast<std::int32_t>(k + 1);
    }
  }

  std::vector<Candidate> corners_;  // each vertex and the sources of its elevations
  std::vector<std::int32_t> slots_;  // open addressing: a vertex number from 1, 0 for free
  std::size_t mask_ = 0;
};

// A monotone stand-in for the angle of (dx, dy), cheaper than atan2.
double pseudoAngle(double dx, double dy) {
  const double sum = std::fabs(dx) + std::fabs(dy);
  if (sum == 0) return 0;
  const double p = dy / sum;
  return dx >= 0 ? p : 2 - p;
}

// The corners of the convex polygon where two triangles meet, each plan position once,
// in turn around it.
using Polygon = std::vector<Candidate>;

class Overlay {
 public:
  // The polygon where ta and tb meet; false when they share no area.
  bool Meet(const Corners& ta, int turnA, const Corners& tb, int turnB, Polygon& polygon) const {
    // The side of each corner of one triangle against each side of the other.
    int sideOfB[3][3], sideOfA[3][3];  // [side k of a][corner j of b], [side j of b][corner k of a]
    for (int k = 0; k < 3; ++k) {
      for (int j = 0; j < 3; ++j) {
        sideOfB[k][j] = Orientation(ta[k], ta[(k + 1) % 3], tb[j]) * turnA;
        sideOfA[j][k] = Orientation(tb[j], tb[(j + 1) % 3], ta[k]) * turnB;
      }
    }
    polygon.clear();
    const auto enter = [&polygon](const Candidate& c) {
      for (Candidate& held : polygon) {
        if (held.v.X != c.v.X || held.v.Y != c.v.Y) continue;
        keepBetter(held, c);
        return;
      }
      polygon.push_back(c);
    };
    for (int k = 0; k < 3; ++k) {
      if (sideOfA[0][k] >= 0 && sideOfA[1][k] >= 0 && sideOfA[2][k] >= 0) {
        enter(Candidate{OverlayVertex{ta[k].X, ta[k].Y, ta[k].Z, planeZ(tb, ta[k].X, ta[k].Y)}, FromCorner, FromPlane});
      }
    }
    for (int j = 0; j < 3; ++j) {
      if (sideOfB[0][j] >= 0 && sideOfB[1][j] >= 0 && sideOfB[2][j] >= 0) {
        enter(Candidate{OverlayVertex{tb[j].X, tb[j].Y, planeZ(ta, tb[j].X, tb[j].Y), tb[j].Z}, FromPlane, FromCorner});
      }
    }
    for (int k = 0; k < 3; ++k) {
      for (int j = 0; j < 3; ++j) {
        if (sideOfB[k][j] * sideOfB[k][(j + 1) % 3] < 0 && sideOfA[j][k] * sideOfA[j][(k + 1) % 3] < 0) {
          enter(crossing(ta[k], ta[(k + 1) % 3], tb[j], tb[(j + 1) % 3]));
        }
      }
    }
    if (polygon.size() < 3) return false;
    inTurn(polygon);
    return true;
  }

  // Enters the polygon's corners and its Delaunay triangles: on each side (i, j) of the
  // polygon left to fill, the corner between them whose circle with the side holds no
  // other.
  void Add(const Polygon& polygon) {
    ids_.clear();
    for (const Candidate& c : polygon) ids_.push_back(vertices_.Enter(c));
    const auto corner = [&](std::size_t k) { return plan(ids_[k]); };
    sides_.assign(1, {0, ids_.size() - 1});
    while (!sides_.empty()) {
      const auto [i, j] = sides_.back();
      sides_.pop_back();
      if (j - i < 2) continue;
      std::size_t best = i + 1;
      for (std::size_t m = i + 2; m < j; ++m) {
        if (InCircle(corner(i), corner(best), corner(j), corner(m)) > 0) best = m;
      }
      emit(ids_[i], ids_[best], ids_[j]);
      sides_.push_back({i, best});
      sides_.push_back({best, j});
    }
  }

  // The vertices the triangles use, by X and then Y, and the triangles.
  PlanOverlay Take() {
    PlanOverlay overlay;
    std::vector<OverlayVertex> vertices = vertices_.Take();
    std::vector<bool> used(vertices.size(), false);
    for (const auto& t : triangles_) {
      for (const std::int32_t c : t) used[static_cast<std::size_t>(c)] = true;
    }
    std::vector<std::int32_t> order;
    for (std::size_t k = 0; k < vertices.size(); ++k) {
      if (used[k]) order.push_back(static_cast<std::int32_t>(k));
    }
    std::sort(order.begin(), order.end(), [&](std::int32_t p, std::int32_t q) {
      const OverlayVertex& u = vertices[static_cast<std::size_t>(p)];
      const OverlayVertex& w = vertices[static_cast<std::size_t>(q)];
      return u.X < w.X || (u.X == w.X && u.Y < w.Y);
    });
    std::vector<std::int32_t> rank(vertices.size());
    overlay.Vertices.reserve(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
      rank[static_cast<std::size_t>(order[k])] = static_cast<std::int32_t>(k);
      overlay.Vertices.push_back(vertices[static_cast<std::size_t>(order[k])]);
    }
    for (auto& t : triangles_) {
      for (std::int32_t& c : t) c = rank[static_cast<std::size_t>(c)];
    }
    overlay.Triangles = std::move(triangles_);
    return overlay;
  }

 private:
  // Orders a convex polygon's corners in turn around the mean of them.
  static void inTurn(Polygon& polygon) {
    const OverlayVertex& first = polygon[0].v;
    double mx = 0, my = 0;
    for (const Candidate& c : polygon) mx += c.v.X - first.X, my += c.v.Y - first.Y;
    mx /= static_cast<double>(polygon.size());
    my /= static_cast<double>(polygon.size());
    const double x0 = first.X, y0 = first.Y;
    const auto angle = [&](const Candidate& c) { return pseudoAngle(c.v.X - x0 - mx, c.v.Y - y0 - my); };
    std::sort(polygon.begin(), polygon.end(),
              [&](const Candidate& p, const Candidate& q) { return angle(p) < angle(q); });
  }

  VertexRecord plan(std::int32_t id) const {
    const OverlayVertex& v = vertices_.At(id);
    return VertexRecord{v.X, v.Y, 0, 0};
  }

  void emit(std::int32_t a, std::int32_t b, std::int32_t c) {
    const int turn = Orientation(plan(a), plan(b), plan(c));
    if (turn == 0) return;  // rounding put the corners on one line: no area
    if (turn > 0) std::swap(b, c);
    triangles_.push_back({a, b, c});
  }

  CornerTable vertices_;
  std::vector<std::array<std::int32_t, 3>> triangles_;
  // Working lists of one polygon.
  std::vector<std::int32_t> ids_;
  std::vector<std::pair<std::size_t, std::size_t>> sides_;
};

// The plan area of a convex polygon in turn.
double areaOf(const Polygon& polygon) {
  double twice = 0;
  const OverlayVertex& o = polygon[0].v;
  for (std::size_t k = 2; k < polygon.size(); ++k) {
    const OverlayVertex& p = polygon[k - 1].v;
    const OverlayVertex& q = polygon[k].v;
    twice += (p.X - o.X) * (q.Y - o.Y) - (q.X - o.X) * (p.Y - o.Y);
  }
  return std::fabs(twice) / 2;
}

// A triangle's corners in plan, in X and then Y order, whatever their turn.
using PlanCorners = std::array<double, 6>;

PlanCorners planCorners(TriangleCorners t) {
  std::sort(t.begin(), t.end(), before);
  return {t[0].X + 0.0, t[0].Y + 0.0, t[1].X + 0.0, t[1].Y + 0.0, t[2].X + 0.0, t[2].Y + 0.0};
}

struct PlanCornersHash {
  std::size_t operator()(const PlanCorners& c) const {
    return static_cast<std::size_t>(PlanPositionHash(c[0], c[1]) ^ PlanPositionHash(c[2], c[3]) * 31 ^
                                    PlanPositionHash(c[4], c[5]) * 1009);
  }
};

// The overlay of the triangles of a with those of b; with `whole`, the triangles of a
// that b covers come out whole (the flag set), the others in their pieces.
PlanOverlay overlay(std::span<const TriangleCorners> a, std::span<const TriangleCorners> b, std::vector<bool>* whole) {
  std::vector<int> turnsB;
  std::vector<PlanBox> boxes;
  turnsB.reserve(b.size());
  boxes.reserve(b.size());
  for (const TriangleCorners& t : b) {
    turnsB.push_back(TurnOf(t));
    boxes.push_back(BoxOf(t));
  }
  const PlanBoxGrid grid(boxes);
  // A triangle of a that is one of b's is covered whole at once.
  std::unordered_set<PlanCorners, PlanCornersHash> sameAsB;
  for (std::size_t k = 0; whole != nullptr && k < b.size(); ++k) {
    if (turnsB[k] != 0) sameAsB.insert(planCorners(b[k]));
  }
  Overlay overlay;
  std::vector<std::int32_t> meeting;
  Polygon polygon;
  std::vector<Polygon> pieces;  // of one triangle of a
  if (whole != nullptr) whole->assign(a.size(), false);
  for (std::size_t i = 0; i < a.size(); ++i) {
    const TriangleCorners& ta = a[i];
    const int turnA = TurnOf(ta);
    if (turnA == 0) continue;
    if (whole != nullptr && sameAsB.count(planCorners(ta)) != 0) {
      (*whole)[i] = true;
      continue;
    }
    grid.Meeting(BoxOf(ta), meeting);
    // Where the pieces cover ta, up to the rounding of their areas, ta stays whole.
    const double area =
        std::fabs((ta[1].X - ta[0].X) * (ta[2].Y - ta[0].Y) - (ta[2].X - ta[0].X) * (ta[1].Y - ta[0].Y)) / 2;
    double covered = 0;
    pieces.clear();
    for (const std::int32_t j : meeting) {
      const auto k = static_cast<std::size_t>(j) - 1;
      if (turnsB[k] == 0 || !overlay.Meet(ta, turnA, b[k], turnsB[k], polygon)) continue;
      if (whole == nullptr) {
        overlay.Add(polygon);
        continue;
      }
      covered += areaOf(polygon);
      pieces.push_back(polygon);
      if (covered >= area * (1 - 1e-12)) break;
    }
    if (whole != nullptr && covered >= area * (1 - 1e-12)) {
      (*whole)[i] = true;
    } else {
      for (const Polygon& piece : pieces) overlay.Add(piece);
    }
  }
  return overlay.Take();
}

}  // namespace

PlanOverlay OverlayInPlan(const TriangleMesh& a, const TriangleMesh& b) {
  return overlay(CornersOf(a), CornersOf(b), nullptr);
}

double PlanArea(const PlanOverlay& overlay, const std::array<std::int32_t, 3>& triangle) {
  const OverlayVertex& a = overlay.Vertices[static_cast<std::size_t>(triangle[0])];
  const OverlayVertex& b = overlay.Vertices[static_cast<std::size_t>(triangle[1])];
  const OverlayVertex& c = overlay.Vertices[static_cast<std::size_t>(triangle[2])];
  return std::fabs((b.X - a.X) * (c.Y - a.Y) - (c.X - a.X) * (b.Y - a.Y)) / 2;
}

AreaClip ClipToArea(std::span<const TriangleCorners> a, std::span<const TriangleCorners> b) {
  AreaClip clip;
  clip.Pieces = overlay(a, b, &clip.Whole);
  return clip;
}

std::shared_ptr<TriangleMesh> OverlaySurface(const PlanOverlay& overlay, bool first) {
  auto mesh = std::make_shared<TriangleMesh>();
  const auto count = static_cast<std::int32_t>(overlay.Triangles.size());
  ReserveTables(*mesh, 0, count);
  std::vector<VertexRecord> points(1);
  points.reserve(overlay.Vertices.size() + 1);
  for (const OverlayVertex& v : overlay.Vertices) points.push_back(VertexRecord{v.X, v.Y, first ? v.ZA : v.ZB, 0});
  for (const auto& t : overlay.Triangles) {
    const VertexRecord& p = points[static_cast<std::size_t>(t[0]) + 1];
    const VertexRecord& q = points[static_cast<std::size_t>(t[1]) + 1];
    const VertexRecord& r = points[static_cast<std::size_t>(t[2]) + 1];
    mesh->AddTriangle(p.X, p.Y, p.Z, t[0] + 1, q.X, q.Y, q.Z, t[1] + 1, r.X, r.Y, r.Z, t[2] + 1);
  }
  AdoptPoints(*mesh, std::move(points));
  return mesh;
}

}  // namespace qorven
