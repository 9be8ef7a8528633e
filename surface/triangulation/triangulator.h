#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "surface/geometry/point_list.h"
#include "surface/support/collection.h"
#include "surface/support/types.h"
#include "surface/triangulation/work_tables.h"

namespace qorven {

class PointFinder;
class TriangleMesh;

// A constraint segment that GetTriangleMesh could not force into the surface.
struct RefusedSegment {
  std::int32_t Item = 0;    // the list, by its position in the collection given to Initialise
  std::int32_t Vertex = 0;  // the segment runs from this vertex of the list to the next
  std::string Reason;
};

// Turns survey points and constraint polylines (a boundary, holes or exclusion
// zones, break lines) into a constrained Delaunay surface.
//
// Calling order: Initialise with the points and constraints, then GetTriangleMesh
// with the longest admissible side. Every Initialise starts from empty tables, so
// one object can serve any number of Initialise / GetTriangleMesh pairs.
class Triangulator : public AutomationObject {
 public:
  cEnumModel Model = tdTerrain;  // read and set by no member
  cExitCodes LastErrorCode = ecNoErrors;  // set only by GetTriangleMesh
  // The constraint segments the last GetTriangleMesh refused, in the order forced.
  std::vector<RefusedSegment> RefusedSegments;

  const char* ClassName() const override { return "Triangulator"; }

  // Elevation at (xp, yp) on the plane through three points. Raises Division by
  // zero (11) when they are collinear or coincide in plan.
  double GetZFromPlane(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
                       double z3, double xp, double yp) const;

  // The common segment of two triangles in space: 0 none, 1 a segment (its ends
  // written to the outputs), 2 coplanar; outputs unwritten unless 1.
  std::int32_t TriangleIntersectTriangle(double t1x1, double t1y1, double t1z1, double t1x2, double t1y2,
                                         double t1z2, double t1x3, double t1y3, double t1z3, double t2x1,
                                         double t2y1, double t2z1, double t2x2, double t2y2, double t2z2,
                                         double t2x3, double t2y3, double t2z3, double& xInt1, double& yInt1,
                                         double& zInt1, double& xInt2, double& yInt2, double& zInt2) const;

  // Takes the points (a tdPoint list) and the constraints in: items of kind csHull
  // (the last one bounds the surface), cspath (break lines) and csHole; others are
  // passed over. Every constraint vertex not found within 0.001 in plan among the
  // points is appended to Points, which keeps it. A list that is not a point set, or
  // fewer than three points, leaves nothing to triangulate. Sets no error code.
  // Raises Object variable not set (91) for a missing item of the collection.
  void Initialise(PointList& Points, const std::shared_ptr<Collection<PointList>>& cCon);
  // The same, with break lines of two vertices given as segments as well, taken after
  // the collection's items: exactly as if each segment were a cspath list of its two
  // ends appended to the collection (a refused segment k names item Count + k, vertex 1).
  void Initialise(PointList& Points, const std::shared_ptr<Collection<PointList>>& cCon,
                  std::span<const SpaceSegment> breakSegments);

  // Builds the surface of the prepared vertices: every vertex becomes a point (in
  // X order) and every remaining triangle a clockwise triangle, unless it has a side
  // of ladoMax or longer, a corner at -999 or two coincident corners. The geometric
  // tests are computed in a frame near the data (plan_frame.h), and decided exactly
  // where rounding would make the surface unsound, so a survey gives the same surface
  // wherever it lies. Returns no object with ecMissingData
  // (nothing to triangulate), ecGeneralFailure (a coordinate of 2^31 or more, before
  // any phase) or ecInterruptByUser (cancel during insertion); a mesh with
  // ecWrongConstraints when a constraint segment was refused or no triangle remained.
  // A segment that runs through a vertex (within 0.001) is forced in pieces from
  // vertex to vertex; one that would cross a segment forced before it, or that ends
  // off the triangulated vertices, is refused and listed in RefusedSegments.
  // Reports phases and progress to ActiveStatus().
  std::shared_ptr<TriangleMesh> GetTriangleMesh(double ladoMax = 1000);
  // The same, for a caller done with this object: the vertex table becomes the
  // surface's point table instead of being copied into it, so the largest moment of
  // the run holds one table of points less. A later GetTriangleMesh needs a new
  // Initialise (ecMissingData until then).
  std::shared_ptr<TriangleMesh> TakeTriangleMesh(double ladoMax = 1000);

  // ==== Common outline of two surfaces ====

  // Clips two surfaces to the area both cover. When neither covers more than the other
  // (their plan areas equal that of the common area, up to 1e-10 of it), both stay as
  // they are. Otherwise two new surfaces replace m1 and m2: the plan overlay of the two
  // (plan_overlay.h), each with its own surface's elevations, so that each keeps its
  // shape exactly over the common area, whatever the two outlines, its triangles cut
  // along the other's sides. The surfaces passed in are not changed. Uses no table of
  // this object and sets no LastErrorCode. Raises Object variable not set (91) for a
  // surface that is no object and when the surfaces share no area (before either
  // reference changes).
  void OptimizeMeshes(std::shared_ptr<TriangleMesh>& m1, std::shared_ptr<TriangleMesh>& m2) const;

  // Plan distance.
  double distp1p2(double x1, double y1, double x2, double y2) const;

  // The program's version, "major.minor.revision".
  std::string Version() const;

 private:
  // GetTriangleMesh and TakeTriangleMesh: the vertex table goes to the surface when
  // handOver is set.
  std::shared_ptr<TriangleMesh> triangulate(double ladoMax, bool handOver);
  std::int32_t lookUpConstraintVertex(PointFinder& finder, double x, double y, double z);
  void addHullVertices(PointFinder& finder, const PointList& Hull);
  void buildConstraintEnds(const PointList& points);
  // The collection item and first vertex of constraint segment k (from 1).
  std::array<std::int32_t, 2> segmentSource(std::int32_t k) const;
  // Both read the constraint ends and the vertices in the frame of the tests.
  void removeOutsideHull(WorkTriangleTable& triangles, std::int32_t count, const VertexTable& vertices);
  void removeInHoles(WorkTriangleTable& triangles, std::int32_t count, const VertexTable& vertices);

  // Filled by Initialise; indexes from 1, element 0 present and zero.
  std::int32_t inputPointCount_ = 0;
  std::vector<std::int32_t> hullIndexes_;         // point-list index of each hull vertex, from 0
  std::vector<std::int32_t> breakLineEnds_;       // two entries per break-line segment, from 0
  std::int32_t holeCount_ = 0;
  std::vector<std::vector<std::int32_t>> holeIndexes_;  // [hole][vertex]: point-list indexes, both from 1
  std::vector<std::array<std::int32_t, 3>> holeRanges_;  // [hole]: vertex count, first and last entry
  std::int16_t hullMode_ = 0;  // 1 nothing bounds the surface, 2 a boundary does
  std::vector<PlanPoint> constraintEnds_;  // 0..constraintEndCount_; segment k is 2k-1, 2k
  // Collection item and first vertex of each segment but those given flat, in order.
  std::vector<std::array<std::int32_t, 2>> segmentSources_;
  std::int32_t itemCount_ = 0;          // items of the collection
  std::int32_t firstFlatSegment_ = 0;   // the first segment given flat
  std::int32_t flatSegmentCount_ = 0;
  std::int32_t hullItem_ = 0;
  std::vector<std::array<std::int32_t, 2>> breakLineSources_;  // per break-line segment
  std::vector<std::int32_t> holeItems_;                        // per hole, from 1
  std::int32_t hullEndCount_ = 0;
  std::int32_t constraintEndCount_ = 0;
  ExtentsRecord inputExtents_;
  VertexTable keptVertices_;  // 0..keptVertexCount_; empty after TakeTriangleMesh
  std::int32_t keptVertexCount_ = 0;
};

}  // namespace qorven
