// Exports an arbitrary outline text as the shapefile exporter does: read, written as a
// shapefile set and zipped beside the output. The outline must give a closed ring or
// its fault; an export either writes the archive alone and deletes the text, or
// fails leaving the text and no file of the set. Nothing may crash or read out of
// bounds.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "programs/shape/shape_export.h"
#include "tests/support/temp_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto folder = qorven::testing_support::TempFolder::InMemory();
  const std::string input = folder.Write("outline.txt", {reinterpret_cast<const char*>(data), size});
  const std::string output = folder.File("out.shp");

  const qorven::ExportResult result = qorven::ExportShape(input, output);
  const qorven::Outline& outline = result.reading.outline;
  if (result.reading.fault == qorven::OutlineFault::None &&
      (outline.X.size() < 3 || outline.X.size() != outline.Y.size() || outline.X.front() != outline.X.back() ||
       outline.Y.front() != outline.Y.back())) {
    __builtin_trap();
  }
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    (void)entry;
    ++files;
  }
  const bool zipped = std::filesystem::exists(folder.File("out.zip"));
  if (result.fault == qorven::ExportFault::None) {
    if (!zipped || std::filesystem::exists(input) || files != 1) __builtin_trap();
  } else if (result.fault != qorven::ExportFault::Archive) {
    if (zipped || !std::filesystem::exists(input) || files != 1) __builtin_trap();
  }
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) std::filesystem::remove_all(entry);
  return 0;
}
