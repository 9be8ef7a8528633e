#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace qorven {

class QuadMesh;
class TriangleMesh;
struct ContourWork;

// Refusals of a caller's step, spacing or interval, `what` ("the grid step"), before
// any work: each raises Invalid procedure call or argument (5), or Out of memory (7)
// for work that does not fit in memory, with a description that names the value (when
// it is a finite number, in the form of decimalSeparator).

// A value that is not a number above 0: "...: the grid step 0 is not a number above 0".
[[noreturn]] void RefuseStepNotAboveZero(const std::string& what, double value, char decimalSeparator);

// A value that gives more `things` than `budget`: "...: the grid step 0,01 gives more
// than 5000000 nodes over the surface".
[[noreturn]] void RefuseStepOverBudget(const std::string& what, double value, std::int64_t budget,
                                       const std::string& things, char decimalSeparator);

// A grid whose file would not fit in the free space of its disk: "...: the grid step
// 0,000000001 gives 4E+20 nodes over the surface, a file of up to 2,84E+16 MB; 67034
// MB are free on its disk".
[[noreturn]] void RefuseGridBeyondDisk(const std::string& what, double value, double nodes, double fileBytes,
                                       double freeBytes, char decimalSeparator);

// A size in whole megabytes (10^6 bytes, rounded up) in the form of decimalSeparator:
// "2304 MB".
std::string Megabytes(double bytes, char decimalSeparator);

// Contours at `interval` counted as `work` (CountContours, surface/tin/contour_work.h),
// refused as Out of memory (7) when they do not fit, the figures of the count named:
// "...: the contour interval 0,005 gives 100001 levels that cross the triangles
// 196000000 times and need up to 72202 MB, more than the 7900 MB of memory available";
// for levels refused on the least they take, "...: the contour interval 0,00001 gives
// 49999814 levels that cross the triangles at least 99810523345 times and need at
// least 3196337 MB, more than the 15800 MB of memory available" ("...: the contour
// interval 0,00000000001 gives 200000000001 levels, which need at least 9600001 MB,
// ..." where the levels alone are too many), or "...: the contour interval 1E-320
// gives more levels than the 15800 MB of memory available can hold".
void RequireContourWorkFits(const ContourWork& work, double interval, char decimalSeparator);

// The square grid of cells `side` wide over the surface (TriangleMesh::GetSquareQuadMesh;
// nothing when the user cancels it). A grid that the library refuses before it samples
// anything is refused as above, its size named: "...: the cell side 1 gives
// 2500100001 points over the surface's squared extents, more than 2147483647", or
// "...: the cell side 1 gives up to 9006001 quads on the surface, which would take
// 1153 MB of memory; 800 MB are available". Memory that runs out all the same raises
// Out of memory (7): "...: the cell side 1 gave a square grid that took more memory
// than was available". Raises what GetSquareQuadMesh raises otherwise.
std::shared_ptr<QuadMesh> SquareGridWithinBudget(TriangleMesh& surface, std::int32_t side, const std::string& what,
                                                 char decimalSeparator);

}  // namespace qorven
