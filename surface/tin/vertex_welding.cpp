#include "surface/tin/vertex_welding.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>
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
  // The welded vertices of each cell, in order, as a chain: cell (ix, iy) at
  // ix * cellsPerAxis + iy holds its first and last (0 for none), and nextInCell the
  // next of each welded vertex's cell (0 ends it).
  std::vector<std::int32_t> firstInCell;
  std::vector<std::int32_t> lastInCell;
  double cellWidth = 0;
  double cellHeight = 0;
  // Welded vertices 1..count; element 0 holds nothing.
  std::vector<VertexRecord> welded = std::vector<VertexRecord>(1);
  std::vector<std::int32_t> nextInCell = std::vector<std::int32_t>(1);

  void clearWelded() {
    welded.assign(1, VertexRecord{});
    nextInCell.assign(1, 0);
  }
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

// Which squares of a fine grid (sides of twice the tolerance) hold a welded vertex, as a
// Bloom filter over the squares: a vertex whose tolerance box meets no marked square has
// no welded vertex within the tolerance in plan, so its cell of the welding grid need
// not be scanned. It never answers no wrongly, and answers yes wrongly for a few
// vertices in a hundred.
class NearFilter {
 public:
  // For about `expected` welded vertices within `extents`; a filter over extents whose
  // squares cannot be counted exactly always answers yes.
  NearFilter(const ExtentsRecord& extents, std::size_t expected) {
    const double largest = std::max({std::fabs(extents.Min.X), std::fabs(extents.Max.X), std::fabs(extents.Min.Y),
                                     std::fabs(extents.Max.Y)});
    if (!(largest / side <= 0x1p50)) return;
    std::size_t bits = 64;
    while (bits < 16 * expected) bits *= 2;  // two bits a square: a few false yes in a hundred
    words_.assign(bits / 64, 0);
    mask_ = bits - 1;
  }

  void Mark(const VertexRecord& v) {
    if (words_.empty()) return;
    const std::uint64_t h = hashOf(square(v.X), square(v.Y));
    for (const std::uint64_t bit : {h & mask_, (h >> 32) & mask_}) words_[bit / 64] |= std::uint64_t{1} << (bit % 64);
  }

  bool MayHaveNear(const VertexRecord& v) const {
    if (words_.empty()) return true;
    // Widened past the rounding of a coordinate difference, as in the cell hash.
    const double reachX = PointTolerance + (std::fabs(v.X) + PointTolerance) * 0x1p-50;
    const double reachY = PointTolerance + (std::fabs(v.Y) + PointTolerance) * 0x1p-50;
    for (std::int64_t kx = square(v.X - reachX); kx <= square(v.X + reachX); ++kx) {
      for (std::int64_t ky = square(v.Y - reachY); ky <= square(v.Y + reachY); ++ky) {
        const std::uint64_t h = hashOf(kx, ky);
        if (marked(h & mask_) && marked((h >> 32) & mask_)) return true;
      }
    }
    return false;
  }

 private:
  static constexpr double side = 2 * PointTolerance;
  static std::int64_t square(double x) { return static_cast<std::int64_t>(std::floor(x / side)); }
  static std::uint64_t hashOf(std::int64_t kx, std::int64_t ky) {
    std::uint64_t h = static_cast<std::uint64_t>(kx) * 0x9E3779B97F4A7C15u ^ static_cast<std::uint64_t>(ky) * 0xC2B2AE3D27D4EB4Fu;
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9u;
    h ^= h >> 29;
    return h;
  }
  bool marked(std::uint64_t bit) const { return (words_[bit / 64] >> (bit % 64) & 1) != 0; }

  std::vector<std::uint64_t> words_;  // empty: always yes
  std::uint64_t mask_ = 0;
};

// The cell of the welding grid for vertex (see AddQuadVertex); false, after the message
// box, for one beyond the grid's far edges.
bool cellOf(const ExtentsRecord& extents, const VertexRecord& vertex, std::size_t& cell) {
  const WeldState& state = weldState();
  const std::int32_t ix = cellIndex(vertex.X - extents.Min.X, state.cellWidth);
  const std::int32_t iy = cellIndex(vertex.Y - extents.Min.Y, state.cellHeight);
  if (ix > lastCell || iy > lastCell) {
    Host().MessageBox("Errore AddQuadVertex. Impossibile aggiungere il vertice fuori dai limiti specificati", vbOKOnly,
                      "");
    return false;
  }
  if (ix < 0 || iy < 0 || state.firstInCell.empty()) Raise(errSubscriptOutOfRange);
  cell = static_cast<std::size_t>(ix) * cellsPerAxis + static_cast<std::size_t>(iy);
  return true;
}

// The first welded vertex of the cell within the tolerance of vertex, 0 for none.
std::int32_t firstNear(std::size_t cell, const VertexRecord& vertex) {
  const WeldState& state = weldState();
  for (std::int32_t index = state.firstInCell[cell]; index != 0;
       index = state.nextInCell[static_cast<std::size_t>(index)]) {
    if (SamePointTol(state.welded[static_cast<std::size_t>(index)], vertex)) return index;
  }
  return 0;
}

// A new welded vertex, last of its cell.
std::int32_t appendWelded(std::size_t cell, const VertexRecord& vertex) {
  WeldState& state = weldState();
  state.welded.push_back(vertex);
  state.nextInCell.push_back(0);
  const auto index = static_cast<std::int32_t>(state.welded.size() - 1);
  std::int32_t& last = state.lastInCell[cell];
  (last == 0 ? state.firstInCell[cell] : state.nextInCell[static_cast<std::size_t>(last)]) = index;
  last = index;
  return index;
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
  state.firstInCell.assign(cellsPerAxis * cellsPerAxis, 0);
  state.lastInCell.assign(cellsPerAxis * cellsPerAxis, 0);
}

std::int32_t AddQuadVertex(const ExtentsRecord& extents, const VertexRecord& vertex) {
  std::size_t cell = 0;
  if (!cellOf(extents, vertex, cell)) return 0;
  const std::int32_t found = firstNear(cell, vertex);
  return found != 0 ? found : appendWelded(cell, vertex);
}

void WeldTriangleVertices(std::span<TriangleRecord> triangles, std::int32_t n) {
  WeldState& state = weldState();
  state.clearWelded();
  if (n > 0 && static_cast<std::size_t>(n) >= triangles.size()) Raise(errSubscriptOutOfRange);
  const std::span<TriangleRecord> used =
      n > 0 ? triangles.subspan(1, static_cast<std::size_t>(n)) : std::span<TriangleRecord>();

  ExtentsRecord extents;
  InitExtents(extents);
  double largestIndex = 0;
  for (const TriangleRecord& t : used) {
    for (const VertexRecord* v : {&t.V1, &t.V2, &t.V3}) {
      GrowExtents(extents, *v);
      largestIndex = std::max(largestIndex, v->T);
    }
  }
  BuildVertexGrid(extents);
  // The vertices of a surface's triangles mostly carry the index of their point, the
  // same for every copy. A copy at the very position of the welded vertex that its
  // index led to before gets that vertex again: the copy that created it found no
  // earlier vertex of the cell within the tolerance, so neither would this one.
  const double indexLimit = std::min(largestIndex, 3.0 * static_cast<double>(used.size()));
  std::vector<std::int32_t> weldedAt(static_cast<std::size_t>(std::max(indexLimit, 0.0)) + 1, 0);
  state.welded.reserve(weldedAt.size());
  state.nextInCell.reserve(weldedAt.size());
  NearFilter near(extents, std::max(weldedAt.size(), used.size()));
  for (TriangleRecord& t : used) {
    for (VertexRecord* v : {&t.V1, &t.V2, &t.V3}) {
      const bool indexed = v->T >= 1 && v->T <= indexLimit && v->T == std::floor(v->T);
      std::int32_t* known = indexed ? &weldedAt[static_cast<std::size_t>(v->T)] : nullptr;
      if (known != nullptr && *known != 0) {
        const VertexRecord& w = state.welded[static_cast<std::size_t>(*known)];
        if (w.X == v->X && w.Y == v->Y && w.Z == v->Z) {
          v->T = *known;
          continue;
        }
      }
      // As AddQuadVertex, with the cell scanned only when the filter allows a near vertex.
      std::size_t cell = 0;
      std::int32_t index = 0;
      if (cellOf(extents, *v, cell)) {
        index = near.MayHaveNear(*v) ? firstNear(cell, *v) : 0;
        if (index == 0) {
          index = appendWelded(cell, *v);
          near.Mark(*v);
        }
      }
      if (known != nullptr && index != 0) *known = index;
      v->T = index;
    }
  }
}

std::span<const VertexRecord> WeldedVertices() { return std::span(weldState().welded).subspan(1); }

std::vector<VertexRecord> TakeWeldedVertices() {
  WeldState& state = weldState();
  std::vector<VertexRecord> welded = std::exchange(state.welded, std::vector<VertexRecord>(1));
  state.nextInCell = std::vector<std::int32_t>(1);
  state.firstInCell = std::vector<std::int32_t>();
  state.lastInCell = std::vector<std::int32_t>();
  return welded;
}

std::shared_ptr<PointList> WeldedVertexList() {
  auto list = std::make_shared<PointList>();
  for (const VertexRecord& v : WeldedVertices()) list->AddVertex(v.X, v.Y, v.Z, v.T);
  return list;
}

}  // namespace qorven
