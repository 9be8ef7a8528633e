#include <cmath>
#include <limits>
#include <memory>

#include "surface/geometry/plane_geometry.h"
#include "surface/tin/triangle_mesh.h"
#include "surface/triangulation/plan_point_set.h"
#include "surface/triangulation/triangulator.h"

namespace qorven {

namespace {

// The longest side the refined surface keeps.
constexpr double longestSide = 1000;

// Mode 0: the centre of the triangle's plan incircle, when its radius reaches Tolerance,
// at the mean of the surface's elevation there and the middle of the triangle's range.
void addIncircleCentre(const TriangleMesh& surface, const TriangleRecord& t, double Tolerance, PlanPointSet& set) {
  // A triangle without plan area has no incircle; a centre the bisectors cannot place
  // stays not a number.
  const double cross = (t.V2.X - t.V1.X) * (t.V3.Y - t.V1.Y) - (t.V3.X - t.V1.X) * (t.V2.Y - t.V1.Y);
  if (cross == 0) return;
  VertexRecord centre{std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(), 0, 0};
  double radius = 0;
  VertexRecord tangentAB, tangentBC, tangentCA;
  InscribedCircle(t.V1, t.V2, t.V3, centre, radius, tangentAB, tangentBC, tangentCA, false);
  if (std::isnan(centre.X)) return;
  if (!(Tolerance <= 0 || radius >= Tolerance)) return;
  const double zlow = MinD(MinD(t.V1.Z, t.V2.Z), t.V3.Z);
  const double zhigh = MaxD(MaxD(t.V1.Z, t.V2.Z), t.V3.Z);
  const double zmid = (zhigh - zlow) * 0.5 + zlow;
  const double zs = surface.InterpolateZ(centre.X, centre.Y, 0);
  set.Add(centre.X, centre.Y, (zs + zmid) / 2);
}

// The midpoint of the side from a to b at elevation z, unless a point of the set lies
// within 0.001 of it.
void offerMidpoint(const VertexRecord& a, const VertexRecord& b, double z, PlanPointSet& set) {
  const VertexRecord m = MidPoint(a, b);
  set.Offer(m.X, m.Y, z);
}

double planLength(const VertexRecord& a, const VertexRecord& b) { return Distance2D(a.X, a.Y, b.X, b.Y); }

// Mode 1: the midpoint of each side at least Tolerance long in plan (every side for 0).
void addSideMidpoints(const TriangleRecord& t, double Tolerance, PlanPointSet& set) {
  if (Tolerance < 0) return;
  const auto longEnough = [Tolerance](const VertexRecord& a, const VertexRecord& b) {
    return Tolerance == 0 || planLength(a, b) >= Tolerance;
  };
  if (longEnough(t.V1, t.V2)) offerMidpoint(t.V1, t.V2, (t.V1.Z + t.V2.Z) / 2, set);
  if (longEnough(t.V2, t.V3)) offerMidpoint(t.V2, t.V3, (t.V2.Z + t.V3.Z) / 2, set);
  if (longEnough(t.V3, t.V1)) offerMidpoint(t.V3, t.V1, (t.V3.Z + t.V1.Z) / 2, set);
}

// Mode 3: the midpoint of the strictly longest side of a triangle with a TriangleAngles
// value beyond Tolerance.
void addLongestSideMidpoint(const TriangleRecord& t, double Tolerance, PlanPointSet& set) {
  float a = TriangleAngles(t.V1, t.V2, t.V3);
  if (!(a > Tolerance)) a = TriangleAngles(t.V2, t.V1, t.V3);
  if (!(a > Tolerance)) a = TriangleAngles(t.V3, t.V1, t.V2);
  if (!(a > Tolerance)) return;
  const double l1 = planLength(t.V1, t.V2);
  const double l2 = planLength(t.V2, t.V3);
  const double l3 = planLength(t.V3, t.V1);
  const VertexRecord* from = nullptr;
  const VertexRecord* to = nullptr;
  if (l1 > l2 && l1 > l3) {
    from = &t.V1;
    to = &t.V2;
  } else if (l2 > l1 && l2 > l3) {
    from = &t.V2;
    to = &t.V3;
  } else if (l3 > l1 && l3 > l2) {
    from = &t.V3;
    to = &t.V1;
  }
  if (from == nullptr) return;
  const double z = (from->Z + to->Z) / 2;
  // An elevation of -999 or below adds no point.
  if (z > NoElevation) offerMidpoint(*from, *to, z, set);
}

}  // namespace

std::shared_ptr<TriangleMesh> TriangleMesh::MultiPass(const std::shared_ptr<Collection<PointList>>& Constr,
                                                      double Tolerance, std::int32_t Mode) const {
  Triangulator triangulator;
  PlanPointSet set;
  const std::int32_t pointTotal = PointCount;
  for (std::int32_t i = 1; i <= pointTotal; ++i) {
    const VertexRecord& p = point(i);
    set.Add(p.X, p.Y, p.Z, p.T);
  }
  for (const TriangleRecord& t : triangles()) {
    switch (Mode) {
      case 0:
        addIncircleCentre(*this, t, Tolerance, set);
        break;
      case 1:
        addSideMidpoints(t, Tolerance, set);
        break;
      case 3:
        addLongestSideMidpoint(t, Tolerance, set);
        break;
      default:
        break;
    }
  }
  triangulator.Initialise(set.Points(), Constr);
  return triangulator.GetTriangleMesh(longestSide);
}

}  // namespace qorven
