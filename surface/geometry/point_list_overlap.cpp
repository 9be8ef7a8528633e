#include "surface/geometry/point_list.h"

#include <algorithm>
#include <vector>

#include "surface/geometry/plane_geometry.h"
#include "surface/support/automation_error.h"

namespace qorven {

namespace {

// The mark of a piece that the chaining has used.
constexpr double usedPiece = NoValue;

VertexRecord crossingPoint(double x, double y) { return VertexRecord{x, y, 0, 0}; }

// The pieces of an overlap outline.
class OverlapPieces {
 public:
  // Adds the parts of the edges of `edges` (vertex i at [i], element 0 unused) that
  // lie inside `outline`; a vertex also counts as inside when it matches a vertex of
  // `outline` and vertexMatchCounts.
  void collect(std::span<const VertexRecord> edges, const PointList& outline, bool vertexMatchCounts) {
    for (std::size_t i = 1; i + 1 < edges.size(); ++i) {
      const VertexRecord& a = edges[i];
      const VertexRecord& b = edges[i + 1];
      const bool aInside = inside(a, outline, vertexMatchCounts);
      const bool bInside = inside(b, outline, vertexMatchCounts);
      if (aInside && bInside) {
        pieces_.push_back(SegmentRecord{a, b});
      } else if (aInside) {
        if (crossing(a, b, outline, 1)) pieces_.push_back(SegmentRecord{a, crossingPoint(xi_, yi_)});
      } else if (bInside) {
        if (crossing(a, b, outline, 1)) pieces_.push_back(SegmentRecord{crossingPoint(xi_, yi_), b});
      } else if (crossing(a, b, outline, 1)) {
        // An edge that enters and leaves again. With a single crossing (a touch) the
        // piece has no end and is left out.
        const VertexRecord entry = crossingPoint(xi_, yi_);
        if (crossing(a, b, outline, 2)) pieces_.push_back(SegmentRecord{entry, crossingPoint(xi_, yi_)});
      }
    }
  }

  std::vector<SegmentRecord>& pieces() { return pieces_; }

 private:
  static bool inside(const VertexRecord& p, const PointList& outline, bool vertexMatchCounts) {
    return (vertexMatchCounts && outline.FindPoint(p.X, p.Y, PointTolerance) != 0) || outline.IsPointInside(p.X, p.Y);
  }

  // The crossing is left in xi_, yi_, which every search shares: a search that meets
  // only collinear edges keeps the crossing found before.
  bool crossing(const VertexRecord& a, const VertexRecord& b, const PointList& outline, std::int32_t nth) {
    std::int32_t idx1 = 0;
    std::int32_t idx2 = 0;
    return outline.GetIntersectingPoint(a.X, a.Y, b.X, b.Y, xi_, yi_, false, idx1, idx2, nth);
  }

  std::vector<SegmentRecord> pieces_;
  double xi_ = 0;
  double yi_ = 0;
};

}  // namespace

std::shared_ptr<PointList> PointList::BooleanXOR(const PointList& PLPolygon) const {
  OverlapPieces overlap;
  overlap.collect(checkedVertices(), PLPolygon, true);
  overlap.collect(PLPolygon.checkedVertices(), *this, false);
  std::vector<SegmentRecord>& pieces = overlap.pieces();
  return SegmentsToPolyline(pieces, static_cast<std::int32_t>(pieces.size()));
}

std::shared_ptr<PointList> SegmentsToPolyline(std::span<SegmentRecord> pieces, std::int32_t n) {
  if (n < 2) return nullptr;
  if (static_cast<std::size_t>(n) > pieces.size()) Raise(errSubscriptOutOfRange);
  const auto chained = pieces.first(static_cast<std::size_t>(n));
  auto line = std::make_shared<PointList>();
  line->Model = tdPolyline;
  std::size_t k = 0;
  for (;;) {
    const VertexRecord end = chained[k].end;
    chained[k].end.X = usedPiece;
    line->AddVertex(chained[k].start.X, chained[k].start.Y, chained[k].start.Z);
    const auto next = std::find_if(chained.begin(), chained.end(), [&](const SegmentRecord& piece) {
      return piece.end.X != usedPiece && SamePoint3D(piece.start, end);
    });
    if (next == chained.end()) {
      line->AddVertex(end.X, end.Y, end.Z);
      return line;
    }
    k = static_cast<std::size_t>(next - chained.begin());
  }
}

}  // namespace qorven
