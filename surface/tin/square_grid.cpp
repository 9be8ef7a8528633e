#include "surface/tin/square_grid.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "surface/support/automation_error.h"
#include "surface/support/host_services.h"
#include "surface/support/rounding.h"
#include "surface/support/status.h"
#include "surface/support/work_budget.h"
#include "surface/tin/grid_lines.h"
#include "surface/tin/point_in_triangle.h"
#include "surface/tin/quad_mesh.h"
#include "surface/tin/triangle_grid.h"

namespace qorven {

namespace {

// A grid point's elevation, when a triangle holds the point. A flag, not a coordinate
// of 0, tells the points off the surface: 0 is a real coordinate.
struct Sample {
  double z = 0;
  bool onSurface = false;
};

// One column of grid points, from north to south.
struct Column {
  double x = 0;
  std::vector<Sample> samples;
};

// The quads of the cells between two neighbouring columns, from north to south, corners
// anticlockwise from the north-west; a cell with a corner off the surface gives none.
void addCells(QuadMesh& quads, const Column& west, const Column& east, const std::vector<double>& ys) {
  for (std::size_t r = 0; r + 1 < ys.size(); ++r) {
    const Sample& nw = west.samples[r];
    const Sample& sw = west.samples[r + 1];
    const Sample& se = east.samples[r + 1];
    const Sample& ne = east.samples[r];
    if (!nw.onSurface || !sw.onSurface || !se.onSurface || !ne.onSurface) continue;
    quads.AddQuad(west.x, ys[r], nw.z, west.x, ys[r + 1], sw.z, east.x, ys[r + 1], se.z, east.x, ys[r], ne.z);
  }
}

// The extents grown to the north or east until they are square.
ExtentsRecord squared(ExtentsRecord extents) {
  const double width = extents.Max.X - extents.Min.X;
  const double height = extents.Max.Y - extents.Min.Y;
  const double growth = std::fabs(width - height);
  if (height > width) {
    extents.Max.X += growth;
  } else {
    extents.Max.Y += growth;
  }
  return extents;
}

// The surface's stored extents made square; none for a surface without points.
std::optional<ExtentsRecord> squareExtentsOf(const TriangleMesh& surface) {
  ExtentsRecord extents;
  surface.GetExtents(extents.Min.X, extents.Min.Y, extents.Min.Z, extents.Max.X, extents.Max.Y, extents.Max.Z);
  if (!(extents.Min.X <= extents.Max.X)) return std::nullopt;
  return squared(extents);
}

// The grid's points over the square extents.
SquareGridSize pointsOver(const ExtentsRecord& square, std::int32_t side) {
  const double step = side;
  SquareGridSize size;
  size.columns = std::floor((square.Max.X - square.Min.X) / step) + 1;
  size.rows = std::floor((square.Max.Y - square.Min.Y) / step) + 1;
  return size;
}

}  // namespace

SquareGridSize PointsOfSquareGrid(const TriangleMesh& surface, std::int32_t side) {
  const std::optional<ExtentsRecord> square = squareExtentsOf(surface);
  return square ? pointsOver(*square, side) : SquareGridSize{};
}

SquareGridSize SizeOfSquareGrid(const TriangleMesh& surface, std::int32_t side) {
  const std::optional<ExtentsRecord> square = squareExtentsOf(surface);
  if (!square) return {};
  SquareGridSize size = pointsOver(*square, side);
  if (!size.WithinCount()) return size;
  size.quads = size.Points();
  if (size.Points() > surface.TriangleCount) {
    // The rows run south from the north edge.
    const double step = side;
    const GridLines grid{square->Min.X, square->Max.Y - (size.rows - 1) * step, step,
                         static_cast<std::int64_t>(size.columns), static_cast<std::int64_t>(size.rows)};
    size.quads = PositionsOnTriangles(surface, grid);
  }
  size.bytes = (size.quads + 1) * sizeof(QuadRecord) + size.rows * (sizeof(double) + 2 * sizeof(Sample));
  return size;
}

std::shared_ptr<QuadMesh> TriangleMesh::GetSquareQuadMesh(std::int32_t side) {
  if (side == 0) Raise(errDivisionByZero);
  // Empty extents (no points) give a grid beyond any count.
  if (!(meshExtents_.Min.X <= meshExtents_.Max.X)) Raise(errOverflow);
  // A negative side lays no grid.
  if (side < 0) {
    LastErrorCode = ecGeneralFailure;
    return nullptr;
  }
  if (!PointsOfSquareGrid(*this, side).WithinCount()) Raise(errOverflow);
  try {
    // The triangle grid that the sampling reads is built first, so that the memory
    // available below is what is left beside it. A grid that would not fit in it is
    // refused before any point is sampled; one that fits has its quad table made once,
    // so that it never holds more than it counted.
    triangleGrid();
    const SquareGridSize size = SizeOfSquareGrid(*this, side);
    if (!FitsInMemory(size.bytes)) {
      LastErrorCode = ecGeneralFailure;
      return nullptr;
    }
    const ExtentsRecord square = squared(meshExtents_);
    const double step = side;
    const double nx = size.columns;
    const auto total = static_cast<std::int64_t>(size.Points());

    auto quads = std::make_shared<QuadMesh>();
    quads->Model = tdSquareQuadMesh;
    ReserveQuads(*quads, static_cast<std::int32_t>(size.quads));

    // Every column steps down through the same rows. The count of points sampled stops
    // the sampling at total, also where the steps no longer move the coordinate.
    std::vector<double> ys;
    for (double y = square.Max.Y; y >= square.Min.Y && std::cmp_less(ys.size(), total); y -= step) ys.push_back(y);

    Column west;
    Column east;
    std::int64_t sampled = 0;
    std::int32_t column = 0;
    for (double x = square.Min.X; x <= square.Max.X && !ys.empty(); x += step) {
      ActiveStatus().SendEvents(std::min(100, RoundToInt32(column / nx * 100)), false);
      if (CancelRequested) {
        CancelRequested = false;
        LastErrorCode = ecInterruptByUser;
        return nullptr;
      }
      // Fetched per column: the message loop may have let other code change the surface.
      const std::span<const TriangleRecord> triangles = locatableTriangles();
      const TriangleGrid& grid = triangleGrid();
      east.x = x;
      east.samples.assign(ys.size(), Sample{});
      bool gridFull = false;
      for (std::size_t r = 0; r < ys.size(); ++r) {
        if (++sampled > total) {
          gridFull = true;
          break;
        }
        const double y = ys[r];
        // A triangle without plan area has no plane to give an elevation: the next one may.
        Sample& sample = east.samples[r];
        grid.First(triangles, x, y, [&](std::int32_t, const TriangleRecord& t) {
          if (PlanCross(t) == 0 || !InsideBoxAndRing(t, x, y)) return false;
          sample = Sample{PlaneElevation(t, x, y), true};
          return true;
        });
        if (!sample.onSurface && trianglesBeyondTable()) Raise(errSubscriptOutOfRange);
      }
      if (column > 0) addCells(*quads, west, east, ys);
      if (gridFull) break;
      ++column;
      Host().DoEvents();
      std::swap(west, east);
    }
    ActiveStatus().SendEvents(100, false);
    return quads;
  } catch (const std::bad_alloc&) {
    // Memory ran out all the same: no grid, and the surface is as it was.
    LastErrorCode = ecGeneralFailure;
    return nullptr;
  }
}

}  // namespace qorven
