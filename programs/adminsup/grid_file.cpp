/*
 * Converts a quad grid into the CAD host's triangle-list text. WriteGridFile picks the user's
 * decimal separator and hands WriteGridLines to an atomic file writer, which streams two lines per
 * cell, reports progress and checks for cancellation.
 */
#include "programs/adminsup/grid_file.h"

#include <algorithm>

#include "programs/common/surface_folder.h"
#include "programs/common/tin_text.h"
#include "surface/support/file_access.h"
#include "surface/support/host_services.h"
#include "surface/support/number_text.h"
#include "surface/support/rounding.h"
#include "surface/support/status.h"
#include "surface/tin/quad_mesh.h"

namespace qorven {

void WriteGridLines(std::ostream& out, const QuadMesh& grid, char decimalSeparator) {
  const std::int32_t count = grid.QuadCount;
  for (std::int32_t i = 1; i <= count; ++i) {
    // For example, cell 3 of 8 gives 3 / 8 * 100 = 37.5, which rounds to 38. The min keeps the
    // value at 100 or below.
    const std::int32_t percent = std::min(100, RoundToInt32(static_cast<double>(i) / count * 100));
    ActiveStatus().SendEvents(percent, false);
    if (CancelRequested) {
      CancelRequested = false;
      return;
    }
    VertexRecord p1, p2, p3, p4;
    grid.GetQuad(i, p1.X, p1.Y, p1.Z, p2.X, p2.Y, p2.Z, p3.X, p3.Y, p3.Z, p4.X, p4.Y, p4.Z);
    // Each cell is split along its P1–P3 diagonal, and the third corner of each half is repeated
    // to fill the fourth group.
    out << CornerGroupsLine({p1, p2, p3, p3}, decimalSeparator) << "\r\n"
        << CornerGroupsLine({p1, p3, p4, p4}, decimalSeparator) << "\r\n";
    Host().DoEvents();
  }
}

void WriteGridFile(const QuadMesh& grid, const std::string& folder, const std::string& name) {
  const char separator = LocaleDecimalSeparator();
  WriteFileAtomically(WithTrailingSeparator(folder) + name + ".grd",
                      [&](std::ostream& out) { WriteGridLines(out, grid, separator); });
}

}  // namespace qorven
