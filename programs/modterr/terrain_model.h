#pragma once

#include <memory>

#include "surface/geometry/point_list.h"
#include "surface/support/collection.h"
#include "surface/tin/triangle_mesh.h"
#include "surface/triangulation/triangulator.h"

namespace qorven {

// The one model that every clsFunciones object of the server works on. Each member
// holds a library object or nothing; clients may hold the same objects, so methods
// keep their own reference to what they work through while the message loop runs.
struct TerrainModel {
  std::shared_ptr<Triangulator> ServerTriangulator;  // created on first use, kept
  std::shared_ptr<PointList> InputPoints;
  std::shared_ptr<Collection<PointList>> ConstraintLines;
  std::shared_ptr<Collection<PointList>> ContourLines;
  std::shared_ptr<TriangleMesh> CurrentSurface;
  std::shared_ptr<PointList> CurrentBoundary;
  std::shared_ptr<PointList> CurrentBreakLine;
  std::shared_ptr<PointList> CurrentHole;

  // Fresh members, all but ContourLines and ServerTriangulator.
  void Reset();
  // Releases every member but ServerTriangulator.
  void Release();

  Triangulator& TriangulatorInUse();
  // The current surface; raises Object variable not set (91) without one.
  std::shared_ptr<TriangleMesh> Surface() const;
  // The current surface, or an empty one that the caller may read and change
  // without effect, for the methods that read zeros when there is no surface.
  std::shared_ptr<TriangleMesh> SurfaceOrEmpty() const;
};

}  // namespace qorven
