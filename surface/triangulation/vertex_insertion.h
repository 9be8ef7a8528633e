#pragma once

#include <cstdint>

#include "surface/triangulation/work_tables.h"

namespace qorven {

// Builds the Delaunay triangulation of vertices 1..n (sorted by X, the enclosing
// triangle at n + 1..n + 3) into `triangles` (element 0 unused), inserting the
// vertices one at a time: every triangle whose circumcircle strictly holds the new
// vertex is removed (its position receiving the table's last triangle), the edges
// the removed triangles do not share close the hole as a fan to the vertex, appended
// in edge order. Where rounding would make those fans fold or leave the vertex out,
// the removed triangles are chosen by exact tests instead. A vertex on an earlier
// one stays unconnected. Reports progress per vertex with the timer check off and
// polls CancelRequested after each report; returns false when it is set (left set
// for the caller to clear).
bool InsertVertices(const VertexTable& vertices, std::int32_t n, WorkTriangleTable& triangles);

}  // namespace qorven
