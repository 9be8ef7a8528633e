// Imports an arbitrary point file into the decimation tool and carries its points
// through the tool's work: thinning, the elevation correction and the export. The
// input gives the user's decimal separator, the field separator of the import before
// and the thinning radius, then the file. Every line must count as a point or as a
// skipped line; the exported file must import again to the same export. Nothing may
// crash or read out of bounds.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "programs/filedec/decimation_file.h"
#include "programs/filedec/elevation_correction.h"
#include "tests/support/temp_folder.h"

namespace {

std::string exported(const qorven::PointList& points, const std::string& separator) {
  std::ostringstream out;
  qorven::WriteDecimationPoints(out, points, separator);
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto folder = qorven::testing_support::TempFolder::InMemory();
  FuzzedDataProvider input(data, size);
  const char decimalPoint = input.ConsumeBool() ? ',' : '.';
  std::string separator = input.PickValueInArray({"", ";", " ", ",", "\t"});
  const double radius = input.ConsumeFloatingPointInRange<double>(0.0001, 10);
  const double factor = input.ConsumeFloatingPoint<double>();
  const std::string path = folder.Write("points.txt", input.ConsumeRemainingBytesAsString());

  std::int64_t reported = 0;
  const qorven::DecimationImport imported =
      qorven::ImportDecimationFile(path, separator, decimalPoint, [&](std::int64_t lines) {
        if (lines != reported + 1) __builtin_trap();
        reported = lines;
      });
  if (reported != imported.lines || imported.points->count + imported.skipped != imported.lines) __builtin_trap();

  imported.points->Decimate(radius, false, false);
  std::shared_ptr<qorven::PointList> points = imported.points;
  if (auto corrected = qorven::CorrectedElevations(*points, factor, (size & 1) != 0)) points = corrected;
  if (points->count == 0) return 0;

  const std::string written = exported(*points, separator);
  std::string again = separator;
  const qorven::DecimationImport reread =
      qorven::ImportDecimationFile(folder.Write("export.txt", written), again, decimalPoint, {});
  if (reread.skipped != 0 || reread.points->count != points->count || exported(*reread.points, again) != written) {
    __builtin_trap();
  }
  return 0;
}
