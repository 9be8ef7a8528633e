#include "programs/common/step_refusal.h"

#include <cmath>

#include "surface/support/automation_error.h"
#include "surface/support/number_text.h"
#include "surface/support/work_budget.h"
#include "surface/tin/contour_work.h"
#include "surface/tin/quad_mesh.h"
#include "surface/tin/triangle_mesh.h"

namespace qorven {
namespace {

[[noreturn]] void refuse(std::int32_t number, const std::string& what, double value, const std::string& why,
                         char decimalSeparator) {
  const std::string shown = std::isfinite(value) ? " " + NumberText(value, decimalSeparator) : std::string();
  Raise(number, StandardDescription(number) + ": " + what + shown + " " + why);
}

std::string megabytes(double bytes, char decimalSeparator) {
  return FormatNumber(bytes / 1e6, "0", decimalSeparator) + " MB";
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

void RequireContourWorkFits(const TriangleMesh& surface, double interval, double zStart, char decimalSeparator) {
  const ContourWork work = ContourWorkOf(surface, interval, zStart);
  if (work.Fits()) return;
  const std::string available = megabytes(static_cast<double>(work.Available), decimalSeparator);
  if (!work.Counted) {
    refuse(errOutOfMemory, "the contour interval", interval,
           "gives more levels than the " + available + " of memory available can hold", decimalSeparator);
  }
  refuse(errOutOfMemory, "the contour interval", interval,
         "gives " + std::to_string(work.Levels) + " levels that cross the triangles " +
             std::to_string(work.Crossings) + " times, about " + megabytes(work.Bytes, decimalSeparator) +
             ", more than the " + available + " of memory available",
         decimalSeparator);
}

std::shared_ptr<QuadMesh> SquareGridWithinBudget(TriangleMesh& surface, std::int32_t side, const std::string& what,
                                                 char decimalSeparator) {
  std::shared_ptr<QuadMesh> grid = surface.GetSquareQuadMesh(side);
  // No grid and a general failure: the library's refusal of the count (a cancel is an
  // interrupt).
  if (!grid && surface.LastErrorCode == ecGeneralFailure) {
    RefuseStepOverBudget(what, side, GridPointBudget, "points", decimalSeparator);
  }
  return grid;
}

}  // namespace qorven
