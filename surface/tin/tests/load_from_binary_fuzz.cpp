// Feeds arbitrary bytes to the binary surface file reader. It must fail cleanly or load
// a surface whose property setters work and that can be written and cloned; it must
// never crash, read or write out of bounds or allocate beyond what the input can
// describe.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "surface/tin/triangle_mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::stringstream in(std::string(reinterpret_cast<const char*>(data), size));
  qorven::TriangleMesh mesh;
  if (mesh.ReadBinary(in)) {
    // The sets a small file holds, and one past them: existing keys and new ones.
    for (std::int32_t index = 0; index <= 8; ++index) {
      mesh.SetTriProperty(index, "k", qorven::Variant(index));
      mesh.SetTriProperty(index, std::string(1, static_cast<char>('a' + index)), qorven::Variant(1.5));
      if (mesh.TriProperty(index, "k") != qorven::Variant(index)) __builtin_trap();
    }
    mesh.SetClassProperty("k", qorven::Variant("v"));
    // What a load gave can be saved, unless triangle 1 has no point index, and the
    // saved file loads again.
    std::stringstream out;
    if (mesh.WriteBinary(out)) {
      qorven::TriangleMesh again;
      if (!again.ReadBinary(out)) __builtin_trap();
    }
    mesh.Clone();
  }
  return 0;
}
