#pragma once

#include <cstdint>

namespace qorven {

// Kind of a point list or mesh.
enum cEnumModel : std::int32_t {
  tdTerrain = 0,
  tdPoint = 1,
  tdSection = 3,
  tdCurveLevel = 4,
  tdMesher = 5,
  tdPolyline = 6,
  tdPolygon = 7,
  tdTriangleMesh = 30,
  tdSquareQuadMesh = 40,
  csHull = 1100,  // boundary
  csHole = 1200,  // hole or exclusion zone
  cspath = 1300,  // break line
};

// Values of LastErrorCode.
enum cExitCodes : std::int32_t {
  ecNoErrors = 0,
  ecInterruptByUser = 1,
  ecWrongConstraints = 2,
  ecMissingData = 3,
  ecWrongPolygon = 4,
  ecGeneralFailure = 1000,
  ecWrongFormat = 1002,
};

// Result form of contour lines.
enum clCurveMode : std::int32_t {
  CL_PLAIN = 1,
  CL_BSPLINE = 2,
};

// A vertex: coordinates and a tag T (by default the vertex's 1-based ordinal;
// in a triangle, the index of the point it stands for).
struct VertexRecord {
  double X = 0;
  double Y = 0;
  double Z = 0;
  double T = 0;

  friend bool operator==(const VertexRecord&, const VertexRecord&) = default;
};

// Bounding box. Empty extents hold +1E+30 as minimum and -1E+30 as maximum.
struct ExtentsRecord {
  VertexRecord Min;
  VertexRecord Max;

  friend bool operator==(const ExtentsRecord&, const ExtentsRecord&) = default;
};

// A surface triangle: its own copies of its three vertices, whose T holds the index
// of the point each stands for (a whole number; 0 = no index).
struct TriangleRecord {
  VertexRecord V1;
  VertexRecord V2;
  VertexRecord V3;
  std::int32_t Color = 0;
  bool Selected = false;  // never saved
  std::int32_t Group = 0;

  friend bool operator==(const TriangleRecord&, const TriangleRecord&) = default;
};

struct PlanPoint {
  double X = 0;
  double Y = 0;

  friend bool operator==(const PlanPoint&, const PlanPoint&) = default;
};

// A point in space, without the tag a VertexRecord carries.
struct SpacePoint {
  double X = 0;
  double Y = 0;
  double Z = 0;

  friend bool operator==(const SpacePoint&, const SpacePoint&) = default;
};

// A straight line between two points in space: an overlay line, a break line of two
// vertices.
struct SpaceSegment {
  SpacePoint Start;
  SpacePoint End;

  friend bool operator==(const SpaceSegment&, const SpaceSegment&) = default;
};

// The elevation that marks a point without elevation.
inline constexpr double NoElevation = -999;
// "No value" in extents and distances.
inline constexpr double NoValue = 1E+30;
// Two points closer than this in each coordinate are the same point.
inline constexpr double PointTolerance = 0.001;

}  // namespace qorven
