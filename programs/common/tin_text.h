#pragma once

#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>

#include "surface/support/types.h"

namespace qorven {

class TriangleMesh;

// One line of a triangle list text (".tin") or grid triangle list (".grd"), without
// its line end: "((" then the corners "x y z", joined by ")(", then "))". Numbers in
// the default number-to-text conversion with the given decimal separator; blanks
// alone separate them.
std::string CornerGroupsLine(std::initializer_list<VertexRecord> corners, char decimalSeparator);

// Writes the triangle list text of the surface: one line per triangle, 1 to
// TriangleCount (read once), its three vertices in the order GetTriangle gives them,
// each line ending in CR LF; no triangle gives no byte. With orient, a triangle whose
// vertices run anticlockwise in plan or lie on one line is first inverted in the
// surface itself (InvertTriangleOrientation), so every line lists its vertices
// clockwise. afterEachLine, when given, runs after every line.
void WriteTriangleList(std::ostream& out, TriangleMesh& surface, bool orient, char decimalSeparator,
                       const std::function<void()>& afterEachLine = {});

// The same into the file at path, written whole and then renamed over the old file.
// Raises Path/File access error (75) when the file cannot be written; the old file
// then stays as it was.
void WriteTriangleListFile(const std::string& path, TriangleMesh& surface, bool orient, char decimalSeparator,
                           const std::function<void()>& afterEachLine = {});

}  // namespace qorven
