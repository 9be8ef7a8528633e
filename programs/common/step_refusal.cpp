/*
 * Builds the descriptions of refused steps, intervals and grid sides, and raises each one through
 * refuse. refuse puts the standard description of the error number in front and shows the value
 * only when it is finite. RequireContourWorkFits words its message from the figures of a
 * ContourWork count. SquareGridWithinBudget checks the point count before asking the library for
 * the grid. When the library returns nothing with a general failure, it counts the grid's memory
 * again to tell a refusal made up front from memory that ran out.
 */
#include "programs/common/step_refusal.h"

#include <cmath>

#include "surface/support/automation_error.h"
#include "surface/support/available_memory.h"
#include "surface/support/number_text.h"
#include "surface/support/work_budget.h"
#include "surface/tin/contour_work.h"
#include "surface/tin/quad_mesh.h"
#include "surface/tin/square_grid.h"

namespace qorven {
namespace {

[[noreturn]] void refuse(std::int32_t number, const std::string& what, double value, const std::string& why,
                         char decimalSeparator) {
  // A NaN or infinite value is left out, so the text reads "...: the grid step is not a number
  // above 0" with no number.
  const std::string shown = std::isfinite(value) ? " " + NumberText(value, decimalSeparator) : std::string();
  Raise(number, StandardDescription(number) + ": " + what + shown + " " + why);
}

}  // namespace

void RefuseStepNotAboveZero(const std::string& what, double value, char decimalSeparator) {
  refuse(errInvalidProcedureCall, what, value, "is not a number above 0", decimalSeparator);
}

void RefuseStepOverBudget(const std::string& what, double value, std::int64_t budget, const std::string& things,
                          char decimalSeparator) {
  refuse(errInvalidProcedureCall, what, value,
         "gives more than " + std::to_string(budget) + " " + things + " over the surface", decimalSeparator);
}

void RequireContourWorkFits(const ContourWork& work, double interval, char decimalSeparator) {
  if (work.Fits()) return;
  // The available memory is formatted once, because both the short and the full message name it.
  const std::string available = Megabytes(static_cast<double>(work.Available), decimalSeparator);
  std::string why = "gives more levels than the " + available + " of memory available can hold";
  // If either figure is NaN or infinite, the short message naming only the available memory is
  // kept.
  if (std::isfinite(work.Levels) && std::isfinite(work.Bytes)) {
    // A count from the relief alone names the least; where the levels alone were too
    // many, it names no crossings.
    const std::string least = work.Least ? "at least " : "";
    const std::string crossings =
        work.Least && !(work.Crossings > 0)
            ? ", which need "
            : " that cross the triangles " + least + NumberText(work.Crossings, decimalSeparator) + " times and need ";
    why = "gives " + NumberText(work.Levels, decimalSeparator) + " levels" + crossings +
          (work.Least ? least : "up to ") + Megabytes(work.Bytes, decimalSeparator) + ", more than the " + available +
          " of memory available";
  }
  refuse(errOutOfMemory, "the contour interval", interval, why, decimalSeparator);
}

void RefuseGridBeyondDisk(const std::string& what, double value, double nodes, double fileBytes, double freeBytes,
                          char decimalSeparator) {
  refuse(errInvalidProcedureCall, what, value,
         "gives " + NumberText(nodes, decimalSeparator) + " nodes over the surface, a file of up to " +
             Megabytes(fileBytes, decimalSeparator) + "; " + Megabytes(freeBytes, decimalSeparator) +
             " are free on its disk",
         decimalSeparator);
}

std::string Megabytes(double bytes, char decimalSeparator) {
  // 1500001 bytes is 1.500001 MB, and ceil rounds it up to 2, shown as 2 followed by " MB".
  return NumberText(std::ceil(bytes / 1e6), decimalSeparator) + " MB";
}

std::shared_ptr<QuadMesh> SquareGridWithinBudget(TriangleMesh& surface, std::int32_t side, const std::string& what,
                                                 char decimalSeparator) {
  // Side 0 and a negative side are the library's to answer.
  const SquareGridSize points = side > 0 ? PointsOfSquareGrid(surface, side) : SquareGridSize{};
  if (!points.WithinCount()) {
    refuse(errInvalidProcedureCall, what, side,
           "gives " + NumberText(points.Points(), decimalSeparator) + " points over the surface's squared extents, " +
               "more than " + NumberText(SquareGridSize::kMostPoints, decimalSeparator),
           decimalSeparator);
  }
  std::shared_ptr<QuadMesh> grid = surface.GetSquareQuadMesh(side);
  // A grid comes back as it is. Nothing also comes back as it is for side 0 or below, and for any
  // failure other than a general one, such as the interrupt of a cancel.
  if (grid || side <= 0 || surface.LastErrorCode != ecGeneralFailure) return grid;
  // No grid and a general failure (a cancel is an interrupt): the library refused the
  // grid's memory before sampling, or memory ran out all the same. Counted again, as
  // the library counted it, to tell which.
  const SquareGridSize size = SizeOfSquareGrid(surface, side);
  const double available = static_cast<double>(AvailableMemoryBytes());
  // The test is written as a negated "<=" so that a NaN size also counts as beyond the memory
  // available.
  if (!(size.bytes <= available)) {
    refuse(errInvalidProcedureCall, what, side,
           "gives up to " + NumberText(size.quads, decimalSeparator) + " quads on the surface, which would take " +
               Megabytes(size.bytes, decimalSeparator) + " of memory; " + Megabytes(available, decimalSeparator) +
               " are available",
           decimalSeparator);
  }
  // A size that fits means the library tried and ran out while sampling. That case is raised as
  // Out of memory (7) instead of Invalid procedure call (5).
  refuse(errOutOfMemory, what, side, "gave a square grid that took more memory than was available", decimalSeparator);
}

}  // namespace qorven
