#include "programs/volsup/zone_grid.h"

#include <algorithm>
#include <cmath>

#include "programs/volsup/grid_step.h"
#include "surface/support/host_services.h"
#include "surface/triangulation/triangulator.h"

namespace qorven {

double ZoneSideLimit(const PointList& zone) {
  const ZoneExtents extents = ExtentsOf(zone);
  return std::max(1000.0, 2 * std::hypot(extents.Width(), extents.Height()));
}

std::shared_ptr<TriangleMesh> TriangulateZone(const PointList& zone, double step, double z, bool thin,
                                              const std::function<bool(double x, double y)>& keep) {
  const ZoneExtents extents = ExtentsOf(zone);
  PointList grid;
  for (double x = extents.xmin; x <= extents.xmax; x += step) {
    for (double y = extents.ymin; y <= extents.ymax; y += step) {
      if (!keep || keep(x, y)) grid.AddVertex(x, y, z, 0);
      Host().DoEvents();
    }
    Host().DoEvents();
  }

  // The zone copy: its vertices, closed on the first.
  auto boundary = std::make_shared<PointList>();
  boundary->Model = csHull;
  double x = 0, y = 0, vertexZ = 0;
  for (std::int32_t i = 1; i <= zone.count; ++i) {
    zone.GetPoint(i, x, y, vertexZ);
    boundary->AddVertex(x, y, z, 0);
  }
  zone.GetPoint(1, x, y, vertexZ);
  boundary->AddVertex(x, y, z, 0);

  if (thin) grid.Decimate(0.001, false, false);
  auto constraints = std::make_shared<Collection<PointList>>();
  constraints->Add(boundary);
  Triangulator triangulator;
  triangulator.Initialise(grid, constraints);
  std::shared_ptr<TriangleMesh> tin = triangulator.GetTriangleMesh(ZoneSideLimit(zone));
  return tin ? tin : std::make_shared<TriangleMesh>();
}

}  // namespace qorven
