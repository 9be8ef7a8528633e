// Reads arbitrary arguments as the shapefile exporter's command line (the input's
// NUL bytes separate the arguments). It gives two paths, trimmed of blanks and
// neither empty, or none; quoted paths hold no quote.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "programs/shape/shape_export.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      arguments.emplace_back();
    } else {
      arguments.back() += static_cast<char>(data[i]);
    }
  }
  const qorven::ShapeArguments paths = qorven::ReadShapeArguments(arguments);
  if (!paths.valid) return 0;
  for (const std::string& path : {paths.input, paths.output}) {
    if (path.empty() || path.front() == ' ' || path.back() == ' ' || path.find('"') != std::string::npos) {
      __builtin_trap();
    }
  }
  return 0;
}
