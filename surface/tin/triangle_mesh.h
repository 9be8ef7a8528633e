#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "surface/geometry/point_list.h"
#include "surface/geometry/property_tables.h"
#include "surface/support/collection.h"
#include "surface/support/types.h"
#include "surface/support/variant.h"

namespace qorven {

class NearPointSet;
class QuadMesh;
class TriangleGrid;
struct GridLines;

class ContourJob;

namespace contours {
struct ContourLevel;
class ContourSlicer;
}  // namespace contours

// A label stored with a surface. Only the binary surface file fills labels.
struct LabelRecord {
  double Elevation = 0;
  double X = 0;
  double Y = 0;
  // Two values that are loaded and saved and never read otherwise.
  double Reserved1 = 0;
  double Reserved2 = 0;
  float Angle = 0;

  friend bool operator==(const LabelRecord&, const LabelRecord&) = default;
};

// One side of one triangle in the edge list.
struct EdgeRecord {
  std::int32_t Vertex1 = 0;  // point index of the side's first end
  std::int32_t Vertex2 = 0;  // point index of its second end
  std::int32_t TriA = 0;     // the triangle the side belongs to
  bool Paired = false;       // matched with the entry of a neighbouring triangle
  std::int32_t TriB = 0;     // the neighbour across the side; 0 on the boundary

  friend bool operator==(const EdgeRecord&, const EdgeRecord&) = default;
};

// The triangulated surface (TIN): a table of points, a table of triangles that carry
// their own copies of their three vertices together with the indexes of the points
// they stand for, the extents of the points, named properties per triangle and per
// object, and stored labels.
//
// Indexes are 1-based; point 0 and triangle 0 are spare elements, never part of the
// surface. The public fields are plain: writing one triggers nothing (writing a count
// resizes nothing; an access beyond a real table raises Subscript out of range (9)). An
// append after a count written past its table grows the table to that count, and raises
// Out of memory (7), nothing added, when that is more than TableGrowthBudget records.
// Derived state is not kept current by the edits: the extents stay as they were after
// AddTriangle, ChangePoint, Translate and RemoveUnusedPoints until Reindex, and the
// edge list describes the triangles of the last GenerateEdgeList.
class TriangleMesh : public AutomationObject {
 public:
  // ==== Public fields ====

  cEnumModel Model = tdTriangleMesh;
  std::int32_t GroupCount = 0;  // never computed; saved and loaded
  std::int32_t PointCount = 0;
  std::int32_t TriangleCount = 0;
  Variant Tag;  // the surface name, for the programs
  std::int32_t EdgeColor = 0;
  std::int32_t FillColor = 0;
  cExitCodes LastErrorCode = ecNoErrors;
  std::int32_t EdgeCount = 0;  // 0 while the edge list is not built
  std::int32_t LabelCount = 0;

  // ==== Construction ====

  // An empty surface: no points, triangles, properties or labels; empty extents.
  TriangleMesh();
  const char* ClassName() const override { return "TriangleMesh"; }

  // ==== Points and triangles ====
  // None of these sets LastErrorCode.

  // Appends point (X, Y, z) with T = t, or T = its new index when t is 0, and grows
  // the extents. No test for duplicates. Raises Overflow (6) past 2 147 483 647 points.
  void AddPoint(double X, double Y, double z, double t = 0);

  // Writes point idx into X, Y, z (and t) when 1 <= idx <= PointCount; otherwise
  // writes nothing.
  void GetPoint(std::int32_t idx, double& X, double& Y, double& z) const;
  void GetPoint(std::int32_t idx, double& X, double& Y, double& z, double& t) const;

  // Appends a triangle with vertices (xk, yk, zk) and point indexes ik, colour 0,
  // group 0, not selected. Nothing is checked: the indexes need not match the points,
  // and the extents, edge list and property sets stay as they are. Raises Overflow
  // (6) past 2 147 483 647 triangles.
  void AddTriangle(double x1, double y1, double z1, std::int32_t i1, double x2, double y2, double z2, std::int32_t i2,
                   double x3, double y3, double z3, std::int32_t i3);

  // Makes room for the points and triangles a builder is about to add, so that the
  // tables grow once. Changes nothing a client can see.
  friend void ReserveTables(TriangleMesh& mesh, std::int32_t points, std::int32_t triangles);
  // Adds the points of `table` (element 0 a spare, then the points in order) exactly
  // as AddPoint would; a surface without points takes the table itself as its point
  // table, without a copy.
  friend void AdoptPoints(TriangleMesh& mesh, std::vector<VertexRecord> table);
  // See surface/tin/bulk_removal.h.
  friend void RemoveTrianglesUnder(TriangleMesh& mesh, const PointList& points,
                                   const std::function<void()>& afterEach);
  // See surface/tin/grid_lines.h.
  friend double PositionsOnTriangles(const TriangleMesh& surface, const GridLines& grid);

  // Writes the vertex coordinates of triangle idx when idx <= TriangleCount (idx 0
  // reads the spare triangle); writes nothing when idx > TriangleCount. A negative
  // idx raises Subscript out of range (9).
  void GetTriangle(std::int32_t idx, double& x1, double& y1, double& z1, double& x2, double& y2, double& z2, double& x3,
                   double& y3, double& z3) const;

  // The stored extents; +1E+30 minima and -1E+30 maxima when empty.
  void GetExtents(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax) const;

  // The extents of triangle Index's three vertices when Index is not 0 and at most
  // TriangleCount; otherwise writes nothing. A negative Index raises Subscript out of
  // range (9).
  void GetTriangleExtents(std::int32_t Index, double& xmin, double& ymin, double& zmin, double& xmax, double& ymax,
                          double& zmax) const;

  // Colour, group and selection of triangle Index, which may be any element of the
  // table, the spare triangle 0 included; beyond the table they raise Subscript out of
  // range (9). Selection is never saved.
  std::int32_t Color(std::int32_t Index) const;
  void SetColor(std::int32_t Index, std::int32_t value);
  std::int32_t Group(std::int32_t TriangleIndex) const;
  void SetGroup(std::int32_t TriangleIndex, std::int32_t value);
  bool Selected(std::int32_t Index) const;
  void SetSelected(std::int32_t Index, bool value);

  // ==== Named properties ====
  // Keys compare exactly, with case. Values are copied in and out; an object
  // reference is shared. A key that is not found reads as an empty value.

  // The first object-level entry with the key, or empty.
  Variant ClassProperty(const std::string& key) const;
  // Sets the first object-level entry with the key, or appends one.
  void SetClassProperty(const std::string& key, const Variant& value);

  // Empties key and value, then copies entry Index when Index <= the entry count
  // (Index 0 is the spare entry: empty key, empty value). A negative Index raises
  // Subscript out of range (9) once the two outputs are emptied.
  void ClassProperties(std::int32_t Index, std::string& key, Variant& value) const;

  // The property of triangle Index; empty when Index is beyond the property sets. The
  // sets are tied to triangles by index only, so Index may exceed TriangleCount.
  // A negative Index raises Subscript out of range (9).
  Variant TriProperty(std::int32_t Index, const std::string& key) const;
  // Sets the property of triangle Index, growing the property sets up to Index; Out of
  // memory (7), nothing set, for an Index more than TableGrowthBudget sets past them.
  void SetTriProperty(std::int32_t Index, const std::string& key, const Variant& value);

  // ==== Binary surface file ====
  // Little-endian, without signature or padding: the header (Model, Tag, colours,
  // GroupCount, the five table counts, the extents), then points 0..PointCount,
  // triangles 0..TriangleCount as point indexes with colour and group, and the
  // property sets, object properties and labels when their counts are above 0.
  // Strings are Windows-1252 on disk.

  // Writes the surface to the file: the new file replaces the old one only once it is
  // complete, so a failure leaves the old file as it was. Refuses, with
  // LastErrorCode = ecMissingData and nothing written, a surface whose file could not
  // be loaded back: triangle 1 without point indexes (all three 0) or a triangle whose
  // point index lies outside 0..PointCount. Otherwise LastErrorCode is left as it was.
  // Raises Overflow (6) for a point index beyond the 32-bit range, Subscript out of
  // range (9) when a count exceeds its table, Type mismatch (13) for a Tag or value
  // holding an object, and Path/File access error (75) when the file cannot be written.
  void SaveToBinary(const std::string& file);

  // Replaces the stored state with the file's: every triangle's vertices take X, Y and
  // Z of the points its indexes name, and those indexes in T (so the surface saves
  // back to the indexes read, whatever T the points carry); Selected flags are False. The edge
  // list, the contour result and LastErrorCode are not touched on success. A missing,
  // unreadable, truncated or inconsistent file (a count the file cannot hold, a point
  // index outside 0..PointCount) gives False with LastErrorCode = ecWrongFormat; the
  // header fields read before the failure (Model, Tag, colours, GroupCount) keep their
  // new values and the surface is left without points, triangles, properties or
  // labels. Never creates a file and raises nothing.
  bool LoadFromBinary(const std::string& file);

  // SaveToBinary and LoadFromBinary on a stream, with the same refusals and failures:
  // WriteBinary returns False when it refuses the surface.
  bool WriteBinary(std::ostream& out);
  bool ReadBinary(std::istream& in);

  // A new surface holding what this one's binary surface file would hold, re-indexed:
  // no Selected flag, edge list or contour result is carried, points that no triangle
  // uses are dropped and the copy's LastErrorCode is ecNoErrors. When this surface
  // cannot be saved (see SaveToBinary, which also sets this one's LastErrorCode) the
  // copy is empty. Progress reporting is off while it runs. Raises nothing.
  std::shared_ptr<TriangleMesh> Clone();

  // Writes the property sets 0..(upper bound in use) and the object-level entries
  // 0..(count) as a properties file, both tables whatever their counts, replacing the
  // file once complete. Raises file failures.
  void WriteProperties(const std::string& file);
  // Replaces both property tables with those of a properties file; nothing is compared
  // with TriangleCount. Raises File not found (53) and Input past end of file (62),
  // leaving the tables as they were.
  void ReadProperties(const std::string& file);

  // ==== Re-indexing ====

  // Rebuilds the point table from the triangles: resets LastErrorCode, purges the
  // property sets flagged Deleted, welds the triangle vertices that lie within 0.001
  // of each other in X, Y and Z (see vertex_welding.h), numbers the welded points in
  // order of first appearance and writes each vertex's point index into its T, then
  // recomputes the extents. Triangles keep their own coordinates; points that no
  // triangle uses are gone. Weld failures are raised and leave no points.
  void Reindex();

  // ==== Surface editing ====
  // Only the operations that say so re-index; the others leave the point indexes and
  // the extents as they were.

  // Keeps, in order and with their T, the points within 0.001 (strictly) in X, Y and
  // Z of some triangle vertex, and drops the others. Triangle point indexes are not
  // renumbered: they refer to the old numbering until Reindex.
  void RemoveUnusedPoints();

  // Removes triangle Index (1..TriangleCount; otherwise nothing changes) and its
  // property set; later triangles and their sets move down one place. Re-indexes when
  // a point of the removed triangle is no longer used by any triangle.
  void RemoveTriangle(std::int32_t Index);

  // Appends the points of TriMesh that match no point of this surface (each of
  // |dX|, |dY|, |dZ| < 0.001), then its triangles with point indexes 0 and their
  // colour and group, then re-indexes when DoReindex. Resets LastErrorCode first and
  // does nothing more when TriMesh is no object. Reports progress per point to
  // ActiveStatus (timer checked); on CancelRequested clears it and stops with
  // ecInterruptByUser, keeping the points appended so far and appending no triangle.
  // TriMesh may be this surface: its points then all match, and its triangles are
  // appended once.
  void MergeTriangleMesh(const std::shared_ptr<TriangleMesh>& TriMesh, bool DoReindex = true);

  // Moves point Index to (X, Y, z) with T = Index, and makes every triangle vertex
  // that carries index Index a copy of it. Nothing happens without triangles; a
  // surface never indexed (triangle 1's first vertex has index 0) is re-indexed first;
  // an Index beyond PointCount sets ecMissingData and changes nothing. Index 0 moves
  // the spare point; a negative Index raises Subscript out of range (9).
  void ChangePoint(std::int32_t Index, double X, double Y, double z);

  // Gives every point 1..PointCount the elevation newElevation(its elevation), as
  // ChangePoint on each point in turn would, in one pass over the triangles.
  void ChangeElevations(const std::function<double(double)>& newElevation);

  // Shifts every point by (X, Y, z) and makes every triangle vertex a copy of the
  // point its index names (index rounded half to even; 0 names the spare point). The
  // extents are not shifted. An index beyond the point table raises Subscript out of
  // range (9) before anything changes.
  void Translate(double X, double Y, double z);

  // Exchanges the first and third vertices of triangle Index (T included). Index 0
  // swaps within the spare triangle; beyond the table raises Subscript out of range (9).
  void InvertTriangleOrientation(std::int32_t Index);

  // Flips the side shared by the triangle under (x1, y1) and the one under (x2, y2)
  // (TriangleAt; where no triangle lies under a point, a triangle of three vertices at
  // (0, 0, 0) stands in and is never written). The shared vertices are those of the
  // first triangle whose X and Y equal, exactly, those of a vertex of the second (Z
  // ignored), taken pair by pair in the order (a1, b1), (a1, b2), ... (a3, b3); the
  // opposite vertices are those of a1, a2, a3, b1, b2, b3, in that order, whose X differs
  // from the X of both shared vertices and whose Y differs from the Y of both. When two
  // of each are found, the first triangle becomes (o1, o2, c1) and the second (o1, o2,
  // c2), each vertex with T = 1: the point indexes are stale until Reindex. Otherwise
  // nothing changes. A third shared or opposite vertex raises Subscript out of range (9)
  // and changes nothing, as two points in one triangle do, and most pairs of triangles
  // that share no side. Extents, colours, groups and selection stay.
  void SwapEdge(double x1, double y1, double x2, double y2);

  // ==== Triangle queries ====
  // Each triangle is judged by its own vertex coordinates, never by the point table,
  // and the first triangle in index order that takes a point decides. The answers are
  // those of a scan of triangles 1..TriangleCount; they come from a grid of the
  // triangles that the first query after a change to the triangles builds. None of
  // these sets LastErrorCode.

  // Whether (X, Y) lies in triangle idx by PointInPolygon on the open ring V1, V2, V3
  // (code 2, 3 or 4): within 0.001 of a vertex in X and in Y, on the side V1-V2 or
  // V2-V3, or inside. On the side V3-V1, away from the vertices, the angle sum is pi
  // itself and rounding decides. False when idx is outside 1..TriangleCount.
  bool PointInsideTriangle(std::int32_t idx, double X, double Y) const;

  // The first triangle for which PointInsideTriangle holds; 0 when none. Raises
  // Subscript out of range (9) when no triangle takes the point and TriangleCount
  // exceeds the triangle table.
  std::int32_t TriangleAt(double X, double Y) const;

  // The first triangle such that each given point lies within 0.001 (strictly) in X, Y
  // and, with CheckZ, Z of one of its vertices (several given points may match one
  // vertex); 0 when none. Raises as TriangleAt.
  std::int32_t FindTriangle(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
                            double z3, bool CheckZ = true) const;

  // The elevation at (X, Y) on the plane of the first triangle whose plan box holds the
  // point and whose closed ring V1, V2, V3, V1 gives PointInPolygon a code above 1 (on a
  // vertex, on a side or inside); 0 when that triangle has no plan area; DefaultValue
  // when no triangle holds the point. Never raises: triangles beyond the triangle table
  // are passed over.
  double InterpolateZ(double X, double Y, double DefaultValue = 0) const;

  // The elevation at (X, Y) on the plane of triangle TriIndex, whether or not the point
  // lies in it; V1's Z when the triangle has no plan area; 0 when TriIndex is 0 or
  // beyond TriangleCount. A negative TriIndex raises Subscript out of range (9).
  double GetZ(std::int32_t TriIndex, double X, double Y) const;

  // ==== Triangle measures ====
  // Of one triangle, by its own vertices; plan measures use X and Y only. An index of a
  // triangle beyond the triangle table raises Subscript out of range (9).

  // 0 when Index is outside 1..TriangleCount; else 1 when V1, V2, V3 run anticlockwise
  // in plan or have no plan area, -1 when they run clockwise.
  std::int32_t GetTriangleOrientation(std::int32_t Index) const;

  // The unit normal (V2 - V1) x (V3 - V1); (0, 0, 0) for a triangle without area.
  // Writes nothing when Index is outside 1..TriangleCount.
  void GetTriangleNormal(std::int32_t Index, double& nx, double& ny, double& nz) const;

  // The slope in percent from the lowest vertex to the highest: their rise over their
  // plan distance x 100, or 0 when they differ by less than 0.001 in Z. The highest is
  // V2 when V1.Z <= V2.Z, else V1, then V3 when strictly higher; the lowest is V2 when
  // V2.Z <= V1.Z, else V1, then V3 when strictly lower. Index may be any element of the
  // table (0 gives 0). A rise between two vertices at one plan position raises Division
  // by zero (11).
  double GetTriangleSlope(std::int32_t Index) const;

  // The angles at V1, V2 and V3 in degrees, each 360 minus the anticlockwise angle from
  // the side to the next vertex to the side to the previous one (TriangleVertexAngle):
  // the interior angles of a clockwise triangle, 360 minus them for an anticlockwise
  // one; 360 at a degenerate corner. A level side counts as raised by 0.01 at its far
  // end, on a copy: the surface is not changed. i may be any element of the table.
  void GetTriDegrees(std::int32_t i, float& Angle1, float& Angle2, float& Angle3) const;

  // The plan incircle of triangle IndexOfTriangle (InscribedCircle of V1, V2, V3): its
  // centre (left as it was when the bisectors are parallel), radius and tangent points on
  // the sides V1-V2, V2-V3 and V3-V1. Writes nothing when IndexOfTriangle is outside
  // 1..TriangleCount.
  void GetBestFitInscribedCircle(std::int32_t IndexOfTriangle, double& xCenter, double& yCenter,
                                 double& Radius) const;
  void GetBestFitInscribedCircle(std::int32_t IndexOfTriangle, double& xCenter, double& yCenter, double& Radius,
                                 double& xTangentAB, double& yTangentAB, double& xTangentBC, double& yTangentBC,
                                 double& xTangentCA, double& yTangentCA) const;

  // The plan circumcircle of triangle IndexOfTriangle: its centre and its radius, the
  // plan distance from V1. Writes nothing when IndexOfTriangle is outside
  // 1..TriangleCount or the vertices are collinear in plan.
  void GetCircumCenter(std::int32_t IndexOfTriangle, double& xCenter, double& yCenter, double& Radius) const;

  // Checks that triangle i is an element of the table (the spare triangle 0 included)
  // and does nothing else.
  void DebugTriangle(std::int32_t i) const;

  // Adds the measures of triangle idx to the caller's running totals: its plan area to
  // Surface, its plan perimeter to Perimeter, and to Volume the prism between the
  // triangle and the level BaseVolumeLevel, (mean Z - BaseVolumeLevel) x plan area, which
  // subtracts where the triangle lies below the level. Nothing happens when idx is
  // outside 1..TriangleCount.
  void TriangleInfo(std::int32_t idx, double& Surface, double& Perimeter, double& Volume,
                    double BaseVolumeLevel = 0) const;

  // The volume between the surface and the level BaseElevation: the sum of TriangleInfo's
  // prisms over every triangle, parts below the level counting negative; 0 without
  // triangles.
  double Volume(double BaseElevation) const;

  // ==== Edges, labels and plain lists ====
  // The edge list is built on demand and not kept current: after an edit it describes
  // the triangles of the last GenerateEdgeList until it is rebuilt.

  // Rebuilds the edge list: three entries per triangle, in triangle order, for its sides
  // V1-V2, V2-V3 and V3-V1 with the point indexes of their ends (T rounded half to
  // even); then each entry, in order, that is still unpaired is paired with the first
  // unpaired entry of another triangle with the same two ends, in either order, and each
  // names the other's triangle as TriB. Where three or more triangles share a side the
  // first two entries pair and the others stay boundary entries. EdgeCount becomes
  // 3 x TriangleCount. Raises Subscript out of range (9) when TriangleCount exceeds the
  // triangle table and Overflow (6) for an index beyond 32 bits, with EdgeCount 0.
  void GenerateEdgeList();

  // Writes the fields of entry Index when 1 <= Index <= EdgeCount; otherwise writes
  // nothing. An entry beyond the edge table raises Subscript out of range (9).
  void GetEdge(std::int32_t Index, std::int32_t& TriA, std::int32_t& TriB, std::int32_t& Vertex1,
               std::int32_t& Vertex2) const;

  // The outer boundary as one polyline (Model tdPolyline), or no object when the edge
  // list has fewer than two boundary entries. Runs GenerateEdgeList first when
  // ForceRebuildEdgeList is True or EdgeCount is 0; otherwise uses the edge list as it
  // is. The boundary entries, in order, are sides from the point of Vertex1 to the point
  // of Vertex2; the chain starts with the first and goes on each time with the first
  // unused side that starts within 0.001 (strictly) in X, Y and Z of where the last one
  // ended, until none does; it holds the start of every side taken and the end of the
  // last, each with T = its ordinal. A surface whose triangles all share one orientation
  // gives its outer ring closed (the first vertex repeated at the end); of a surface
  // with holes or several parts only the ring through the first boundary entry comes
  // back. A point index beyond the point table (a list built before points were dropped)
  // or an EdgeCount beyond the edge table raises Subscript out of range (9).
  std::shared_ptr<PointList> GetConcaveHull(bool ForceRebuildEdgeList = false);

  // Writes X, Y, Elevation and Angle of label Index when Index <= LabelCount (0 reads
  // the spare label: zeros); writes nothing when Index > LabelCount. A negative Index,
  // or one beyond the label table, raises Subscript out of range (9).
  void GetLabel(std::int32_t Index, double& X, double& Y, double& Elevation, float& Angle) const;

  // A new point list (Model tdPoint) of points 1..PointCount, in order, with their T (a
  // T of 0 becomes the ordinal).
  std::shared_ptr<PointList> GetPointList() const;

  // Writes the point indexes of V1, V2 and V3 of triangle Index (T rounded half to
  // even) when 1 <= Index <= TriangleCount; otherwise writes nothing.
  void GetTriangleIndexes(std::int32_t Index, std::int32_t& IndexA, std::int32_t& IndexB,
                          std::int32_t& IndexC) const;

  // ==== Contour lines ====

  // The contour lines of the surface at the levels zStart, zStart + OffSet, ... (each
  // the previous level plus OffSet) while they stay at or below the highest Z of the
  // extents (at or above it for a negative OffSet); zStart -999 exactly starts at the
  // lowest Z of the extents.
  //
  // Each level cuts every triangle by the CONREC case table (conrec_cases.h): a flat
  // triangle gives nothing, and an edge on the level gives a segment only in the cases
  // 2 to 9, so whether it is drawn depends on the triangle's vertex order. The segments
  // of a level are joined where their points are exactly equal, and repeated points
  // are dropped.
  //
  // Returns the surface's own result collection, the same object at every call: each
  // call empties it first, so a collection returned earlier changes too. It holds one
  // PointList per line, by level and within a level in the order the lines were
  // joined, each with Model tdCurveLevel, Elevation its level, and vertices whose Z is
  // the level and T their ordinal. CL_PLAIN lines run through the cut points and the
  // control points between them (Smooth divides each segment: 2 puts them at the
  // midpoints); any other ResultFormat smooths them by a B-spline over those control
  // points, keeping their ends.
  //
  // Resets LastErrorCode and raises nothing. Returns no collection (nullptr), the
  // result emptied:
  // - for a surface without points, or when (highest Z - first level) / OffSet rounds
  //   to 0, or the first level lies beyond the highest Z (below it for a negative
  //   OffSet): LastErrorCode stays ecNoErrors;
  // - when OffSet is 0, not a number or infinite, or the work would not fit in the
  //   memory available (CountContours, surface/tin/contour_work.h: as a first level that
  //   is not a number, or a tiny OffSet, gives), before any level is cut:
  //   ecGeneralFailure;
  // - when memory runs out all the same: ecGeneralFailure, the surface as it was;
  // - when the user cancels while the levels are cut: ecInterruptByUser.
  // Otherwise returns the result, possibly incomplete:
  // - a cancel while the segments are joined keeps the lines of the levels joined
  //   before it: ecInterruptByUser;
  // - an OffSet too small to move a level on stops the series at that level:
  //   ecGeneralFailure;
  // - a line that cannot be made (Smooth 0 for a line of three points or more) ends
  //   the output there, keeping the lines made before it: LastErrorCode is left as
  //   the earlier steps set it.
  // Reports progress to ActiveStatus while it cuts (timer checked) and joins (not
  // checked). Should a progress handler edit the surface, the levels still to cut
  // visit the triangles whose elevations spanned them when the call began.
  std::shared_ptr<Collection<PointList>> InterpolateCurveLevel(double OffSet, double zStart, std::int32_t Smooth = 2,
                                                               clCurveMode ResultFormat = CL_PLAIN);
  // See surface/tin/contour_work.h.
  friend ContourJob CountContours(const TriangleMesh& mesh, double OffSet, double zStart, std::int32_t Smooth,
                                  clCurveMode ResultFormat);
  friend std::shared_ptr<Collection<PointList>> InterpolateCurveLevel(TriangleMesh& mesh, ContourJob& job);

  // ==== Square grid ====

  // Resamples the surface on a square grid of spacing side (see quad_mesh.h). The grid
  // covers the stored extents made square by growing them to the north or east; its
  // points run column by column from the west, each column from the north, and a point
  // takes its elevation from the plane of the first triangle that holds it as
  // InterpolateZ does, triangles without plan area passed over. Every grid cell whose
  // four corners lie on the surface becomes a quad, corners anticlockwise from the
  // north-west; the result is a new QuadMesh of Model tdSquareQuadMesh. Each column
  // reports progress to ActiveStatus (timer check off) and then lets the message loop
  // run; on CancelRequested clears it, sets LastErrorCode = ecInterruptByUser and
  // returns no object. A negative side, or a grid that would not fit in the memory
  // available (SizeOfSquareGrid in surface/tin/square_grid.h: 128 bytes for each grid
  // point within reach of the triangles), is refused before any point is sampled:
  // no object, LastErrorCode = ecGeneralFailure. Memory that runs out all the same
  // ends it alike, the surface as it was. Otherwise leaves LastErrorCode as it was.
  // Raises Division by zero (11) for side 0, and Overflow (6) for a surface without
  // points or a grid of more than 2 147 483 647 points over the squared extents (or
  // over extents that are not finite numbers).
  std::shared_ptr<QuadMesh> GetSquareQuadMesh(std::int32_t side);

  // ==== Horizontal split, cross-sections and refinement ====
  // Defined in surface/triangulation, which they need. None changes this surface beyond
  // what it says of LastErrorCode; what they hand back is new and the caller's.

  // Divides the surface at Elevation into the part below and the part above, each
  // triangulated anew (longest side 1000) from its points within its own outline: the
  // split line and the surface's outline on its side are break lines, and so are the
  // pieces of Constrains' polylines (boundaries csHull, holes csHole, break lines cspath)
  // that lie over the part's side of the surface, laid on the surface at its elevations
  // there. Each part is then cut exactly to the surface's area on its side (see
  // surface/triangulation/plan_overlay.h): a triangle wholly inside stays as triangulated,
  // one that reaches beyond is cut there, its new corners held to the part's side of the
  // level. So the parts cover the surface once, neither reaches past its outline or into
  // its holes, and no point of the lower part lies above Elevation nor of the upper below
  // it. The last boundary and the holes of Constrains also clip both parts, as the
  // triangulation would (by the centroid of each triangle). A triangle with nothing above
  // Elevation (a flat one at Elevation included) gives its vertices to the below part, one
  // with nothing below it to the above part, its vertices at Elevation going to the other
  // part too, so that the parts meet along the cut; any other gives each part the points
  // of its piece on that side (SplitTriangleAtLevel), the points where Elevation crosses
  // it going to both. A point joins a part only when none of the part's points lies
  // within 0.001 of it in X and in Y (bounds included), so the first elevation entered for
  // a place stays. A part that cannot be triangulated (fewer than three points, or a
  // cancel) comes back as no object. Escape held at a triangle's turn stops the split
  // with LastErrorCode = ecInterruptByUser; otherwise LastErrorCode is left as it was.
  // Both arguments keep what they held unless the split completes. A failing step raises
  // to the caller (Object variable not set (91) for a missing constraint; Subscript out
  // of range (9) when TriangleCount exceeds the triangle table; Invalid procedure call or
  // argument (5) for an Elevation that is not a finite number, before any triangle is
  // read, and for a triangle with a vertex whose Z is not one, naming the triangle).
  void HorizontalSplit(double Elevation, std::shared_ptr<TriangleMesh>& LowerTriangleMesh,
                       std::shared_ptr<TriangleMesh>& UpperTriangleMesh,
                       const std::shared_ptr<Collection<PointList>>& Constrains = nullptr);

  // Divides the surface at Elevation keeping its triangles: one whose highest Z is at or
  // below Elevation goes whole to the lower surface, one whose lowest Z is at or above it
  // (a flat one at Elevation included) whole to the upper surface, one with a vertex
  // whose Z is not a finite number to neither; one that Elevation crosses is cut into
  // its two pieces (SplitTriangleAtLevel), the upper first, a piece of three points
  // added as one triangle, one of four triangulated (longest side 1000) and merged in.
  // Every triangle runs clockwise (a whole one or a three-point piece keeps its first
  // corner, the other two swapped where they ran anticlockwise; one without plan area
  // keeps its order). Triangles come in the order of the source's, with point indexes 0
  // and colour and group 0; each result's points are those of its triangles, in order of
  // first appearance, once per plan position (within 0.001 in X and in Y, the first Z
  // staying), not indexed: callers Reindex before they use indexes. Each four-point piece
  // reports the phases of a triangulation and the progress of a merge to ActiveStatus.
  // Escape held at a triangle's turn stops with LastErrorCode = ecInterruptByUser and
  // both arguments as they were; an Elevation that is not a finite number is refused
  // before any triangle is read, with LastErrorCode = ecGeneralFailure and both
  // arguments as they were; otherwise LastErrorCode is left as it was. Raises nothing:
  // a step that fails is left out and the split goes on.
  void HorizontalSplitSimple(double Elevation, std::shared_ptr<TriangleMesh>& LowerTriangleMesh,
                             std::shared_ptr<TriangleMesh>& UpperTriangleMesh);

  // The profile of the surface along PolyLine (its vertices 1..count as an open
  // polyline, Model not read): a new list of Model tdSection whose vertices are, in
  // order of their plan distance along the polyline (points at one distance as
  // section_order.h orders them; T holds the distance, or the ordinal for a point at
  // distance 0 or on no segment):
  // - each polyline vertex, at InterpolateZ's elevation there or, where that is exactly
  //   0 (as outside the surface), at the vertex's own Z; when
  //   OutsideSectionVertexAsElevation0 is False, only where that elevation is above 0;
  // - each segment end that lies in a triangle (PointInPolygon code above 1 on its closed
  //   ring), and each point where a segment crosses a triangle's side, not counting a side
  //   on the segment's line, at the elevation of that triangle's plane.
  // Points closer than 0.001 in X and in Y to an earlier one are left out, so the first
  // elevation found for a place stays. Sets nothing in LastErrorCode. Raises Subscript out
  // of range (9) for a negative count, a count beyond the polyline's vertices, or when
  // TriangleCount exceeds the triangle table. Raises Overflow (6), with a description,
  // before any point is found, for a polyline vertex whose X or Y is not a plan
  // coordinate (WithinCoordinateRange), and for a polyline that meets triangles more
  // than SectionPairBudget times.
  std::shared_ptr<PointList> GetCrossSection(const PointList& PolyLine,
                                             bool OutsideSectionVertexAsElevation0 = true) const;

  // The surface refined by one pass and triangulated anew (longest side 1000) under Constr
  // (as Triangulator::Initialise takes it): its points, with their T, then for each
  // triangle by Mode:
  // - 0: the centre of its plan incircle, when the radius is at least Tolerance (or
  //   Tolerance <= 0), at the mean of the surface's elevation there and the middle of the
  //   triangle's elevation range; a triangle without plan area gives none;
  // - 1: the midpoint of each side (V1-V2, V2-V3, V3-V1) at the mean Z of its ends, when
  //   Tolerance is 0 or the side's plan length is at least a positive Tolerance;
  // - 3: the midpoint of the strictly longest side, when TriangleAngles of the triangle
  //   taken from V1, else from V2, else from V3 exceeds Tolerance (degrees);
  // - any other: nothing.
  // A midpoint joins only when no point lies within 0.001 of it in X and in Y (bounds
  // included); centres join without that test. Returns what
  // Triangulator::GetTriangleMesh returns: no object when it fails. Sets nothing in
  // LastErrorCode; a failing step raises to the caller.
  std::shared_ptr<TriangleMesh> MultiPass(const std::shared_ptr<Collection<PointList>>& Constr, double Tolerance = 0,
                                          std::int32_t Mode = 0) const;

  // ==== Intersections, overlay and cut and fill ====
  // Defined in surface/triangulation: a program that calls them links that module.
  // None of these sets LastErrorCode, and none changes either surface. A result line is
  // a new cspath PointList of two vertices (T 1 and 2), in a new 1-based collection.
  // A surface argument that is no object raises Object variable not set (91) when it is
  // needed; a TriangleCount beyond the triangle table raises Subscript out of range (9).

  // Meets triangle srcTriangleIndex with the triangle (x1, y1, z1)-(x2, y2, z2)-(x3, y3,
  // z3) in space (TriTriIntersect). True when they meet in a segment, whose ends are
  // written to the outputs, or lie in one plane, outputs unwritten; False, outputs
  // unwritten, when they do not meet in a segment or srcTriangleIndex is outside
  // 1..TriangleCount.
  bool TriangleIntersectTriangle(std::int32_t srcTriangleIndex, double x1, double y1, double z1, double x2, double y2,
                                 double z2, double x3, double y3, double z3, double& xInt1, double& yInt1,
                                 double& zInt1, double& xInt2, double& yInt2, double& zInt2) const;

  // The segments where the triangles of this surface meet those of CuttingMesh in
  // space: a line per pair that meets in a segment (pairs in one plane give none), in
  // the order of this surface's triangles and, for each, of CuttingMesh's. Lines are
  // neither merged nor filtered. RetConstraints receives them when there is at least
  // one and keeps its value otherwise.
  void Mesh_Intersects_Mesh(const std::shared_ptr<TriangleMesh>& CuttingMesh,
                            std::shared_ptr<Collection<PointList>>& RetConstraints) const;

  // Clips, in plan, the sides of the given triangle to triangle TriIdx and the sides of
  // triangle TriIdx to the given triangle; a point within 0.001 of a vertex, on a side
  // or inside counts as inside. Each clipped side becomes a line draped on the other
  // triangle: the given triangle's sides (first, in side order) take the elevations of
  // triangle TriIdx's plane (GetZ), then triangle TriIdx's sides those of the given
  // triangle's plane. A side from inside runs to where it leaves the other, a side with
  // both ends outside between where it enters and leaves it, none when it only touches;
  // a side within 0.001 of the line of a side of the other at both ends gives the part
  // they share. A point within 0.001 of a side's line counts as on it, and where a side
  // crosses a line is found from its end first in X and then Y, so that the lines do not
  // depend on where the triangles lie. RetPlist receives the lines, an empty collection
  // when none; it keeps its value when TriIdx is outside 1..TriangleCount or the plan
  // boxes of the two triangles do not meet (touching counts as meeting).
  void TriangleIntersectTriangle2D(std::int32_t TriIdx, double x1, double y1, double z1, double x2, double y2,
                                   double z2, double x3, double y3, double z3,
                                   std::shared_ptr<Collection<PointList>>& RetPlist) const;

  // The plan overlay lines of this surface and CuttingMesh: for each triangle of this
  // surface and each of CuttingMesh, in order, the lines of TriangleIntersectTriangle2D
  // whose ends are not the same point in space (SamePoint3D), each line once. A line
  // that joins the same two plan positions as an earlier one (SamePoint2D at both ends,
  // either way round) is dropped, as a pass that lets each line, in order, drop the
  // first later one not yet dropped would drop it; the line kept carries the elevations
  // of its first occurrence. RetLines always receives a new collection.
  void Mesh_Intersects_Mesh_2D(const std::shared_ptr<TriangleMesh>& CuttingMesh,
                               std::shared_ptr<Collection<PointList>>& RetLines) const;

  // The earthwork volumes between this surface and InputMesh over the area both cover,
  // whatever their outlines. Copies of both are overlaid in plan: each pair of their
  // triangles that overlap meets in a convex polygon, triangulated by the Delaunay rule
  // (see surface/triangulation/plan_overlay.h), so that the overlay covers exactly the
  // common area and each of its triangles lies on one plane of each surface. Over each
  // triangle the volume where this surface lies above InputMesh is added to vFill, where
  // it lies below, to vCut: exact for planar pieces, whatever the elevations and the
  // orientation of the triangles. vCut and vFill are added to, not reset. BaseElevation
  // is not used. On success retM1 and retM2 receive the overlay's triangles (clockwise)
  // with this surface's and InputMesh's elevations, and Constraints the plan overlay
  // lines of the copies (Mesh_Intersects_Mesh_2D).
  //
  // Surfaces with two points within 0.001 of each other in X and Y (this one checked
  // first) show a message box saying which and end at once: nothing is reported or
  // written. Otherwise phases go to ActiveStatus: "OPTIMIZING_MESHES",
  // "MESH_INTERSECTIONS", "CAF_STEP1", "CAF_STEP2", "CAF_STEP3", "CAF_TRIANGULATING_STEP1",
  // "CAF_STEP4", "CAF_TRIANGULATING_STEP2", "CAF_CALC_VOLUME", "IDLE"; Enabled is set back
  // to its value on entry after the first, sixth and eighth step and on every way out.
  // Does not poll CancelRequested. Raises Object variable not set (91), outputs
  // unchanged, when InputMesh is no object or the two surfaces share no area.
  void CutAndFillVolumes(const std::shared_ptr<TriangleMesh>& InputMesh, double BaseElevation,
                         std::shared_ptr<TriangleMesh>& retM1, std::shared_ptr<TriangleMesh>& retM2,
                         std::shared_ptr<Collection<PointList>>& Constraints, double& vCut, double& vFill);

 private:
  // Element i of a table, checked against the real table: Subscript out of range (9).
  VertexRecord& point(std::int32_t i);
  const VertexRecord& point(std::int32_t i) const;
  TriangleRecord& triangle(std::int32_t i);
  const TriangleRecord& triangle(std::int32_t i) const;

  // Points 1..PointCount and triangles 1..TriangleCount (empty for a count below 1);
  // Subscript out of range (9) when the table holds fewer.
  std::span<VertexRecord> points();
  std::span<TriangleRecord> triangles();
  std::span<const TriangleRecord> triangles() const;

  // The lines of Mesh_Intersects_Mesh_2D, in its order, before they become point lists.
  std::vector<SpaceSegment> planOverlayLines(const TriangleMesh& CuttingMesh) const;

  // Whether the binary file could be loaded back; when not, sets LastErrorCode =
  // ecMissingData. Raises when a count exceeds its table or an index exceeds the 32-bit
  // range.
  bool savable();
  // Writes the binary file of a savable surface. Its triangle index records (five
  // 32-bit values per triangle, record 0 zero) go out a block at a time.
  void writeBinary(std::ostream& out) const;
  // Sets ecWrongFormat and leaves the surface without points, triangles, properties or
  // labels; returns False.
  bool loadFailed();

  // ==== Re-indexing ====

  // Reindex for a surface whose triangle vertices weld by index: each stands exactly on
  // the point its T names, and no two points lie within the welding tolerance of each
  // other, so welding joins exactly the copies of one point. Gives what Reindex gives,
  // without the weld: each point's first copy, in order of first appearance.
  void reindexByPointIndex();
  // The steps that every re-indexing shares: before, the purge of the property sets
  // flagged Deleted; after, the new point table numbered 1..n in its T, and the extents.
  void purgeDeletedSets();
  void takePoints(std::vector<VertexRecord> points);

  // ==== Point location ====

  // Triangles 1..n that the point queries see: n is TriangleCount, or less when the
  // table holds fewer.
  std::span<const TriangleRecord> locatableTriangles() const;
  // Whether TriangleCount names triangles that the table does not hold.
  bool trianglesBeyondTable() const;
  // The grid of the locatable triangles as they are now, rebuilt when they changed since
  // it was built. Valid until the next change to the triangles.
  const TriangleGrid& triangleGrid() const;
  // Marks the triangle grid stale. Every change to triangleTable_ calls it; the non-const
  // triangle() and triangles() call it for their callers.
  void trianglesChanged() { ++trianglesRevision_; }

  // ==== Stored state ====

  std::vector<VertexRecord> pointTable_;       // 0..PointCount; empty before the first point
  ExtentsRecord meshExtents_;                  // of the points
  std::vector<TriangleRecord> triangleTable_;  // 0..TriangleCount; empty before the first triangle
  PropertyTables properties_;                  // per-triangle sets and object-level entries
  std::vector<LabelRecord> labelTable_;        // 0..LabelCount
  std::vector<EdgeRecord> edgeTable_;          // 0..3 x TriangleCount of the last GenerateEdgeList

  // ==== Triangle grid ====
  // Shared by copies of the surface, which hold the same triangles until one changes.

  std::uint64_t trianglesRevision_ = 0;  // counts the changes to triangleTable_
  mutable std::shared_ptr<const TriangleGrid> triangleGrid_;
  mutable std::uint64_t triangleGridRevision_ = 0;  // trianglesRevision_ when triangleGrid_ was built

  // ==== Contour state ====

  // Counts the job on the surface as it is now (CountContours).
  void countContours(ContourJob& job) const;
  // Whether the job was counted on this surface as it is now.
  bool countedAsItIs(const ContourJob& job) const;
  // InterpolateCurveLevel with the job's arguments, counting it first unless it was
  // counted on the surface as it is.
  std::shared_ptr<Collection<PointList>> contourLines(ContourJob& job);
  // Cuts the triangles at each level of the slicer's series in turn, reporting progress
  // against levelCount levels, into `levels`; returns False on a cancel.
  bool sliceContourLevels(contours::ContourSlicer& slicer, std::int32_t levelCount,
                          std::vector<contours::ContourLevel>& levels);

  // The collection the contour operation fills and hands out. Each surface has its own:
  // a copy of a surface starts with a new, empty one (sharing it would let contouring
  // one surface empty the other's result), and assigning a surface leaves it as it was.
  class OwnContourResult {
   public:
    OwnContourResult() = default;
    OwnContourResult(const OwnContourResult&) {}
    OwnContourResult& operator=(const OwnContourResult&) { return *this; }
    const std::shared_ptr<Collection<PointList>>& get() const { return lines_; }

   private:
    std::shared_ptr<Collection<PointList>> lines_ = std::make_shared<Collection<PointList>>();
  };
  OwnContourResult contourResult_;
  // The form and the control-point divisor of the last contour operation.
  clCurveMode contourMode_ = CL_PLAIN;
  double contourSmooth_ = 0;

  // ==== Horizontal split, cross-sections and refinement ====

  // One result of HorizontalSplitSimple as it is built.
  class SplitTarget;

  // MergeTriangleMesh for a caller that merges into this surface again and again and only
  // appends points in between: `known` holds the first of this surface's points (as many
  // as its Size) and learns the others, so that it need not be built anew for each merge.
  void mergeTriangleMesh(const std::shared_ptr<TriangleMesh>& TriMesh, bool DoReindex, NearPointSet& known);
};

}  // namespace qorven
