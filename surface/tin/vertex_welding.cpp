#include "surface/tin/vertex_welding.h"

#include <cmath>
#include <vector>

#include "surface/geometry/plane_geometry.h"
#include "surface/support/automation_error.h"
#include "surface/support/host_services.h"
#include "surface/support/rounding.h"

namespace qorven {

namespace {

constexpr std::int32_t lastCell = 100;  // cells 0..100 on each axis
constexpr std::size_t cellsPerAxis = lastCell + 1;

struct WeldState {
  // Cell (ix, iy) at ix * cellsPerAxis + iy: the indexes of its welded vertices, in order.
  std::vector<std::vector<std::int32_t>> grid;
  double cellWidth = 0;
  double cellHeight = 0;
  // Welded vertices 1..count; element 0 holds nothing.
  std::vector<VertexRecord> welded = std::vector<VertexRecord>(1);
};

WeldState& weldState() {
  static WeldState state;
  return state;
}

// The cell index of an offset from the grid's minimum, rounded half to even.
std::int32_t cellIndex(double offset, double cellSize) {
  if (cellSize == 0) {
    // Every vertex lies on one line across this axis: the grid has no width here, and
    // 0 / 0 names no cell.
    if (offset == 0) return 0;
    Raise(errDivisionByZero);
  }
  return RoundToInt32(offset / cellSize);
}

}  // namespace

bool SamePointTol(const VertexRecord& A, const VertexRecord& B) {
  return std::abs(A.X - B.X) <= PointTolerance && std::abs(A.Y - B.Y) <= PointTolerance &&
         std::abs(A.Z - B.Z) <= PointTolerance;
}

void BuildVertexGrid(const ExtentsRecord& extents) {
  WeldState& state = weldState();
  state.cellWidth = (extents.Max.X - extents.Min.X) / lastCell;
  state.cellHeight = (extents.Max.Y - extents.Min.Y) / lastCell;
  state.grid.assign(cellsPerAxis * cellsPerAxis, {});
}

std::int32_t AddQuadVertex(const ExtentsRecord& extents, const VertexRecord& vertex) {
  WeldState& state = weldState();
  const std::int32_t ix = cellIndex(vertex.X - extents.Min.X, state.cellWidth);
  const std::int32_t iy = cellIndex(vertex.Y - extents.Min.Y, state.cellHeight);
  if (ix > lastCell || iy > lastCell) {
    Host().MessageBox("Errore AddQuadVertex. Impossibile aggiungere il vertice fuori dai limiti specificati", vbOKOnly,
                      "");
    return 0;
  }
  if (ix < 0 || iy < 0 || state.grid.empty()) Raise(errSubscriptOutOfRange);

  std::vector<std::int32_t>& cell =
      state.grid[static_cast<std::size_t>(ix) * cellsPerAxis + static_cast<std::size_t>(iy)];
  for (const std::int32_t index : cell) {
    if (SamePointTol(state.welded[static_cast<std::size_t>(index)], vertex)) return index;
  }
  state.welded.push_back(vertex);
  const auto index = static_cast<std::int32_t>(state.welded.size() - 1);
  cell.push_back(index);
  return index;
}

void WeldTriangleVertices(std::span<TriangleRecord> triangles, std::int32_t n) {
  WeldState& state = weldState();
  state.welded.assign(1, VertexRecord{});
  if (n > 0 && static_cast<std::size_t>(n) >= triangles.size()) Raise(errSubscriptOutOfRange);
  const std::span<TriangleRecord> used =
      n > 0 ? triangles.subspan(1, static_cast<std::size_t>(n)) : std::span<TriangleRecord>();

  ExtentsRecord extents;
  InitExtents(extents);
  for (const TriangleRecord& t : used) {
    GrowExtents(extents, t.V1);
    GrowExtents(extents, t.V2);
    GrowExtents(extents, t.V3);
  }
  BuildVertexGrid(extents);
  for (TriangleRecord& t : used) {
    for (VertexRecord* v : {&t.V1, &t.V2, &t.V3}) v->T = AddQuadVertex(extents, *v);
  }
}

std::shared_ptr<PointList> WeldedVertexList() {
  const WeldState& state = weldState();
  auto list = std::make_shared<PointList>();
  for (std::size_t k = 1; k < state.welded.size(); ++k) {
    const VertexRecord& v = state.welded[k];
    list->AddVertex(v.X, v.Y, v.Z, v.T);
  }
  return list;
}

}  // namespace qorven
