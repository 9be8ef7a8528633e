#include "programs/common/step_refusal.h"

#include <cmath>

#include "surface/support/automation_error.h"
#include "surface/support/available_memory.h"
#include "surface/support/number_text.h"
#include "surface/tin/quad_mesh.h"
#include "surface/tin/square_grid.h"

namespace qorven {
namespace {

[[noreturn]] void refuse(const std::string& what, double value, const std::string& why, char decimalSeparator) {
  const std::string shown = std::isfinite(value) ? " " + NumberText(value, decimalSeparator) : std::string();
  Raise(errInvalidProcedureCall, StandardDescription(errInvalidProcedureCall) + ": " + what + shown + " " + why);
}

}  // namespace

void RefuseStepNotAboveZero(const std::string& what, double value, char decimalSeparator) {
  refuse(what, value, "is not a number above 0", decimalSeparator);
}

void RefuseStepOverBudget(const std::string& what, double value, std::int64_t budget, const std::string& things,
                          char decimalSeparator) {
  refuse(what, value, "gives more than " + std::to_string(budget) + " " + things + " over the surface",
         decimalSeparator);
}

void RefuseGridBeyondDisk(const std::string& what, double value, double nodes, double fileBytes, double freeBytes,
                          char decimalSeparator) {
  refuse(what, value,
         "gives " + NumberText(nodes, decimalSeparator) + " nodes over the surface, a file of up to " +
             Megabytes(fileBytes, decimalSeparator) + "; " + Megabytes(freeBytes, decimalSeparator) +
             " are free on its disk",
         decimalSeparator);
}

std::string Megabytes(double bytes, char decimalSeparator) {
  return NumberText(std::ceil(bytes / 1e6), decimalSeparator) + " MB";
}

std::shared_ptr<QuadMesh> SquareGridWithinBudget(TriangleMesh& surface, std::int32_t side, const std::string& what,
                                                 char decimalSeparator) {
  // Side 0 and a negative side are the library's to answer.
  const SquareGridSize size = side > 0 ? SizeOfSquareGrid(surface, side) : SquareGridSize{};
  if (!size.WithinCount()) {
    refuse(what, side,
           "gives " + NumberText(size.Points(), decimalSeparator) + " points over the surface's squared extents, " +
               "more than " + NumberText(SquareGridSize::kMostPoints, decimalSeparator),
           decimalSeparator);
  }
  std::shared_ptr<QuadMesh> grid = surface.GetSquareQuadMesh(side);
  // No grid and a general failure for a side above 0: the library's refusal of the
  // memory (a cancel is an interrupt).
  if (!grid && side > 0 && surface.LastErrorCode == ecGeneralFailure) {
    refuse(what, side,
           "gives up to " + NumberText(size.quads, decimalSeparator) + " quads on the surface, which would take " +
               Megabytes(size.bytes, decimalSeparator) + " of memory; " +
               Megabytes(static_cast<double>(AvailableMemory()), decimalSeparator) + " are available",
           decimalSeparator);
  }
  return grid;
}

}  // namespace qorven
