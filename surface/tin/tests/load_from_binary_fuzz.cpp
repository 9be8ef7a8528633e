// Feeds arbitrary bytes to the binary surface file reader. It must fail cleanly or load
// a surface that can be written and cloned; it must never crash, read out of bounds or
// allocate beyond what the input can describe.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "surface/tin/triangle_mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::stringstream in(std::string(reinterpret_cast<const char*>(data), size));
  qorven::TriangleMesh mesh;
  if (mesh.ReadBinary(in)) {
    std::stringstream out;
    try {
      mesh.WriteBinary(out);
    } catch (const std::exception&) {
      // A loaded surface may still be refused, e.g. a point tag beyond the 32-bit range.
    }
    mesh.Clone();
  }
  return 0;
}
