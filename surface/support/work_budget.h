#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// Budgets for work whose size a number from outside sets: a caller's step, spacing or
// interval, a count read from a file or typed into a window. Past its budget the work
// is refused before it starts, so no such number can make a program run or grow
// without bound.
namespace qorven {

// Whether work can take `bytes` more of memory: a number no larger than
// AvailableMemoryBytes() (available_memory.h). Grids laid at a caller's spacing (the square
// grid, the volume calculator's calculation grids) are bounded so, by the memory they
// hold, not by a count of points; the terrain modeller's grid point file, which holds
// nothing, by the disk it fills.
bool FitsInMemory(double bytes);

// What contouring holds at its peak, at most: for each level of its series, its entry
// and its place in the series and in the index of the triangles; for each crossing of a
// level with a triangle whose elevations span it, the most that one crossing can make,
// a contour line of its own (its PointList and its place in the result; the segment it
// is cut from is dropped before the line is made), as it is where the triangles share
// no side; for each triangle that spans a level, its place in the index while the index
// is built; for each crossing of the level that crosses the most, the tables of that
// level while its segments are joined and its lines made; and for each point of a
// smoothed line beyond the few a crossing counts, its vertex and its place in the curve.
inline constexpr std::uint64_t ContourLevelBytes = 56;
inline constexpr std::uint64_t ContourCrossingBytes = 368;
inline constexpr std::uint64_t ContourTriangleBytes = 88;
inline constexpr std::uint64_t ContourJoiningBytes = 480;
inline constexpr std::uint64_t ContourSmoothedPointBytes = 48;

// The least that contouring holds once its levels are cut: each level's entry and its
// place in the series and in the index, and each segment, which every crossing strictly
// between a triangle's lowest and highest corner gives. A contour interval whose levels
// (the relief over the interval) cannot fit even so is refused before anything is built.
inline constexpr std::uint64_t ContourLeastLevelBytes = 48;
inline constexpr std::uint64_t ContourLeastCrossingBytes = 32;

// The most pairs of a triangle and a polyline segment that one cross-section tests.
inline constexpr std::int64_t SectionPairBudget = 10'000'000;

// The most records by which a table of the library's classes may grow at once past its
// end where a caller's number sets its new size: a count field written past the table
// (an append then grows the table to it) or the item index of a property set.
inline constexpr std::int64_t TableGrowthBudget = std::int64_t{1} << 20;

// Raises Out of memory (7) when a table of `size` records would grow to hold `index`
// by more than TableGrowthBudget records.
void RequireTableGrowth(std::size_t size, std::int64_t index);

// The largest plan coordinate, in size, that the surface work takes: from 2^31 (about
// 2.1e9) on a double keeps fewer than 12 bits below the 0.001 point tolerance, and
// sums of distances there may no longer be told apart.
inline constexpr double LargestCoordinate = 0x1p31;

// Whether a plan coordinate is a finite number below LargestCoordinate in size.
bool WithinCoordinateRange(double coordinate);

// Whether a step, spacing or interval can advance a loop: a finite number above 0 (not
// 0, -0, a negative number, NaN or infinity).
bool UsableStep(double step);

// The whole steps of `step` that fit in `span`: floor(span / step), 0 for a negative
// span. Nothing when step is not a UsableStep, when span is not a number, or when the
// count exceeds `budget` (also where the quotient is beyond the range of a double, as
// a step of 1E-320 gives).
std::optional<std::int64_t> StepsWithin(double span, double step, std::int64_t budget);

// The positions from one end of `span` to the other `step` apart, both ends counted
// where they fall on a step: StepsWithin + 1, refused in the same cases and when it
// exceeds `budget`.
std::optional<std::int64_t> PositionsAlong(double span, double step, std::int64_t budget);

}  // namespace qorven
