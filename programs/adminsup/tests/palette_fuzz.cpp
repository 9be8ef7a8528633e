// Reads an arbitrary palette file as the colouring window does and colours a small
// surface with what it gives. The input gives the user's decimal separator, whether
// the palette is one of slopes, the interval typed for elevation bands, and the
// file. The file must give ranges or a clear error: a slope palette's ranges save
// and open again as they were; every set of ranges, an opened file's fields among
// them, colours each triangle once by slope, or raises an automation error that the
// window shows. Nothing may crash or read out of bounds.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "programs/adminsup/palette_ranges.h"
#include "programs/adminsup/surface_colouring.h"
#include "programs/common/leading_number.h"
#include "programs/common/line_table.h"
#include "surface/support/automation_error.h"
#include "surface/tin/triangle_mesh.h"
#include "tests/support/temp_folder.h"

namespace {

using qorven::AutomationError;
using qorven::ColourRange;

// Four faces of a pyramid on a tilted plane: slopes and elevations that differ.
std::shared_ptr<qorven::TriangleMesh> pyramid() {
  auto mesh = std::make_shared<qorven::TriangleMesh>();
  const double corners[4][3] = {{0, 0, 100}, {10, 0, 102}, {10, 10, 104}, {0, 10, 101}};
  for (int k = 0; k < 4; ++k) {
    const double* a = corners[k];
    const double* b = corners[(k + 1) % 4];
    mesh->AddTriangle(a[0], a[1], a[2], 0, b[0], b[1], b[2], 0, 5, 5, 110, 0);
  }
  mesh->Reindex();
  return mesh;
}

// The palette's lines as the window reads them: none for a file without any.
qorven::LineTable readPalette(const std::string& path) {
  try {
    return qorven::ReadLines(path, " ", qorven::LineEnds::CrLfPairs, false);
  } catch (const AutomationError& error) {
    if (error.Number() != qorven::errInvalidProcedureCall) __builtin_trap();
    return {};
  }
}

void colour(const std::shared_ptr<qorven::TriangleMesh>& surface, const std::vector<ColourRange>& ranges,
            double lowest, double interval, char separator) {
  try {
    std::int32_t lines = 0;
    qorven::ColourBySlope(*surface, ranges, separator, [&](const std::string&) { ++lines; });
    if (lines != surface->TriangleCount) __builtin_trap();
    qorven::ColourByElevation(surface, lowest, interval, ranges, separator, [](const std::string&) {});
  } catch (const AutomationError&) {
    // A field beyond the range of a 64-bit float: the window shows the error.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto folder = qorven::testing_support::TempFolder::InMemory();
  static const std::shared_ptr<qorven::TriangleMesh> surface = pyramid();

  FuzzedDataProvider input(data, size);
  const char separator = input.ConsumeBool() ? ',' : '.';
  const bool slopes = input.ConsumeBool();
  double interval = 1;
  try {
    interval = qorven::TypedNumber(input.ConsumeRandomLengthString(16), separator);
  } catch (const AutomationError&) {
    return 0;  // the window reads no interval beyond the range of a 64-bit float
  }
  const qorven::LineTable lines = readPalette(folder.Write("palette.rgb", input.ConsumeRemainingBytesAsString()));

  double xmin, ymin, zmin, xmax, ymax, zmax;
  surface->GetExtents(xmin, ymin, zmin, xmax, ymax, zmax);
  const double lowest = std::trunc(zmin), highest = std::trunc(zmax);
  std::vector<std::vector<ColourRange>> sets;
  if (slopes) {
    try {
      sets.push_back(qorven::LoadSurfacePalette(lines, separator));
    } catch (const AutomationError& error) {
      if (error.Number() != qorven::errTypeMismatch && error.Number() != qorven::errOverflow) __builtin_trap();
    }
    if (!sets.empty()) {
      const std::string saved = folder.Write("saved.rgb", qorven::PaletteFileText(sets.back()));
      if (qorven::LoadSurfacePalette(readPalette(saved), separator) != sets.back()) __builtin_trap();
    }
  } else {
    sets.push_back(qorven::BuildSurfacePalette(lines, interval, lowest, highest, separator));
    if (sets.back().size() > lines.size()) __builtin_trap();
  }
  // An opened file's lines go to the list as they are, five fields at most, and come
  // back from it with five.
  std::vector<ColourRange> opened;
  for (const auto& line : lines) {
    opened.emplace_back(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(line.size(), 5)));
    opened.back().resize(5);
  }
  sets.push_back(opened);
  for (const auto& ranges : sets) colour(surface, ranges, lowest, interval, separator);
  return 0;
}
