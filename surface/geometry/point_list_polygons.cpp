/*
 * Builds polygon measures over a vertex table kept one-based (element 0 unused): an inside test,
 * winding direction, area with mean elevation, edge crossings and per-vertex differences. Most
 * methods first take checkedVertices, which gives a span whose indices match vertex numbers
 * 1..count.
 */
#include "surface/geometry/point_list.h"

#include <cmath>
#include <vector>

#include "surface/geometry/plane_geometry.h"
#include "surface/support/automation_error.h"
#include "surface/support/rounding.h"

namespace qorven {

std::span<const VertexRecord> PointList::checkedVertices() const {
  if (count < 0) Raise(errSubscriptOutOfRange);
  // An empty list with no table gives an empty span instead of reaching vertex(count).
  if (count == 0 && vertexTable_.empty()) return {};
  vertex(count);
  return std::span<const VertexRecord>(vertexTable_).first(static_cast<std::size_t>(count) + 1);
}

// Rounds a and b to integers before the cross product, so 2.4, 1, 3, 5 gives 2*5 - 1*3 = 7.
std::int32_t CrossSign(double a, double b, double c, double d) {
  // Beyond +-250.5 the rounded value only gives the sign, so the product is kept in
  // double precision instead of being rounded to 32 bits, which overflowed for
  // coordinates differing by more than about 46 km. Below that bound nothing changes.
  const double product = std::nearbyint(a) * d - std::nearbyint(b) * c;
  if (std::isnan(product)) Raise(errOverflow);
  if (product > 250.5) return 1;
  if (product < -250.5) return -1;
  return RoundToInt32(product);
}

bool PointList::IsPointInside(double X, double Y) const {
  const auto v = checkedVertices();
  std::vector<PlanPoint> ring;
  ring.reserve(v.size());
  for (std::int32_t i = 1; i <= count; ++i) ring.push_back(PlanPoint{v[i].X, v[i].Y});
  // The ring is closed by repeating vertex 1, which is why count + 1 points are passed.
  if (count > 0) ring.push_back(PlanPoint{v[1].X, v[1].Y});
  std::int16_t code = 0;
  PointInPolygon(ring, count + 1, X, Y, code);
  // Only codes above 1 count as inside, so codes 0 and 1 give false.
  return code > 1;
}

// Decides winding by majority vote over the turns at consecutive vertex triples; for four vertices
// these are (1,2,3), (2,3,4) and (3,4,1).
bool PointList::IsCCWPoly() const {
  const auto v = checkedVertices();
  std::int32_t left = 0;
  std::int32_t right = 0;
  for (std::int32_t i = 1; i < count; ++i) {
    const std::int32_t k = i + 1 == count ? 1 : i + 2;
    const double dx1 = v[i + 1].X - v[i].X;
    const double dy1 = v[i + 1].Y - v[i].Y;
    const double dx2 = v[k].X - v[i].X;
    const double dy2 = v[k].Y - v[i].Y;
    if (CrossSign(dx1, dy1, dx2, dy2) > 0) {
      ++left;
    } else {
      // A zero cross product counts as a right turn, while a tie in votes counts as
      // counterclockwise.
      ++right;
    }
  }
  return left >= right;
}

// Uses the trapezoid (shoelace) sum; a unit square (0,0),(1,0),(1,1),(0,1) gives 0 + 0 + 1 + 0 =
// 1.
void PointList::GetSurfaceArea(double& area, double& MidElevation) const {
  if (count < 1) Raise(errSubscriptOutOfRange);  // the closing edge addresses vertex 1
  const auto v = checkedVertices();
  const auto trapezoid = [](const VertexRecord& a, const VertexRecord& b) { return (a.Y + b.Y) * (a.X - b.X) / 2; };
  double sum = 0;
  for (std::int32_t i = 1; i < count; ++i) sum += trapezoid(v[i], v[i + 1]);
  sum += trapezoid(v[count], v[1]);
  double zSum = 0;
  for (std::int32_t i = 1; i <= count; ++i) zSum += v[i].Z;
  area = std::fabs(sum);
  MidElevation = zSum / count;
}

bool PointList::GetIntersectingPoint(double x1, double y1, double x2, double y2, double& XI, double& YI,
                                     bool CheckOnly) const {
  std::int32_t idx1 = 0;
  std::int32_t idx2 = 0;
  return GetIntersectingPoint(x1, y1, x2, y2, XI, YI, CheckOnly, idx1, idx2, 1);
}

bool PointList::GetIntersectingPoint(double x1, double y1, double x2, double y2, double& XI, double& YI, bool CheckOnly,
                                     std::int32_t& Idx1, std::int32_t& Idx2, std::int32_t NumberOfIntersection) const {
  const auto v = checkedVertices();
  std::int32_t found = 0;
  // Only the open edges 1..count-1 are tested; there is no closing edge.
  for (std::int32_t i = 1; i < count; ++i) {
    const VertexRecord& a = v[i];
    const VertexRecord& b = v[i + 1];
    if (!SegmentsIntersect(x1, y1, x2, y2, a.X, a.Y, b.X, b.Y)) continue;
    // XI and YI are rewritten at every crossing met, so on failure they hold the last crossing,
    // and with CheckOnly they are never touched.
    if (!CheckOnly) SegmentIntersection(x1, y1, x2, y2, a.X, a.Y, b.X, b.Y, XI, YI);
    if (++found == NumberOfIntersection) {
      Idx1 = i;
      Idx2 = i + 1;
      return true;
    }
  }
  // Fewer crossings than asked for is a failure, whatever the last edge did.
  Idx1 = count > 1 ? count : 1;
  Idx2 = Idx1 + 1;
  return false;
}

std::shared_ptr<PointList> PointList::ComparePointLists(const PointList& Pt) const {
  if (Pt.count != count) return nullptr;
  const auto mine = checkedVertices();
  const auto theirs = Pt.checkedVertices();
  auto differences = std::make_shared<PointList>();
  for (std::int32_t i = 1; i <= count; ++i) {
    differences->AddVertex(mine[i].X - theirs[i].X, mine[i].Y - theirs[i].Y, mine[i].Z - theirs[i].Z);
  }
  return differences;
}

}  // namespace qorven
