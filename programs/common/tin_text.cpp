/*
 * Turns a triangle mesh into text with one line per triangle, to a stream or whole to a file.
 * WriteTriangleList walks the triangles, optionally inverts them in the surface first, and hands
 * each corner triple to CornerGroupsLine; WriteTriangleListFile wraps that in an atomic file
 * write.
 */
#include "programs/common/tin_text.h"

#include "surface/support/file_access.h"
#include "surface/support/number_text.h"
#include "surface/tin/triangle_mesh.h"

namespace qorven {

// Example: corners (1,2,3) and (4,5,6.5) with ',' give "((1 2 3)(4 5 6,5))"; no corner at all
// gives "()".
std::string CornerGroupsLine(std::initializer_list<VertexRecord> corners, char decimalSeparator) {
  std::string line = "(";
  for (const VertexRecord& corner : corners) {
    line += "(" + NumberText(corner.X, decimalSeparator) + " " + NumberText(corner.Y, decimalSeparator) + " " +
            NumberText(corner.Z, decimalSeparator) + ")";
  }
  return line + ")";
}

void WriteTriangleList(std::ostream& out, TriangleMesh& surface, bool orient, char decimalSeparator,
                       const std::function<void()>& afterEachLine) {
  // The count is read once, so inversions during the loop cannot change how many lines are
  // written; triangles are numbered from 1.
  const std::int32_t count = surface.TriangleCount;
  for (std::int32_t i = 1; i <= count; ++i) {
    // Inversion comes before GetTriangle so the line shows the corrected order, and it stays in
    // the surface after the call.
    if (orient && surface.GetTriangleOrientation(i) == 1) surface.InvertTriangleOrientation(i);
    VertexRecord a, b, c;
    surface.GetTriangle(i, a.X, a.Y, a.Z, b.X, b.Y, b.Z, c.X, c.Y, c.Z);
    out << CornerGroupsLine({a, b, c}, decimalSeparator) << "\r\n";
    if (afterEachLine) afterEachLine();
  }
}

void WriteTriangleListFile(const std::string& path, TriangleMesh& surface, bool orient, char decimalSeparator,
                           const std::function<void()>& afterEachLine) {
  // The path is normalized before it reaches WriteFileAtomically, which supplies the stream that
  // WriteTriangleList fills.
  WriteFileAtomically(NormalizePath(path), [&](std::ostream& out) {
    WriteTriangleList(out, surface, orient, decimalSeparator, afterEachLine);
  });
}

}  // namespace qorven
