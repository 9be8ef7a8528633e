/*
 * Manages the lifetime of the shared TerrainModel's objects. Reset swaps in fresh, empty lists,
 * mesh and collection. Release drops the model's references. The triangulator is built once, on
 * demand. The two surface accessors differ only when no surface exists: one raises error 91, the
 * other hands out a new empty mesh each call.
 */
#include "programs/modterr/terrain_model.h"

#include "surface/support/automation_error.h"

namespace qorven {

void TerrainModel::Reset() {
  CurrentSurface = std::make_shared<TriangleMesh>();
  InputPoints = std::make_shared<PointList>();
  ConstraintLines = std::make_shared<Collection<PointList>>();
  CurrentBreakLine = std::make_shared<PointList>();
  CurrentBoundary = std::make_shared<PointList>();
  CurrentHole = std::make_shared<PointList>();
  // The three polylines start out alike and differ only by the Model set here: hull, path or hole.
  CurrentBoundary->Model = csHull;
  CurrentBreakLine->Model = cspath;
  CurrentHole->Model = csHole;
}

void TerrainModel::Release() {
  InputPoints.reset();
  ConstraintLines.reset();
  ContourLines.reset();
  CurrentSurface.reset();
  CurrentBoundary.reset();
  CurrentBreakLine.reset();
  CurrentHole.reset();
}

Triangulator& TerrainModel::TriangulatorInUse() {
  if (!ServerTriangulator) ServerTriangulator = std::make_shared<Triangulator>();
  return *ServerTriangulator;
}

std::shared_ptr<TriangleMesh> TerrainModel::Surface() const {
  if (!CurrentSurface) Raise(errObjectNotSet);
  return CurrentSurface;
}

std::shared_ptr<TriangleMesh> TerrainModel::SurfaceOrEmpty() const {
  return CurrentSurface ? CurrentSurface : std::make_shared<TriangleMesh>();
}

}  // namespace qorven
