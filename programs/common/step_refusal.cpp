#include "programs/common/step_refusal.h"

#include <cmath>

#include "surface/support/automation_error.h"
#include "surface/support/number_text.h"
#include "surface/support/work_budget.h"
#include "surface/tin/quad_mesh.h"
#include "surface/tin/triangle_mesh.h"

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
