/*
 * Parses the CAD host's "^"-separated command line into a BuildRequest and joins its folder and
 * name into the surface's file base.
 */
#include "programs/modsurf/build_request.h"

#include "programs/common/command_line.h"
#include "programs/common/leading_number.h"
#include "programs/common/skip_failure.h"
#include "surface/support/file_access.h"

namespace qorven {

std::optional<BuildRequest> BuildRequest::FromCommandLine(const std::string& commandLine) {
  const std::vector<std::string> fields = SplitFields(commandLine, '^');
  if (fields.size() < 2) return std::nullopt;
  // An index past the end counts as set, so missing flags mean read the file. Any field but
  // exactly "1", "01" included, clears the flag.
  const auto flag = [&](std::size_t k) { return k >= fields.size() || fields[k] == "1"; };
  BuildRequest request;
  request.SurfaceName = fields[1];
  request.ReadBoundaries = flag(2);
  request.ReadBreaklines = flag(3);
  request.ReadExclusions = flag(4);
  if (fields.size() > 5) request.Folder = fields[5];
  if (fields.size() > 6) (void)SkipFailure([&] { request.MaximumSide = LeadingNumber(fields[6]); });
  return request;
}

std::string BuildRequest::FileBase() const { return NormalizePath(Folder) + SurfaceName; }

}  // namespace qorven
