#pragma once

#include <ostream>
#include <string>

namespace qorven {

class QuadMesh;

// Writes the grid triangle list of grid (".grd", for the CAD host): two lines per
// cell, cells 1 to QuadCount (read once); with P1..P4 the corners as GetQuad gives
// them, "((P1)(P2)(P3)(P3))" and "((P1)(P3)(P4)(P4))", each corner "x y z" in the
// default number-to-text conversion with the given decimal separator, each line
// ending in CR LF. Before each cell the percentage of cells done (rounded half to
// even, at most 100) goes to ActiveStatus() without the timer check; when that sets
// CancelRequested, it is cleared and the writing stops, keeping the lines written.
// After each cell the host's message loop runs once.
void WriteGridLines(std::ostream& out, const QuadMesh& grid, char decimalSeparator);

// Writes folder/name.grd with WriteGridLines in the user's decimal separator,
// replacing the file once written (a cancelled grid keeps the lines written so
// far). Raises Path/File access error (75) when the file cannot be written.
void WriteGridFile(const QuadMesh& grid, const std::string& folder, const std::string& name);

}  // namespace qorven
