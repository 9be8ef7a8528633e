#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "surface/geometry/property_tables.h"
#include "surface/support/types.h"
#include "surface/support/variant.h"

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
  // extents. No test for duplicates. Raises Overflow (6) past 2 147 483 647 vertices,
  // and Out of memory (7), nothing added, when a count written past the table would
  // grow it by more than TableGrowthBudget vertices.
  void AddVertex(double X, double Y, double z, double t = 0);
  // Makes room for n vertices in all, so that adding up to that many allocates once.
  void Reserve(std::int32_t n);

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


  // ---- Polygon tests, hull and overlap outline ----
  // These read the list in plan and change nothing. IsPointInside and GetSurfaceArea
  // close the ring themselves; the others use only the edges between consecutive
  // vertices 1..count. None sets LastErrorCode.

  // Whether PointInPolygon places (X, Y) inside the ring of vertices 1..count closed
  // by vertex 1, on one of its edges or within 0.001 of a vertex. False for fewer
  // than two vertices.
  bool IsPointInside(double X, double Y) const;

  // Whether the list turns left at least as often as right: each vertex i and its
  // next two (wrapping to vertex 1 for the last edge) vote by CrossSign; a zero or
  // rounded-away turn votes right. True for fewer than two vertices.
  bool IsCCWPoly() const;

  // area: the absolute shoelace area of the ring closed by vertex 1; MidElevation:
  // the mean Z of vertices 1..count. An empty list raises Subscript out of range (9).
  void GetSurfaceArea(double& area, double& MidElevation) const;

  // A new csHull list of the convex hull, clockwise, starting after the first
  // vertex of smallest X and ending with it, each vertex once (X, Y, Z and T of the
  // list's vertices); collinear vertices on a hull edge are kept or skipped by
  // index order. When the walk cannot close (a single position, or a walk longer
  // than count) the four corners of the stored extents at the minimum Z, from
  // (min X, min Y) clockwise. None (an empty pointer) for an empty list.
  std::shared_ptr<PointList> GetConvexHull() const;

  // Looks for the NumberOfIntersection-th edge, in edge order, that the segment
  // (x1, y1)-(x2, y2) meets (touching counts). Unless CheckOnly, each crossing
  // found on the way is written into XI, YI (the crossing of the two lines; kept
  // for collinear edges). True only when that crossing was found; Idx1 is then its
  // edge and Idx2 = Idx1 + 1; when the scan runs through, Idx1 = count (1 for fewer
  // than two vertices) and Idx2 = Idx1 + 1.
  bool GetIntersectingPoint(double x1, double y1, double x2, double y2, double& XI, double& YI,
                            bool CheckOnly = false) const;
  bool GetIntersectingPoint(double x1, double y1, double x2, double y2, double& XI, double& YI, bool CheckOnly,
                            std::int32_t& Idx1, std::int32_t& Idx2, std::int32_t NumberOfIntersection = 1) const;

  // A new tdPoint list of the vertex-by-vertex differences (this minus Pt, in X, Y
  // and Z; T the ordinal); none when the counts differ.
  std::shared_ptr<PointList> ComparePointLists(const PointList& Pt) const;

  // The outline of the overlap of this outline and PLPolygon (both closed by a
  // last vertex that repeats the first): the pieces of each one's edges that lie
  // inside the other, chained from the first piece into a new tdPolyline list. None
  // when fewer than two pieces were found (disjoint outlines).
  std::shared_ptr<PointList> BooleanXOR(const PointList& PLPolygon) const;

  // ---- Offset band, resizing and relations ----
  // None sets LastErrorCode.

  // Replaces an open polyline by the closed outline of the band between it and its
  // parallel at Thickness (to the right of the direction of travel for a positive
  // Thickness): vertices within 0.05 of the last kept one are dropped first, then
  // the list becomes the n kept vertices, their n offset points in reverse and
  // the first vertex again (2n + 1 vertices, T the ordinal, Model tdPolyline). Does
  // nothing for an empty list, for tdPoint, tdPolygon, csHull and csHole, and for
  // Thickness 0. Raises Overflow (6) beyond 32 767 kept vertices and Subscript out
  // of range (9) when fewer than two remain, the list then left with the kept
  // vertices. Mode is not used.
  void OffSet(double Thickness, std::int32_t Mode = 0);

  // Makes a tdPolyline of two or more vertices |size| long in plan: cut inside the
  // edge where the running length passes |size| (that edge's end vertex moves and
  // later vertices go), or, when the polyline is not longer, its last edge
  // lengthened. A moved vertex has Z and T 0; the extents are not updated. Does
  // nothing for other kinds or fewer than two vertices.
  void ResizePolyLine(double size);

  // The first conflict between this list (M) and the constraint pCon (C), each
  // taken as a point set (tdPoint), a closed outline (tdPolygon, csHull, csHole) or
  // an open polyline: 1 coincident vertices (within 0.001, bound excluded),
  // 2 crossing edges, 3 a vertex of M on an edge of C, 4 a vertex of C on an edge of
  // M; PointWithError is then the vertex of M involved. When M is a point set and C
  // is not: 5 with PointWithError the number of vertices of C that M lacks.
  // 0 when none; PointWithError is then unchanged.
  std::int32_t PointListRelations(const PointList& pCon) const;
  std::int32_t PointListRelations(const PointList& pCon, std::int32_t& PointWithError) const;

  // ---- Properties, binary files and cloning ----
  // Property keys compare without regard to case, by the library's one fixed
  // Unicode case fold; a stored key keeps the spelling of its first let. None of
  // these reads or sets LastErrorCode.

  // The value of `key` in the property set of vertex Index (set 0 is a spare);
  // empty when the set or the key does not exist. Raises Subscript out of range (9)
  // for a negative Index, and for Index 0 before any set exists.
  Variant PointProperty(std::int32_t Index, const std::string& key) const;
  // Sets `key` of set Index to value, growing the sets to Index when needed (any
  // Index from 0 upward, also beyond count). Same errors as PointProperty, and Out of
  // memory (7), nothing set, for an Index more than TableGrowthBudget sets past them.
  void SetPointProperty(std::int32_t Index, const std::string& key, const Variant& value);
  // The value of the object-level property `key`; empty when none.
  Variant ClassProperty(const std::string& key) const;
  void SetClassProperty(const std::string& key, const Variant& value);

  // Writes the list's binary file: Model, the stored extents, Tag, Color,
  // Elevation, count, the two property counts, vertices 0..count, then the property
  // sets and the object-level entries when there are any. The file is replaced
  // whole once written (a failure leaves the old one). Raises Type mismatch (13)
  // for a Tag or property value that is an object, Overflow (6) for a text beyond
  // 65 535 bytes, Subscript out of range (9) when count exceeds the vertex table
  // and Path/File access error (75) when the file cannot be written.
  void SaveToBinary(const std::string& file) const;
  void SaveToBinary(std::ostream& out) const;
  // Reads a binary file into the list, replacing Model, the extents (as stored),
  // Tag, Color, Elevation, the vertices and both property tables; LastErrorCode and
  // Selected stay. A file that ends early, or holds a count its bytes cannot, raises
  // Input past end of file (62); an unknown value type raises Type mismatch (13);
  // the list is then unchanged. A missing file raises File not found (53).
  void LoadFromBinary(const std::string& file);
  void LoadFromBinary(std::istream& in);

  // The properties file: the two counts, sets 0..n and entries 0..m (an absent
  // table as one empty element). The file is replaced whole. Errors as SaveToBinary.
  void WriteProperties(const std::string& file) const;
  void WriteProperties(std::ostream& out) const;
  // Replaces both property tables from a properties file; nothing else changes.
  // Errors as LoadFromBinary.
  void ReadProperties(const std::string& file);
  void ReadProperties(std::istream& in);

  // A new list with the vertices (appended in order, so a T of 0 becomes the new
  // ordinal), Model and both property tables (Deleted flags included, object values
  // shared). Elevation, Color, Tag, Selected and LastErrorCode start afresh.
  std::shared_ptr<PointList> Clone() const;

 private:
  // Vertex i, checked against the real table.
  VertexRecord& vertex(std::int32_t i);
  const VertexRecord& vertex(std::int32_t i) const;
  bool isClosedKind() const;
  double length(bool in3D) const;

  // The property tables, held apart and made on first change: most lists never hold a
  // property, and an overlay hands back millions of two-vertex lists. Until then they
  // read as tables just made. Copies are deep.
  class SeparateTables {
   public:
    SeparateTables() = default;
    SeparateTables(const SeparateTables& other)
        : tables_(other.tables_ ? std::make_unique<PropertyTables>(*other.tables_) : nullptr) {}
    SeparateTables(SeparateTables&&) noexcept = default;
    SeparateTables& operator=(const SeparateTables& other) {
      if (this != &other) tables_ = other.tables_ ? std::make_unique<PropertyTables>(*other.tables_) : nullptr;
      return *this;
    }
    SeparateTables& operator=(SeparateTables&&) noexcept = default;
    SeparateTables& operator=(PropertyTables tables) {
      written() = std::move(tables);
      return *this;
    }
    ~SeparateTables() = default;

    const PropertyTables* operator->() const { return &read(); }
    PropertyTables* operator->() { return &written(); }
    operator const PropertyTables&() const { return read(); }
    operator PropertyTables&() { return written(); }

   private:
    const PropertyTables& read() const;
    PropertyTables& written();

    std::unique_ptr<PropertyTables> tables_;
  };

  std::vector<VertexRecord> vertexTable_;  // 0..count; empty until the first vertex
  ExtentsRecord listExtents_;
  SeparateTables properties_;  // per-vertex sets and object-level entries

  // Vertices 0..count, checked against the real table; empty for an empty list
  // that never had a table.
  std::span<const VertexRecord> checkedVertices() const;

  std::int32_t reduceInBoxes(double xTol, double yTol);
  std::int32_t reduceByRadius(std::int32_t Mode, double Radius);
  // Sets T of every vertex j that joined another (owner[j] != 0) to mark and flags its
  // property set deleted.
  void markJoined(const std::vector<std::int32_t>& owner, double mark);
  // Rebuilds the table from vertices 1..n whose T is not mark, in order, and sets count;
  // with letMessageLoopRun, the message loop may run after a vertex is copied.
  void keepUnmarked(std::int32_t n, double mark, bool letMessageLoopRun);
  friend struct PointListThinningProbe;  // the tests attach property sets
};

// Whether v lies in the search box of FindPoint(X, Y, Tolerance, z): X +- Tolerance and
// Y +- Tolerance, bounds included, and Z within z +- Tolerance when z > 0, else within
// +-1E+30.
bool InFindPointBox(const VertexRecord& v, double X, double Y, double Tolerance, double z);

// Vertices 1..count of the list (X, Y, Z and T), at 0..count-1; none for a count below
// 1. Raises Subscript out of range (9) when the list's table holds fewer.
std::vector<VertexRecord> VerticesOf(const PointList& list);

// The foot of the perpendicular from P onto the line AB (Z and T 0). Sloped lines
// are handled by rotating through the single-precision direction of AB, so the foot
// lies slightly off the line on long edges.
VertexRecord PerpendicularFoot(const VertexRecord& A, const VertexRecord& B, const VertexRecord& P);

// ---- Module routines of the polygon tests and the overlap outline ----

// The sign of the cross product of (a, b) and (c, d), from r = round(round(a) x d -
// round(b) x c) (halves to even): -1 when r < -250, +1 when r > 250, else r.
// Large coordinates give the sign, never an overflow. Raises Overflow (6) when the
// product is not a number.
std::int32_t CrossSign(double a, double b, double c, double d);

// A piece of outline: BooleanXOR collects them, SegmentsToPolyline chains them.
struct SegmentRecord {
  VertexRecord start;
  VertexRecord end;  // its X becomes 1E+30 once the chaining has used the piece
};

// Chains pieces 1..n (pieces[0] is piece 1) into a new tdPolyline: from piece 1, each
// next piece is the first unused one whose start coincides in three dimensions
// (SamePoint3D) with the current end; the chain's last end closes it. Pieces it
// does not reach are dropped. Marks the pieces it uses. None when n < 2; raises
// Subscript out of range (9) when pieces holds fewer than n.
std::shared_ptr<PointList> SegmentsToPolyline(std::span<SegmentRecord> pieces, std::int32_t n);

// ---- Module routines of the offset band and resizing ----

// P moved by d at right angles to the line AB, to the right of the direction A->B
// for d > 0 (Z and T 0). Sloped lines are handled by rotating through the
// single-precision direction of AB; lines within 0.001 of vertical or horizontal
// shift along an axis.
VertexRecord OffsetVertex(const VertexRecord& A, const VertexRecord& B, const VertexRecord& P, double d);

// The offset points R(1..n) (R[i - 1]) of the polyline V(1..n) (V[i - 1]) at side x d:
// the ends of the offset of the first and last edges, and at every inner vertex the
// crossing of the offset lines of its two edges, or the vertex's own offset when
// they are parallel. When V(1) and V(n) coincide exactly in plan (n >= 3), R(1) and
// R(n) are both the crossing of the offset lines of the first and last edges, unless
// those are parallel. Each R(i)
// has the Z of V(i) and T 0. False, R unchanged, when n <= 1; raises Subscript out
// of range (9) when V holds fewer than n vertices.
bool OffsetPolyline(std::span<const VertexRecord> V, std::int16_t n, double d, std::int32_t side,
                    std::vector<VertexRecord>& R);

// The point on the line A->B at distance d from A (mode 0) or L + d (mode 1, L the
// plan length of AB); a negative distance goes back from A. All zeros when A and B
// coincide in plan. Z and T 0.
VertexRecord ResizeSegment(const VertexRecord& A, const VertexRecord& B, double d, std::int32_t mode);

}  // namespace qorven
