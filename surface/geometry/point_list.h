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

// The foot of the perpendicular from P onto the line AB (Z and T 0). Sloped lines
// are handled by rotating through the single-precision direction of AB, so the foot
// lies slightly off the line on long edges.
VertexRecord PerpendicularFoot(const VertexRecord& A, const VertexRecord& B, const VertexRecord& P);

}  // namespace qorven
