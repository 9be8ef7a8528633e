#pragma once

#include <optional>
#include <string>

namespace qorven {

// What the CAD host asks the surface builder for: seven "^"-separated fields, of
// which field 0 is not read; 1 the surface name; 2, 3 and 4 the flags that read the
// boundary, break-line and exclusion files, each set only by exactly "1"; 5 the
// surfaces folder, ending in its separator; 6 the maximum triangle side. Fields
// after the seventh are ignored.
struct BuildRequest {
  std::string SurfaceName;
  bool ReadBoundaries = true;
  bool ReadBreaklines = true;
  bool ReadExclusions = true;
  std::string Folder;
  double MaximumSide = 0;

  // The request of a command line; none with fewer than two fields. With two to six
  // fields the folder missing is empty, the maximum side 0 and each missing flag
  // set. The side is read by the leading-number rule; one beyond the range of a
  // 64-bit float leaves it 0.
  static std::optional<BuildRequest> FromCommandLine(const std::string& commandLine);

  // The path of the surface's files without extension: the folder (any "\" taken
  // as "/") with the name glued on, no separator added.
  std::string FileBase() const;
};

}  // namespace qorven
