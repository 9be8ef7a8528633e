#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "surface/geometry/property_tables.h"
#include "surface/geometry/types.h"
#include "surface/geometry/variant.h"

namespace qorven {

// The library's one container of vertices: a point set, polyline, polygon,
// boundary, hole, break line, contour line, section or hull, as Model says.
//
// Indexes are 1-based; vertex 0 is a spare element, never a vertex. The public
// fields are plain: writing one triggers nothing (writing count resizes nothing,
// and an access beyond the real table raises Subscript out of range (9)).
// Derived state is not kept current by the editing operations: the extents after
// RemovePoint, ChangePoint and InsertVertex stay as they were until UpdateBounds.
// Property sets are tied to vertices by index only.
class PointList : public AutomationObject {
 public:
  cEnumModel Model = tdPoint;
  double Elevation = 0;  // level of a contour line
  std::int32_t count = 0;
  cExitCodes LastErrorCode = ecNoErrors;
  bool Selected = false;  // for the caller; never read or saved by the library
  std::int32_t Color = 0;
  Variant Tag;

  PointList();
  const char* ClassName() const override { return "PointList"; }

  // ---- Data model and editing ----

  // Appends (X, Y, z) with T = t, or T = the new count when t is 0, and grows the
  // extents. No test for duplicates. Raises Overflow (6) past 2 147 483 647 vertices.
  void AddVertex(double X, double Y, double z, double t = 0);

  // Writes vertex idx into X, Y, z (and t) when 1 <= idx <= count; otherwise writes
  // nothing. A negative idx raises Subscript out of range (9).
  void GetPoint(std::int32_t idx, double& X, double& Y, double& z) const;
  void GetPoint(std::int32_t idx, double& X, double& Y, double& z, double& t) const;

  // Replaces the given fields of vertex idx (1..count, else nothing happens). Every
  // given value is converted first; one that does not convert raises Type mismatch
  // (13) and changes nothing. On a closed kind (tdPolygon, csHull, csHole) changing
  // vertex 1 copies it onto vertex count (T then count), changing vertex count
  // copies it onto vertex 1 (T then 1). The extents are not updated.
  void ChangePoint(std::int32_t idx, const std::optional<Variant>& X = {}, const std::optional<Variant>& Y = {},
                   const std::optional<Variant>& z = {}, const std::optional<Variant>& t = {});

  // Removes vertex Index (1..count; 0 or beyond count does nothing) and its property
  // set; later vertices move down and keep their T. Extents are not updated. A
  // negative Index raises Subscript out of range (9).
  void RemovePoint(std::int32_t Index);

  // The first vertex within the box X +- Tolerance, Y +- Tolerance (bounds
  // included) and, when z > 0, z +- Tolerance; 0 when none.
  std::int32_t FindPoint(double X, double Y, double Tolerance = PointTolerance, double z = 0) const;

  // The stored extents, not recomputed.
  void GetExtents(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax) const;

  // Purges the property sets flagged deleted, sizes the property-set table to
  // 0..count and recomputes the extents.
  void UpdateBounds();

  // Puts (X, Y, zMean) with T = 0 before vertex 1 when X is below every vertex X,
  // after the last when above, else into the nearest edge whose perpendicular foot
  // lies on it and closer than MinRadius. False with ecGeneralFailure when no edge
  // takes it. Extents and property sets are not touched.
  bool InsertVertex(double X, double Y, double MinRadius = NoValue, double zMean = 0);

  // Appends the vertices of Plist (its count at the start) and runs UpdateBounds;
  // False with ecWrongFormat, nothing added, when the kinds differ.
  bool MergePointList(const PointList& Plist);

  // Moves every vertex by (X, Y, z), then runs UpdateBounds.
  void Translate(double X, double Y, double z);

  // Reverses vertices 1..count; extents and property sets stay where they are.
  void InvertArray();

  // The plan length of the polyline; csHull and csHole add the closing edge.
  double Length() const;
  // The same in three dimensions.
  double Length3D() const;

  // ---- Thinning and duplicates ----
  //
  // Vertices a and b are near within R when |Xa - Xb| < R and |Ya - Yb| < R and, with
  // VerifyZ, |Za - Zb| < R: a square (or cubic) box, bound excluded; with R <= 0 no two
  // vertices are near, and a NaN or infinite difference is never near. A vertex is only
  // compared with the vertices after it and is marked by the first kept vertex near it,
  // so the first vertex of each group is the one kept. The results equal those of
  // comparing every vertex with every later one; a cell hash finds the candidates.
  // Each operation raises Subscript out of range (9) before changing anything when the
  // table holds fewer vertices than count.

  // Removes every vertex near an earlier kept vertex within Radius, and every vertex whose
  // T is -1 on entry; the others keep their order and T. With KeepsAverage, a kept vertex
  // that others joined takes the mean X, Y and Z of its group (its own coordinates, then
  // theirs in index order, summed and divided by the group size). The removed vertices
  // carry T = -1 while the message loop runs once after the marking; while the table is
  // rebuilt it runs again at most every 30 ms. Flags the property sets of the removed
  // vertices and runs UpdateBounds, which purges them. Returns count before minus count
  // after. No progress, no cancel.
  std::int32_t Decimate(double Radius, bool VerifyZ = false, bool KeepsAverage = false);

  // Never changes the list. CheckAll False: 1 when some two vertices are near within
  // Radius (T not consulted), else 0; DupIndexes is not written. CheckAll True: finds the
  // vertices Decimate would mark (vertices whose T is -1 stay out of the comparisons) and
  // returns their number; DupIndexes becomes the indexes of those vertices and of the
  // ones whose T is -1, ascending, each followed by "|" ("4|9|"), or "" when there is none.
  std::int32_t CheckForDuplicates(double Radius, bool VerifyZ = false, bool CheckAll = false) const;
  std::int32_t CheckForDuplicates(double Radius, bool VerifyZ, bool CheckAll, std::string& DupIndexes) const;

  // Thins the list. LastErrorCode is first reset to ecNoErrors; a Mode other than 1, 2 or
  // 3 sets ecMissingData and changes nothing. Returns the number of vertices removed.
  // The extents are not recomputed.
  // Mode 1: removes every vertex within the open box |dX| < xTol, |dY| < yTol of an earlier
  //   kept vertex, and every vertex whose T is -1; needs xTol > 0 and yTol > 0, else
  //   ecMissingData. Flags the property sets of the removed vertices for the next
  //   UpdateBounds; the result counts the vertices whose T was -1 too. No progress, no cancel.
  // Modes 2 and 3 use r = Radius rounded half to even (Overflow (6) beyond 32 bits), which
  //   must satisfy 1 <= r <= the X and Y widths of the stored extents, else ecMissingData.
  //   Mode 2 removes every vertex closer than r in plan to an earlier kept vertex; mode 3
  //   removes every vertex with no later vertex within r (so always the last one).
  //   Vertices whose T is 1E+30 on entry are removed too, uncounted; the property sets of
  //   the removed vertices are removed with them. Marked vertices carry T = 1E+30 until
  //   removed. Reports progress on ActiveStatus() through a marking pass and a removal
  //   pass, then 100, and polls CancelRequested before each step: on a cancel, clears it,
  //   sets ecInterruptByUser and returns 0; vertices already removed stay removed and the
  //   others keep their own T.
  std::int32_t Reduce(std::int32_t Mode, double xTol, double yTol, double Radius);

 private:
  std::int32_t reduceInBoxes(double xTol, double yTol);
  std::int32_t reduceByRadius(std::int32_t Mode, double Radius);
  // Sets T of every vertex j that joined another (owner[j] != 0) to mark and flags its
  // property set deleted.
  void markJoined(const std::vector<std::int32_t>& owner, double mark);
  // Rebuilds the table from vertices 1..n whose T is not mark, in order, and sets count;
  // with letMessageLoopRun, the message loop may run after a vertex is copied.
  void keepUnmarked(std::int32_t n, double mark, bool letMessageLoopRun);
  friend struct PointListThinningProbe;  // the tests attach property sets

 private:
  // Vertex i, checked against the real table.
  VertexRecord& vertex(std::int32_t i);
  const VertexRecord& vertex(std::int32_t i) const;
  // Makes the table 0..newCount, keeping its contents.
  void resizeVertexTable(std::int32_t newCount);
  bool isClosedKind() const;
  double length(bool in3D) const;

  std::vector<VertexRecord> vertexTable_;  // 0..count; empty until the first vertex
  ExtentsRecord listExtents_;
  PropertyTables properties_;  // per-vertex sets and object-level entries
};

// Whether v lies in the search box of FindPoint(X, Y, Tolerance, z): X +- Tolerance and
// Y +- Tolerance, bounds included, and Z within z +- Tolerance when z > 0, else within
// +-1E+30.
bool InFindPointBox(const VertexRecord& v, double X, double Y, double Tolerance, double z);

// The foot of the perpendicular from P onto the line AB (Z and T 0). Sloped lines
// are handled by rotating through the single-precision direction of AB, so the foot
// lies slightly off the line on long edges.
VertexRecord PerpendicularFoot(const VertexRecord& A, const VertexRecord& B, const VertexRecord& P);

}  // namespace qorven
