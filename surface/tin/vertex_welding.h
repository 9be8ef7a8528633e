#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "surface/geometry/point_list.h"
#include "surface/support/types.h"

// The vertex-welding grid, which turns the triangle vertices of a surface (each
// triangle holds copies of its own) back into shared points. A grid of 101 x 101 cells
// is laid over the extents of the vertices; a vertex goes to the cell of the nearest
// whole index (halves to even) and is compared only with the welded vertices of that
// cell, so two vertices within the tolerance that fall into neighbouring cells stay
// two. The grid and the welded vertices are process-wide and kept between calls: one
// weld at a time, on one thread.
namespace qorven {

// Welds the vertices of triangles 1..n (element 0 of `triangles` is a spare) and
// writes into each vertex's T the 1-based index of its welded vertex. Welded vertices
// are numbered in order of first appearance (triangle 1's V1, V2, V3, then triangle
// 2's) and keep all four members of the vertex that created them. Raises Subscript out
// of range (9) when `triangles` holds fewer than n + 1 elements, and Overflow (6) or
// Division by zero (11) for coordinates that are not finite numbers.
void WeldTriangleVertices(std::span<TriangleRecord> triangles, std::int32_t n);

// The welded vertices of the last weld, in order, as they were created. Valid until the
// next weld.
std::span<const VertexRecord> WeldedVertices();

// Moves the welded vertices of the last weld out, in order behind a spare element 0
// (as a surface holds its points), and empties the weld: no welded vertex is left and
// the grid is released.
std::vector<VertexRecord> TakeWeldedVertices();

// The welded vertices of the last weld, in order, as a new point list (X, Y, Z, T; a
// T of 0 becomes the vertex's ordinal).
std::shared_ptr<PointList> WeldedVertexList();

// Replaces the grid with empty cells laid over `extents`: each cell is a hundredth of
// the extents' width and height.
void BuildVertexGrid(const ExtentsRecord& extents);

// The index of the welded vertex for `vertex`: the first welded vertex of its cell for
// which SamePointTol holds, else a new welded vertex. `extents` must be those the grid
// was built on. A vertex beyond the grid's far edges shows a message box and gives 0,
// adding nothing; one before its near edges raises Subscript out of range (9). On an
// axis where the extents have no width, a vertex at their minimum goes to cell 0 and
// any other raises Division by zero (11).
std::int32_t AddQuadVertex(const ExtentsRecord& extents, const VertexRecord& vertex);

// True when X, Y and Z each differ by at most 0.001 (the bound included).
bool SamePointTol(const VertexRecord& A, const VertexRecord& B);

}  // namespace qorven
